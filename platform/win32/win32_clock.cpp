/*
 * Reads the local date and turns dates into text and back by the user's regional settings. Those
 * settings are asked for on each call and none are kept here, so a change in them can show in the
 * next result. Texts are fetched by two calls, one to measure and one to fill.
 */
#include "win32_clock.hpp"

#include "win32_api.hpp"

#include "date_reading.hpp"
#include "platform/failure.hpp"
#include "system_errors.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// The user's settings by locale identifier, not by locale name: Windows XP
// has only the identifier forms, which later Windows answer the same way.
std::wstring localeText(LCTYPE what) {
    const int needed = GetLocaleInfoW(LOCALE_USER_DEFAULT, what, nullptr, 0);
    if (needed <= 0) failWithLastError();
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, what, text.data(), needed) <= 0) failWithLastError();
    // The measured length counts the closing null, which must not stay in the string: for "/"
    // needed is 2 and the text keeps 1 character.
    text.resize(static_cast<std::size_t>(needed - 1));
    return text;
}

// Without this range check the cast would wrap: year 67560 would become 2024 and be formatted as a
// valid date.
WORD checkedWord(int value) {
    if (value < 0 || value > 0xFFFF) throw Failure(ErrorNumber::InvalidCall);
    return static_cast<WORD>(value);
}

}  // namespace

CalendarDate Win32Clock::today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay};
}

std::string Win32Clock::formatShortDate(const CalendarDate& date) {
    SYSTEMTIME when{};
    when.wYear = checkedWord(date.year);
    when.wMonth = checkedWord(date.month);
    when.wDay = checkedWord(date.day);
    const int needed = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, nullptr, 0);
    // Fields that fit a word may still form no date, such as 30 February, which the system
    // refuses.
    if (needed <= 0) throw Failure(ErrorNumber::InvalidCall);
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, text.data(), needed) <= 0)
        throw Failure(ErrorNumber::InvalidCall);
    text.resize(static_cast<std::size_t>(needed - 1));
    return narrow(text);
}

CalendarDate Win32Clock::parseDate(const std::string& text) {
    return readDateInForm(text, localeText(LOCALE_SSHORTDATE));
}

std::string Win32Clock::dateSeparator() {
    return narrow(localeText(LOCALE_SDATE));
}

}  // namespace platform::win32
