#pragma once
// The system clock's date and the regional settings.
#include <string>

namespace platform {

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarDate today() = 0;
    // The date written in the computer's short date form.
    virtual std::string formatShortDate(const CalendarDate& date) = 0;
    // Reads a date text under the regional settings; a text that is no date
    // raises a Failure (13).
    virtual CalendarDate parseDate(const std::string& text) = 0;
    // The date separator of the regional settings.
    virtual std::string dateSeparator() = 0;
};

}  // namespace platform
