#pragma once
// libmspack's SZDD expansion, the one the Linux expand.exe runs, on bytes in
// memory: the reference our own expansion is held to, byte for byte.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "szdd_expansion.hpp"

namespace libmspack_reference {

struct Result {
    int error = 0;  // libmspack's MSPACK_ERR_*: of opening the header, else of extracting
    bool headerRead = false;
    std::uint32_t declaredLength = 0;
    std::vector<std::uint8_t> bytes;  // what extracting wrote
};

Result expandWithLibmspack(std::span<const std::uint8_t> file);

// The fault our expansion must report for the same file: libmspack's
// errors, and the Linux expand.exe's check of the header's length.
std::optional<szdd::Fault> expectedFault(const Result& result);

}  // namespace libmspack_reference
