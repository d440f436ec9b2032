// The SZDD expansion of the Windows expand.exe against libmspack's, which
// the Linux expand.exe runs: any input, as a whole file and as the data
// behind each kind of header, expands to the same bytes with the same fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_check.hpp"
#include "libmspack_reference.hpp"
#include "szdd_expansion.hpp"

namespace {

void requireAlike(const std::vector<std::uint8_t>& file) {
    const szdd::Expansion ours = szdd::expand(file);
    const libmspack_reference::Result reference = libmspack_reference::expandWithLibmspack(file);
    fuzzing::require(ours.fault == libmspack_reference::expectedFault(reference), "another fault than libmspack's");
    fuzzing::require(ours.bytes == reference.bytes, "other bytes than libmspack's");
    fuzzing::require(!reference.headerRead || ours.declaredLength == reference.declaredLength,
                     "another declared length than libmspack's");
}

std::vector<std::uint8_t> behind(std::vector<std::uint8_t> header, std::span<const std::uint8_t> data) {
    // The length declared is the data's own: some inputs then expand whole.
    const std::size_t declared = data.size();
    for (std::size_t i = 0; i < 4; ++i) header.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    requireAlike(std::vector<std::uint8_t>(input.begin(), input.end()));
    requireAlike(behind({'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0}, input));
    requireAlike(behind({'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1}, input));
    return 0;
}
