#pragma once
// A short date form of the regional settings ("dd/MM/yyyy", "d-MMM-yyyy",
// ...): writing dates in it and reading date texts back under it.
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace testsupport {

class DateForm {
public:
    // std::invalid_argument for a form not made of d, dd, M, MM, MMM, yy,
    // yyyy (each of day, month and year once) and separator characters.
    explicit DateForm(const std::string& form);

    std::string format(const platform::CalendarDate& date) const;
    // Failure(TypeMismatch) for a text that gives no valid date.
    platform::CalendarDate read(const std::string& text) const;
    std::string separator() const { return separator_; }

private:
    enum class Field { Day, Month, Year, Literal };
    struct Part {
        Field field;
        std::size_t width;  // letters in the form (d=1, dd=2, MMM=3, yyyy=4)
        std::string literal;
    };
    std::vector<Part> parts_;
    std::string separator_;
};

}  // namespace testsupport
