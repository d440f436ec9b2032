#pragma once
#include "platform/clock.hpp"

namespace platform::win32 {

// The local date and the user's regional settings.
class Win32Clock final : public Clock {
public:
    CalendarDate today() override;
    std::string formatShortDate(const CalendarDate& date) override;
    CalendarDate parseDate(const std::string& text) override;
    std::string dateSeparator() override;
};

}  // namespace platform::win32
