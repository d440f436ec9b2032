// The short date form from the C library's date pattern, written and read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale_clock.hpp"
#include "platform/failure.hpp"
#include "short_date_form.hpp"
#include "temporary_folder.hpp"

namespace {

using platform::CalendarDate;
using platform::Failure;
using namespace platform::posix;
using D = DateField;

// Checks how a C library date pattern turns into a form, that is a field order and a separator,
// and how that form writes and reads dates. The table tests pass a pattern through shortDateFormOf
// and hand the result to formatShortDate and parseShortDate, while the last test takes the same
// path through LocaleClock under a fixed locale. A pattern without exactly one day, month and
// year, such as "%A", "%d/%d/%Y" or the empty one, must give day, month, year with a slash.
TEST(ShortDateForm, OrderAndSeparatorComeFromThePattern) {
    struct Case {
        std::string pattern;
        std::array<DateField, 3> order;
        std::string separator;
    };
    // Where the texts between the fields differ, the first one is expected as the separator.
    const std::vector<Case> cases = {
        {"%d/%m/%Y", {D::Day, D::Month, D::Year}, "/"},   // pt_BR
        {"%m/%d/%y", {D::Month, D::Day, D::Year}, "/"},   // C
        {"%d.%m.%Y", {D::Day, D::Month, D::Year}, "."},   // de_DE
        {"%Y-%m-%d", {D::Year, D::Month, D::Day}, "-"},   // sv_SE
        {"%d-%m-%Y", {D::Day, D::Month, D::Year}, "-"},   // pt_PT
        {"%D", {D::Month, D::Day, D::Year}, "/"},
        {"%F", {D::Year, D::Month, D::Day}, "-"},
        {"%e/%-m/%Y", {D::Day, D::Month, D::Year}, "/"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", {D::Year, D::Month, D::Day}, "\xE5\xB9\xB4"},
        {"%A", {D::Day, D::Month, D::Year}, "/"},
        {"%d/%d/%Y", {D::Day, D::Month, D::Year}, "/"},
        {"", {D::Day, D::Month, D::Year}, "/"},
        // A digit would be read back as part of a number.
        {"%d0%m0%Y", {D::Day, D::Month, D::Year}, "/"},
    };
    for (const Case& c : cases) {
        const ShortDateForm form = shortDateFormOf(c.pattern);
        EXPECT_EQ(form.order, c.order) << c.pattern;
        EXPECT_EQ(form.separator, c.separator) << c.pattern;
    }
}

TEST(ShortDateForm, DatesAreWrittenInTheFormAndReadBack) {
    const CalendarDate fifthOfMarch{2001, 3, 5};
    struct Case {
        std::string pattern;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"%d/%m/%Y", "05/03/2001"},
        {"%m/%d/%y", "03/05/2001"},  // the year widened to four digits
        {"%d.%m.%Y", "05.03.2001"},
        {"%Y-%m-%d", "2001-03-05"},
    };
    for (const Case& c : cases) {
        const ShortDateForm form = shortDateFormOf(c.pattern);
        EXPECT_EQ(formatShortDate(form, fifthOfMarch), c.text) << c.pattern;
        // The same form must read its own output back to the same date, also for "%y", whose text
        // carries four year digits.
        EXPECT_EQ(parseShortDate(form, c.text), fifthOfMarch) << c.pattern;
    }
    const ShortDateForm monthFirst = shortDateFormOf("%m/%d/%y");
    // Reading is looser than writing: leading zeros may be absent, and separators before the first
    // or after the last field are dropped.
    EXPECT_EQ(parseShortDate(monthFirst, "3/5/2001"), fifthOfMarch);
    EXPECT_EQ(parseShortDate(monthFirst, "/03/05/2001/"), fifthOfMarch);
    EXPECT_EQ(parseShortDate(monthFirst, "12/25/01"), (CalendarDate{2001, 12, 25}));
    // Two-digit years turn at 30: 29 is read as 2029, 30 as 1930.
    EXPECT_EQ(parseShortDate(monthFirst, "12/25/29"), (CalendarDate{2029, 12, 25}));
    EXPECT_EQ(parseShortDate(monthFirst, "12/25/30"), (CalendarDate{1930, 12, 25}));
    EXPECT_EQ(parseShortDate(monthFirst, "02/29/2000"), (CalendarDate{2000, 2, 29}));
}

TEST(ShortDateForm, TextsThatAreNoDateAreTypeMismatch) {
    const ShortDateForm dayFirst = shortDateFormOf("%d/%m/%Y");
    // 29/02/1900 is refused because 1900 divides by 100 but not by 400, and 05/13/2001 because the
    // day comes first, which makes 13 the month.
    for (const std::string text : {"", "05/03", "05/03/2001/7", "32/01/2001", "29/02/2001", "29/02/1900", "00/01/2001",
                                   "05/13/2001", "05/00/2001", "05/03/0000", "05/03/12345", "hoje"}) {
        try {
            parseShortDate(dayFirst, text);
            ADD_FAILURE() << text << " read as a date";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), platform::ErrorNumber::TypeMismatch) << text;
        }
    }
}

TEST(LocaleClock, TheCLocaleWritesMonthFirst) {
    // Declared before the clock, so the variable is set when the clock is built and restored only
    // after the clock is gone.
    posix_test::ScopedEnvironment locale("LC_ALL", "C");
    LocaleClock clock;
    EXPECT_EQ(clock.formatShortDate({2001, 12, 25}), "12/25/2001");
    EXPECT_EQ(clock.dateSeparator(), "/");
    // Read once and compared with itself, so a midnight during the test cannot make it fail.
    const CalendarDate today = clock.today();
    EXPECT_EQ(clock.parseDate(clock.formatShortDate(today)), today);
}

}  // namespace
