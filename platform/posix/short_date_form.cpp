/*
 * Turns a strftime pattern into a field order and a separator, then uses that form to write and
 * read dates. shortDateFormOf() falls back to the default form whenever the pattern does not give
 * day, month and year once each. formatShortDate() and parseShortDate() must be given the same
 * form, since the text itself does not say which number is the day. Reading uses only the order
 * and ignores which separator was typed.
 */
#include "short_date_form.hpp"

#include <optional>
#include <vector>

#include "platform/failure.hpp"

namespace platform::posix {
namespace {

// Flags, widths and the E and O modifiers that may stand between '%' and the conversion letter;
// skipping them makes "%-d" count as "%d".
constexpr std::string_view kModifiers = "-_0^#EO123456789";
constexpr int kYearWindowStart = 1930;

// Month names count as the month field too, so "%d %b %Y" gives day, month, year with a space,
// though the month is then written as a number.
std::optional<std::vector<DateField>> fieldsOf(char conversion) {
    switch (conversion) {
    case 'd':
    case 'e': return std::vector{DateField::Day};
    case 'm':
    case 'b':
    case 'B':
    case 'h': return std::vector{DateField::Month};
    case 'y':
    case 'Y':
    case 'G': return std::vector{DateField::Year};
    case 'D': return std::vector{DateField::Month, DateField::Day, DateField::Year};
    case 'F': return std::vector{DateField::Year, DateField::Month, DateField::Day};
    default: return std::nullopt;
    }
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; parseShortDate() checks that first.
int daysIn(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Pads but never cuts: 7 at width 2 gives "07", and 2024 at width 2 would stay "2024".
std::string digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

ShortDateForm shortDateFormOf(std::string_view pattern) {
    std::vector<DateField> found;
    std::string separator;
    std::string pending;  // literal text since the last field
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            pending += pattern[i];
            continue;
        }
        ++i;
        while (i < pattern.size() && kModifiers.find(pattern[i]) != std::string_view::npos) ++i;
        if (i >= pattern.size()) break;
        if (pattern[i] == '%') {
            pending += '%';
            continue;
        }
        auto fields = fieldsOf(pattern[i]);
        // An unknown conversion such as %a is dropped, but the literal text around it stays
        // pending.
        if (!fields) continue;
        // Only the text between the first and second field becomes the separator: "%d. %m. %Y"
        // gives ". ". Text before the first field is thrown away by the clear() below.
        if (found.size() == 1 && separator.empty()) separator = pending;
        // %D and %F stand for three fields with their own separator. After another field they push
        // the count past three, and the default form results.
        if (pattern[i] == 'D') separator = found.empty() ? "/" : separator;
        if (pattern[i] == 'F') separator = found.empty() ? "-" : separator;
        found.insert(found.end(), fields->begin(), fields->end());
        pending.clear();
    }
    ShortDateForm form;
    if (found.size() != 3) return form;
    std::array<bool, 3> seen{};
    // Three fields are not enough, since "%d %d %Y" has no month; each kind must turn up.
    for (DateField field : found) seen[static_cast<std::size_t>(field)] = true;
    if (!seen[0] || !seen[1] || !seen[2]) return form;
    form.order = {found[0], found[1], found[2]};
    // A separator with a digit in it would read back as part of a number.
    if (!separator.empty() && separator.find_first_of("0123456789") == std::string::npos) form.separator = separator;
    return form;
}

std::string formatShortDate(const ShortDateForm& form, const CalendarDate& date) {
    std::string text;
    for (std::size_t i = 0; i < form.order.size(); ++i) {
        if (i > 0) text += form.separator;
        switch (form.order[i]) {
        case DateField::Day: text += digits(date.day, 2); break;
        case DateField::Month: text += digits(date.month, 2); break;
        case DateField::Year: text += digits(date.year, 4); break;
        }
    }
    return text;
}

CalendarDate parseShortDate(const ShortDateForm& form, std::string_view text) {
    std::vector<std::string_view> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        numbers.push_back(text.substr(start, i - start));
    }
    if (numbers.size() != 3) throw Failure(ErrorNumber::TypeMismatch);
    CalendarDate date;
    for (std::size_t k = 0; k < 3; ++k) {
        std::string_view number = numbers[k];
        while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
        // Counted after leading zeros are stripped, so "00012" passes as 12, while the limit of
        // four digits keeps value far from overflowing.
        if (number.size() > 4) throw Failure(ErrorNumber::TypeMismatch);
        int value = 0;
        for (char c : number) value = value * 10 + (c - '0');
        switch (form.order[k]) {
        case DateField::Day: date.day = value; break;
        case DateField::Month: date.month = value; break;
        case DateField::Year:
            // Uses the length as typed, zeros included, so "0030" is not windowed and fails the
            // year check below. "30" gives 1930 + 100 % 100 = 1930, "99" gives 1930 + 169 % 100 =
            // 1999, and "29" gives 1930 + 99 = 2029.
            if (numbers[k].size() <= 2) value = kYearWindowStart + (value + 100 - kYearWindowStart % 100) % 100;
            date.year = value;
            break;
        }
    }
    // The order matters: the month range is settled before daysIn() uses the month as an index.
    if (date.year < 100 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysIn(date.month, date.year)) {
        throw Failure(ErrorNumber::TypeMismatch);
    }
    return date;
}

}  // namespace platform::posix
