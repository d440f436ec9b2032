#pragma once
// The computer's short date form, taken from the C library's date format
// (nl_langinfo(D_FMT)): the order of day, month and year and the separator.
#include <array>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace platform::posix {

enum class DateField { Day, Month, Year };

struct ShortDateForm {
    std::array<DateField, 3> order{DateField::Day, DateField::Month, DateField::Year};
    std::string separator = "/";
};

// The form of a strftime pattern ("%d/%m/%Y", "%m/%d/%y", "%Y-%m-%d",
// "%D", "%F", ...); a pattern without the three numeric fields gives
// day/month/year with "/".
ShortDateForm shortDateFormOf(std::string_view pattern);

// The date in that order with its separator: two-digit day and month and
// a four-digit year. A form with a two-digit year is widened to four, so
// that the text reads back as the same day in any century.
std::string formatShortDate(const ShortDateForm& form, const CalendarDate& date);

// Reads three numbers in the form's order, any run of non-digits being a
// separator. A one- or two-digit year lies in 1930..2029. Anything that is
// no valid date (missing or extra numbers, month 13, 30 February, year 0)
// raises Failure 13.
CalendarDate parseShortDate(const ShortDateForm& form, std::string_view text);

}  // namespace platform::posix
