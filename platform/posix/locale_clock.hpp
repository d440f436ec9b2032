#pragma once
// The clock and the regional settings of the C library's locale (LC_TIME
// from the environment).
#include "platform/clock.hpp"
#include "short_date_form.hpp"

namespace platform::posix {

class LocaleClock : public Clock {
public:
    LocaleClock();
    CalendarDate today() override;
    std::string formatShortDate(const CalendarDate& date) override;
    CalendarDate parseDate(const std::string& text) override;
    std::string dateSeparator() override { return form_.separator; }

private:
    ShortDateForm form_;
};

}  // namespace platform::posix
