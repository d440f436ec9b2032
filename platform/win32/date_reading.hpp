#pragma once
// Reading a date text back in the order of a short date form, apart from any
// system call so it can be tested with every form.
#include <string>

#include "platform/clock.hpp"

namespace platform::win32 {

// shortDateForm: a Windows short date picture such as "dd/MM/yyyy",
// "M/d/yyyy" or "yyyy-MM-dd" (quoted literals allowed). The text's digit
// groups, split at any non-digit, are taken as day, month and year in the
// picture's order; a two-digit year falls in 1930..2029. A text that is no
// valid date raises a Failure (13).
CalendarDate readDateInForm(const std::string& text, const std::wstring& shortDateForm);

}  // namespace platform::win32
