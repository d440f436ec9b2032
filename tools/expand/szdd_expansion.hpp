#pragma once
// Expansion of a file compressed in the SZDD format of Microsoft's compress
// (and Debian's mscompress): bytes in, bytes out, no call to the system.
//
// The format: the signature "SZDD" 88 F0 27 33, 'A', the file name's
// missing last character, the expanded length (32-bit little-endian), then
// LZSS data. Each flag byte, read from its lowest bit, says of the eight
// items after it whether each is a literal byte (1) or a match (0): two
// bytes, a 12-bit position in a 4096-byte window (the low eight bits, then
// the high four) and a length of 3 to 18. The window starts filled with
// spaces, writing at 4096 - 16. QBasic's installer wrote a variant (signature
// "SZ" 20 88 F0 27 33 D1, then the length; writing at 4096 - 18), which is
// read too, as libmspack reads it.
//
// The data expands exactly as libmspack expands it: to its end, whatever
// the header says, and a cut-off item ends the data without complaint.
// Only expand() then holds the result to the header's length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace szdd {

enum class Fault {
    HeaderCutShort,  // fewer bytes than the header needs
    NotCompressed,   // no SZDD signature
    DamagedHeader,   // the signature without the 'A' after it
    LengthDiffers,   // the data expands to another length than the header says
};

struct Header {
    std::uint32_t expandedLength = 0;
    std::uint8_t missingCharacter = 0;  // 0 when the file did not say
    std::size_t dataOffset = 0;         // where the LZSS data begins
    std::size_t windowStart = 0;        // where the first expanded byte goes in the window
};

// The header at the start of a compressed file, or why there is none.
std::variant<Header, Fault> readHeader(std::span<const std::uint8_t> file);

// Every byte the LZSS data expands to, up to its end.
std::vector<std::uint8_t> expandData(std::span<const std::uint8_t> data, std::size_t windowStart,
                                     std::size_t expectedLength = 0);

struct Expansion {
    std::optional<Fault> fault;         // none: bytes is the expanded file
    std::uint32_t declaredLength = 0;   // the header's, once it was read
    std::vector<std::uint8_t> bytes;    // what the data expanded to (LengthDiffers included)
};

// The file a compressed file expands to: exactly as long as its header
// says, or a fault.
Expansion expand(std::span<const std::uint8_t> file);

// What went wrong, in Portuguese, for the one who runs the expansion.
std::string describe(const Expansion& expansion);

}  // namespace szdd
