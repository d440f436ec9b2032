// Texts between the store's files and the operator: code-page bytes come
// back from UTF-8 unchanged; a day written in the computer's short date form
// reads back as the same day, and any text read as a date is a real day or
// a refusal; names compare without case consistently.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "date_reading.hpp"
#include "fuzz_check.hpp"
#include "platform/codepage.hpp"
#include "platform/failure.hpp"
#include "posix_name_case.hpp"
#include "short_date_form.hpp"

using fuzzing::require;
using platform::CalendarDate;

namespace {

// A century year counts only when 400 divides it: 2000 is a leap year, 1900 is not.
bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month is checked before it indexes kDays, so the range checks must stay first. 29 February
// 2023 is refused, as 29 > 28 + 0; in 2024 the limit is 28 + 1 and it passes.
bool isRealDay(const CalendarDate& date) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return false;
    return date.day <= kDays[date.month - 1] + (date.month == 2 && isLeap(date.year) ? 1 : 0);
}

void codePageBytesComeBack(const std::string& bytes) {
    require(platform::utf8ToCp1252(platform::cp1252ToUtf8(bytes)) == bytes, "code-page bytes change through UTF-8");
    // The same bytes taken as UTF-8, well formed or not: each step of the reader uses at least one
    // byte and gives exactly one, so the result cannot be longer.
    const std::string back = platform::utf8ToCp1252(bytes);
    require(back.size() <= bytes.size(), "UTF-8 gives more code-page bytes than it had bytes");
}

void shortDatesReadBack(FuzzedDataProvider& input) {
    const std::string pattern = input.ConsumeRandomLengthString(16);
    CalendarDate date{input.ConsumeIntegralInRange<int>(100, 9999), input.ConsumeIntegralInRange<int>(1, 12),
                      input.ConsumeIntegralInRange<int>(1, 31)};
    const auto form = platform::posix::shortDateFormOf(pattern);
    // The day is drawn up to 31 whatever the month, so 31 April can come up and is skipped. There
    // is no catch here: a refusal of the form's own text escapes and ends the run.
    if (isRealDay(date)) {
        const std::string text = platform::posix::formatShortDate(form, date);
        require(platform::posix::parseShortDate(form, text) == date, "a short date reads back as another day");
    }
    const std::string text = input.ConsumeRandomLengthString(24);
    // For free text a refusal is a right answer; only an accepted text that gives no real day
    // fails the check.
    try {
        require(isRealDay(platform::posix::parseShortDate(form, text)), "a text read as a day that does not exist");
    } catch (const platform::Failure&) {
    }
    const std::string picture = input.ConsumeRandomLengthString(16);
    try {
        const std::wstring widePicture(picture.begin(), picture.end());
        require(isRealDay(platform::win32::readDateInForm(text, widePicture)), "a text read as a day that does not exist");
    } catch (const platform::Failure&) {
    }
}

void namesCompareWithoutCase(FuzzedDataProvider& input) {
    const std::string a = input.ConsumeRandomLengthString(32);
    const std::string b = input.ConsumeRandomLengthString(32);
    const std::u32string foldedA = platform::posixfs::foldedName(a);
    const std::u32string foldedB = platform::posixfs::foldedName(b);
    require(platform::posixfs::matchesFoldedName(a, foldedA), "a name does not match itself");
    require(platform::posixfs::matchesFoldedName(a, foldedB) == (foldedA == foldedB), "matching and folding disagree");
    std::string upper = a;
    // Only a to z are raised, so the bytes of longer UTF-8 characters keep their values and the
    // name stays as well formed as it was.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    require(platform::posixfs::foldedName(upper) == foldedA, "a name in capitals folds differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    codePageBytesComeBack(std::string(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    // Both draw from one provider, so the names get what the dates left; once it is spent, strings
    // come out empty and numbers at their lowest.
    shortDatesReadBack(input);
    namesCompareWithoutCase(input);
    return 0;
}
