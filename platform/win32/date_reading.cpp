/*
 * Reads a date by position: the digit groups of the text are collected first, then fieldOrder
 * tells from the picture which group is day, month or year. The separators in the text are not
 * compared with those in the picture. The ranges are checked once all three values are known,
 * because the last day depends on month and year. A text that fails a check ends in notADate.
 */
#include "date_reading.hpp"

#include <array>
#include <vector>

#include "platform/failure.hpp"

namespace platform::win32 {
namespace {

enum class Field { Day, Month, Year };

// The order of the numeric fields in the picture. Runs of three or more 'd'
// are the weekday's name, not a field; a month name still marks the month's
// place. A picture without all three fields reads day, month, year.
std::array<Field, 3> fieldOrder(const std::wstring& form) {
    std::vector<Field> order;
    bool quoted = false;
    for (std::size_t i = 0; i < form.size();) {
        const wchar_t c = form[i];
        // A doubled quote toggles twice and so leaves the state as it was.
        if (c == L'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < form.size() && form[i + run] == c) ++run;
        if (!quoted) {
            Field field{};
            bool isField = true;
            // A longer run of 'd' falls through to isField = false, so "dddd, M/d/yyyy" reads
            // month, day, year.
            if (c == L'd' && run <= 2) field = Field::Day;
            else if (c == L'M') field = Field::Month;
            else if (c == L'y') field = Field::Year;
            else isField = false;
            if (isField) {
                // A field named again keeps its first place.
                bool seen = false;
                for (Field f : order) seen = seen || f == field;
                if (!seen) order.push_back(field);
            }
        }
        i += run;
    }
    if (order.size() != 3) return {Field::Day, Field::Month, Field::Year};
    return {order[0], order[1], order[2]};
}

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; readDateInForm checks it before calling.
int daysIn(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

[[noreturn]] void notADate() {
    throw Failure(ErrorNumber::TypeMismatch);
}

}  // namespace

CalendarDate readDateInForm(const std::string& text, const std::wstring& shortDateForm) {
    std::vector<std::string> groups;
    std::string current;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            current += c;
        } else if (!current.empty()) {
            groups.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) groups.push_back(current);
    // A text with a time is refused too: "31/12/2024 10:00" has five groups.
    if (groups.size() != 3) notADate();

    CalendarDate date;
    const auto order = fieldOrder(shortDateForm);
    for (std::size_t i = 0; i < 3; ++i) {
        // At most four digits also keeps std::stoi from overflowing.
        if (groups[i].size() > 4) notADate();
        const int value = std::stoi(groups[i]);
        switch (order[i]) {
        case Field::Day: date.day = value; break;
        case Field::Month: date.month = value; break;
        case Field::Year:
            // The number of digits decides, not the value: "29" gives 2029 and "30" gives 1930,
            // but "030" stays 30 and is refused below.
            date.year = groups[i].size() <= 2 ? (value < 30 ? 2000 + value : 1900 + value) : value;
            break;
        }
    }
    if (date.year < 100 || date.month < 1 || date.month > 12) notADate();
    if (date.day < 1 || date.day > daysIn(date.year, date.month)) notADate();
    return date;
}

}  // namespace platform::win32
