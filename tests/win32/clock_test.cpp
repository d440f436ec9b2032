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
    const wchar_t* locale;
    const char* text;
    const char* name;
};

class ShortDateUnder : public testing::TestWithParam<LocaleRow> {};

TEST_P(ShortDateUnder, TheUsersRegionalSettings) {
    const LocaleRow& row = GetParam();
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    if (std::wstring(name) != row.locale) {
        GTEST_SKIP() << "runs under the regional settings " << platform::win32::narrow(row.locale) << ", this Windows has "
                     << platform::win32::narrow(name);
    }
    platform::win32::Win32Clock clock;
    EXPECT_EQ(clock.formatShortDate({2001, 3, 5}), row.text);
    EXPECT_EQ(clock.parseDate(row.text), (CalendarDate{2001, 3, 5}));
    EXPECT_EQ(clock.dateSeparator(), "/");
}

INSTANTIATE_TEST_SUITE_P(Win32Clock, ShortDateUnder,
                         testing::Values(LocaleRow{L"pt-BR", "05/03/2001", "pt_BR"},
                                         LocaleRow{L"en-US", "3/5/2001", "en_US"}),
                         [](const testing::TestParamInfo<LocaleRow>& row) { return std::string(row.param.name); });

}  // namespace
