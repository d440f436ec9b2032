// Dates in the user's short date form and read back from it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "date_reading.hpp"
#include "win32_api.hpp"
#include "platform/failure.hpp"
#include "wide_text.hpp"
#include "win32_clock.hpp"

namespace {

using platform::CalendarDate;
using platform::win32::readDateInForm;

TEST(DateReading, DigitGroupsFollowTheFormsOrder) {
    const struct {
        const char* text;
        const wchar_t* form;
        CalendarDate date;
    } cases[] = {
        {"05/03/2001", L"dd/MM/yyyy", {2001, 3, 5}},
        {"3/5/2001", L"M/d/yyyy", {2001, 3, 5}},
        {"05.03.2001", L"dd.MM.yyyy", {2001, 3, 5}},
        {"2001-03-05", L"yyyy-MM-dd", {2001, 3, 5}},
        {"25/12/01", L"dd/MM/yy", {2001, 12, 25}},
        {"25/12/45", L"dd/MM/yy", {1945, 12, 25}},
        {"29/02/2000", L"dd/MM/yyyy", {2000, 2, 29}},
        {"/05/03/2001/", L"dd/MM/yyyy", {2001, 3, 5}},  // a cleaned text: separators around it
        {"5 3 2001", L"d 'de' M 'de' yyyy", {2001, 3, 5}},
        {"2001/3/5", L"yyyy'年'M'月'd'日'", {2001, 3, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readDateInForm(c.text, c.form), c.date) << c.text;
    }
}

TEST(DateReading, TextThatIsNoDateIsATypeMismatch) {
    for (const char* text : {"", "abc", "5/3", "5/3/2001/7", "31/02/2001", "29/02/1900", "00/03/2001", "05/13/2001",
                             "05/03/20011"}) {
        try {
            readDateInForm(text, L"dd/MM/yyyy");
            ADD_FAILURE() << "read as a date: " << text;
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.number(), platform::ErrorNumber::TypeMismatch) << text;
        }
    }
}

// Whatever the user's short date form: a day it can show (any form shows the
// years 1930 to 2029, two-digit ones included) reads back as itself, and the
// user's separator is in it. The form itself is pinned below, under the
// regional settings the scripts run Wine with.
TEST(Win32Clock, AShortDateReadsBackUnderTheUsersSettings) {
    platform::win32::Win32Clock clock;
    const std::string separator = clock.dateSeparator();
    ASSERT_FALSE(separator.empty());
    for (const CalendarDate date : {CalendarDate{2001, 3, 5}, CalendarDate{1999, 12, 31}, CalendarDate{2029, 1, 1}}) {
        const std::string text = clock.formatShortDate(date);
        EXPECT_EQ(clock.parseDate(text), date) << text;
        EXPECT_NE(text.find(separator), std::string::npos) << text;
    }
}

// Today as the universal time and the time zone give it, read before and
// after: the day may turn between the two readings.
TEST(Win32Clock, TodayIsTheLocalDate) {
    const auto runtimeToday = [] {
        SYSTEMTIME universal{};
        SYSTEMTIME local{};
        GetSystemTime(&universal);
        if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
            throw std::runtime_error("SystemTimeToTzSpecificLocalTime");
        }
        return CalendarDate{local.wYear, local.wMonth, local.wDay};
    };
    const CalendarDate before = runtimeToday();
    const CalendarDate today = platform::win32::Win32Clock().today();
    const CalendarDate after = runtimeToday();
    EXPECT_TRUE(today == before || today == after)
        << today.year << "-" << today.month << "-" << today.day << " is neither " << before.year << "-" << before.month
        << "-" << before.day << " nor " << after.year << "-" << after.month << "-" << after.day;
}

// The store's PCs run a Brazilian Portuguese Windows (day first), some an
// English one (month first): the same day in each one's short date form, and
// read back from it. A row runs under its own regional settings; under any
// other it is a skip that says so, never a pass.
struct LocaleRow {
    LANGID language;
    const char* text;
    const char* name;
};

class ShortDateUnder : public testing::TestWithParam<LocaleRow> {};

TEST_P(ShortDateUnder, TheUsersRegionalSettings) {
    const LocaleRow& row = GetParam();
    const LANGID language = LANGIDFROMLCID(GetUserDefaultLCID());
    if (language != row.language) {
        GTEST_SKIP() << "runs under the regional settings " << row.name << ", this Windows has language "
                     << language;
    }
    platform::win32::Win32Clock clock;
    EXPECT_EQ(clock.formatShortDate({2001, 3, 5}), row.text);
    EXPECT_EQ(clock.parseDate(row.text), (CalendarDate{2001, 3, 5}));
    EXPECT_EQ(clock.dateSeparator(), "/");
}

// The clock asks by locale identifier, as Windows XP must; where the system
// also has the locale-name calls, they must give the same texts.
TEST(Win32Clock, AgreesWithTheLocaleNameCalls) {
    using DateFormatEx = int(WINAPI*)(LPCWSTR, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int, LPCWSTR);
    using LocaleInfoEx = int(WINAPI*)(LPCWSTR, LCTYPE, LPWSTR, int);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC dateAddress = GetProcAddress(kernel, "GetDateFormatEx");
    const FARPROC infoAddress = GetProcAddress(kernel, "GetLocaleInfoEx");
    if (!dateAddress || !infoAddress) GTEST_SKIP() << "a system without locale names (Windows XP)";
    const auto dateFormatEx = reinterpret_cast<DateFormatEx>(reinterpret_cast<void (*)()>(dateAddress));
    const auto localeInfoEx = reinterpret_cast<LocaleInfoEx>(reinterpret_cast<void (*)()>(infoAddress));
    // A null locale name is the user's default.
    const LPCWSTR userDefault = nullptr;

    platform::win32::Win32Clock clock;
    for (const CalendarDate date : {CalendarDate{2001, 3, 5}, CalendarDate{1999, 12, 31}, CalendarDate{2029, 1, 1},
                                    CalendarDate{2024, 2, 29}}) {
        SYSTEMTIME when{};
        when.wYear = static_cast<WORD>(date.year);
        when.wMonth = static_cast<WORD>(date.month);
        when.wDay = static_cast<WORD>(date.day);
        wchar_t text[128] = {};
        ASSERT_GT(dateFormatEx(userDefault, DATE_SHORTDATE, &when, nullptr, text, 128, nullptr), 0);
        EXPECT_EQ(clock.formatShortDate(date), platform::win32::narrow(text));
    }
    wchar_t separator[16] = {};
    ASSERT_GT(localeInfoEx(userDefault, LOCALE_SDATE, separator, 16), 0);
    EXPECT_EQ(clock.dateSeparator(), platform::win32::narrow(separator));
}

INSTANTIATE_TEST_SUITE_P(Win32Clock, ShortDateUnder,
                         testing::Values(LocaleRow{MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN),
                                                   "05/03/2001", "pt_BR"},
                                         LocaleRow{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "3/5/2001", "en_US"}),
                         [](const testing::TestParamInfo<LocaleRow>& row) { return std::string(row.param.name); });

}  // namespace
