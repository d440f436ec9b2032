#pragma once
// How the way back puts back the values each part set outside the
// installation folder, and how it names them to the operator.
#include <string>
#include <string_view>

#include "common/update_files.hpp"
#include "platform/platform.hpp"

namespace renovex {

struct ValuePutBack {
    const OutsideValues* values;
    void (*save)(platform::Platform& platform, const std::string& name, const std::string& value);
    void (*remove)(platform::Platform& platform, const std::string& name);
    // "Restaurando a opção X", "opção X = 0" or "opção X removida", and
    // "a opção X não voltou a ser como era".
    const char* restoring;
    const char* named;
    const char* removed;
    const char* notBack;
};

// The way back of a part that sets values outside the folder; every such
// part has one.
const ValuePutBack& putBackOf(std::string_view part);

}  // namespace renovex
