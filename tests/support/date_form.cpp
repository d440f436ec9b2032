/*
 * Turns a date form into a list of parts once, then uses that list to write dates and to read them
 * back. The constructor cuts the form into runs of one character and refuses it unless day, month
 * and year each occur once; format and read both rely on that. Writing walks the parts in order
 * and copies the separators. Reading ignores separators: it cuts the text into digit and letter
 * runs and pairs them by position with the day, month and year parts, then checks the result
 * against the calendar.
 */
#include "date_form.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/failure.hpp"

namespace testsupport {
namespace {

// Lower case and three letters each, because monthNamed compares a lowered three-letter prefix
// with them; the index plus one is the month.
constexpr std::array<const char*, 12> kMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                     "jul", "ago", "set", "out", "nov", "dez"};

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be within 1 to 12, since it indexes the table. February gives 29 in 2000
// and 2024, but 28 in 1900.
int daysIn(int month, int year) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// The width is a minimum: 5 at width 2 gives "05", while 12 at width 1 stays "12".
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    while (digits.size() < width) digits.insert(digits.begin(), '0');
    return digits;
}

[[noreturn]] void notADate() { throw platform::Failure(platform::ErrorNumber::TypeMismatch); }

// One item of a date text: a run of digits or a run of letters.
struct Item {
    bool isNumber;
    std::string text;
};

std::vector<Item> itemsOf(const std::string& text) {
    std::vector<Item> items;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digit = std::isdigit(c) != 0;
        // Bytes from 0x80 up count as letters, so a UTF-8 word such as "março" stays one item
        // instead of breaking at the accent.
        const bool letter = std::isalpha(c) != 0 || c >= 0x80;
        // Whatever is neither digit nor letter only ends an item, so "1/2/2024" and "1-2-2024"
        // give the same three items.
        if (!digit && !letter) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size()) {
            const auto d = static_cast<unsigned char>(text[end]);
            const bool same = digit ? std::isdigit(d) != 0 : (std::isalpha(d) != 0 || d >= 0x80);
            if (!same) break;
            ++end;
        }
        items.push_back(Item{digit, text.substr(i, end - i)});
        i = end;
    }
    return items;
}

// Only the first three bytes decide, ignoring case: "Fevereiro" and "fev" both give 2. A shorter
// word names no month.
std::optional<int> monthNamed(const std::string& word) {
    if (word.size() < 3) return std::nullopt;
    std::string prefix;
    for (std::size_t i = 0; i < 3; ++i) {
        prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    }
    for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        if (prefix == kMonthNames[m]) return static_cast<int>(m + 1);
    }
    return std::nullopt;
}

int numberOf(const std::string& digits) {
    // The length limit comes first, so std::stoi cannot overflow; leading zeros count towards it.
    if (digits.size() > 4) notADate();
    return std::stoi(digits);
}

}  // namespace

DateForm::DateForm(const std::string& form) {
    bool seen[3] = {false, false, false};
    std::size_t i = 0;
    while (i < form.size()) {
        const char c = form[i];
        std::size_t run = 1;
        while (i + run < form.size() && form[i + run] == c) ++run;
        Field field = Field::Literal;
        bool valid = true;
        if (c == 'd') {
            field = Field::Day;
            valid = run <= 2;
        } else if (c == 'M') {
            field = Field::Month;
            valid = run <= 3;
        } else if (c == 'y') {
            field = Field::Year;
            valid = run == 2 || run == 4;
        }
        if (field == Field::Literal) {
            if (std::isalpha(static_cast<unsigned char>(c)) != 0) throw std::invalid_argument("date form: " + form);
            parts_.push_back(Part{Field::Literal, run, form.substr(i, run)});
            // Only the first character of the first separator is kept for separator(), while
            // parts_ holds each separator run whole.
            if (separator_.empty()) separator_ = std::string(1, c);
        } else {
            // The enum value is the index, so Day, Month and Year must remain the first three
            // values of Field.
            auto& already = seen[static_cast<int>(field)];
            if (!valid || already) throw std::invalid_argument("date form: " + form);
            already = true;
            parts_.push_back(Part{field, run, {}});
        }
        i += run;
    }
    if (!seen[0] || !seen[1] || !seen[2]) throw std::invalid_argument("date form: " + form);
}

std::string DateForm::format(const platform::CalendarDate& date) const {
    std::string text;
    for (const Part& part : parts_) {
        switch (part.field) {
        case Field::Day: text += padded(date.day, part.width); break;
        case Field::Month:
            if (part.width == 3) {
                // The name table needs a month from 1 to 12; a month written in digits is not
                // checked here.
                if (date.month < 1 || date.month > 12) throw platform::Failure(platform::ErrorNumber::InvalidCall);
                text += kMonthNames[static_cast<std::size_t>(date.month - 1)];
            } else {
                text += padded(date.month, part.width);
            }
            break;
        case Field::Year: text += part.width == 2 ? padded(date.year % 100, 2) : padded(date.year, 4); break;
        case Field::Literal: text += part.literal; break;
        }
    }
    return text;
}

platform::CalendarDate DateForm::read(const std::string& text) const {
    const std::vector<Item> items = itemsOf(text);
    // Points into parts_, which this const method leaves unchanged, so the pointers hold until it
    // returns.
    std::vector<const Part*> fields;
    for (const Part& part : parts_) {
        if (part.field != Field::Literal) fields.push_back(&part);
    }
    // With equal counts, the loop below sets day, month and year once each, because the
    // constructor admitted exactly one part for each.
    if (items.size() != fields.size()) notADate();
    platform::CalendarDate date;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Part& part = *fields[i];
        if (!item.isNumber) {
            // Only a month may be written in letters, and only under a form
            // that writes it so.
            const std::optional<int> month = monthNamed(item.text);
            if (part.field != Field::Month || part.width != 3 || !month) notADate();
            date.month = *month;
            continue;
        }
        // Digits are accepted for a month even under a form with MMM, so "5-3-2024" reads under
        // "d-MMM-yyyy".
        const int value = numberOf(item.text);
        switch (part.field) {
        case Field::Day: date.day = value; break;
        case Field::Month: date.month = value; break;
        case Field::Year:
            // One or two digits fall within 1930 to 2029: 29 gives 2029 and 30 gives 1930. The
            // number of digits typed decides, not the width in the form.
            if (item.text.size() <= 2) date.year = value < 30 ? 2000 + value : 1900 + value;
            else date.year = value;
            break;
        case Field::Literal: break;
        }
    }
    // The month test must stand before daysIn, which indexes its table by month; the short-circuit
    // keeps a month such as 13 away from it.
    if (date.year < 100 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysIn(date.month, date.year)) {
        notADate();
    }
    return date;
}

}  // namespace testsupport
