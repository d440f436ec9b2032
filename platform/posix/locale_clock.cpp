/*
 * Reads the locale's short date pattern once, at construction, and uses it for both formatting and
 * parsing; today is the date in local time.
 */
#include "locale_clock.hpp"

#include <langinfo.h>

#include <clocale>
#include <ctime>

namespace platform::posix {

LocaleClock::LocaleClock() {
    std::setlocale(LC_TIME, "");
    // nl_langinfo answers for the locale in force, so setlocale has to come first.
    const char* pattern = nl_langinfo(D_FMT);
    form_ = shortDateFormOf(pattern != nullptr ? pattern : "");
}

CalendarDate LocaleClock::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string LocaleClock::formatShortDate(const CalendarDate& date) {
    return platform::posix::formatShortDate(form_, date);
}

CalendarDate LocaleClock::parseDate(const std::string& text) { return parseShortDate(form_, text); }

}  // namespace platform::posix
