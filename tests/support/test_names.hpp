#pragma once
// Names for the cases of parameterised suites, so a run lists each case by
// what it is rather than by its bytes. GoogleTest takes letters, digits and
// underscores only, and refuses two cases of one name.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <string>

namespace testsupport {

// Names each case by its `name` member.
struct ByName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// A number as part of a name: its shortest decimal form, "minus_" for the
// sign and "_" for the decimal point ("-1" -> "minus_1", "0.25" -> "0_25").
template <class Number>
std::string numberName(Number value) {
    char text[64];  // more than the longest shortest form of any number
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string name;
    for (const char* at = text; at != end; ++at) {
        if (*at == '-') {
            name += "minus_";
        } else {
            name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
        }
    }
    return name;
}

}  // namespace testsupport
