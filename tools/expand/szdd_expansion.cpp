/*
 * Expands an SZDD file held in memory and reports malformed input as a Fault value. expand first
 * has readHeader tell the two signatures apart and find the data offset, window start and declared
 * length. expandData then decodes the remaining bytes through a 4096-byte ring window, and expand
 * compares the resulting length with the declared one. describe words the outcome from the
 * finished Expansion.
 */
#include "szdd_expansion.hpp"

#include <algorithm>
#include <array>

namespace szdd {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::array<std::uint8_t, 8> kQBasicSignature{'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};
constexpr std::size_t kHeaderLength = 14;
constexpr std::size_t kQBasicHeaderLength = 12;

constexpr std::size_t kWindowSize = 4096;
constexpr std::uint8_t kWindowFill = ' ';
// Matches name absolute window positions, so the start must suit the format: 4080 here, 4078 for
// the other signature. A wrong start would copy the wrong bytes.
constexpr std::size_t kWindowStart = kWindowSize - 16;
constexpr std::size_t kQBasicWindowStart = kWindowSize - 18;
constexpr std::size_t kMinimumMatch = 3;
// A two-byte match gives at most 18 bytes: no data expands past nine times its length.
constexpr std::size_t kLargestGrowth = 9;

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Does not check the length of file, so the caller must make sure it holds at least the
// signature's eight bytes.
bool startsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> signature) {
    return std::equal(signature.begin(), signature.end(), file.begin());
}

}  // namespace

std::variant<Header, Fault> readHeader(std::span<const std::uint8_t> file) {
    // The signature is told apart first, then the rest of its header, as
    // libmspack reads them.
    if (file.size() < kSignature.size()) return Fault::HeaderCutShort;
    if (startsWith(file, kSignature)) {
        if (file.size() < kHeaderLength) return Fault::HeaderCutShort;
        if (file[8] != 'A') return Fault::DamagedHeader;
        // The length sits in bytes 10 to 13 and the data begins at 14. The other format has no
        // mode byte: its length is in bytes 8 to 11 and its data begins at 12.
        return Header{littleEndian32(file.subspan(10, 4)), file[9], kHeaderLength, kWindowStart};
    }
    if (startsWith(file, kQBasicSignature)) {
        if (file.size() < kQBasicHeaderLength) return Fault::HeaderCutShort;
        return Header{littleEndian32(file.subspan(8, 4)), 0, kQBasicHeaderLength, kQBasicWindowStart};
    }
    return Fault::NotCompressed;
}

// Decodes until the data runs out. expectedLength only limits the reservation, so the result may
// be shorter or longer and the caller must compare.
std::vector<std::uint8_t> expandData(std::span<const std::uint8_t> data, std::size_t windowStart,
                                     std::size_t expectedLength) {
    std::array<std::uint8_t, kWindowSize> window{};
    window.fill(kWindowFill);
    std::size_t position = windowStart % kWindowSize;

    std::vector<std::uint8_t> expanded;
    // A header's length is only a hint: a false one must not reserve gigabytes.
    expanded.reserve(std::min(expectedLength, data.size() * kLargestGrowth));
    const auto put = [&](std::uint8_t byte) {
        window[position] = byte;
        expanded.push_back(byte);
        position = (position + 1) % kWindowSize;
    };

    std::size_t next = 0;
    while (next < data.size()) {
        // One flag byte governs the next eight items, lowest bit first: 1 is a literal byte, 0 a
        // two-byte match.
        const unsigned flags = data[next++];
        for (unsigned item = 0; item < 8; ++item) {
            if ((flags >> item & 1U) != 0) {
                // Data may end in the middle of a group, so this is a normal finish. A lone byte
                // where a match needs two is dropped below.
                if (next >= data.size()) return expanded;
                put(data[next++]);
                continue;
            }
            if (data.size() - next < 2) return expanded;
            // The second byte's high nibble supplies the position's top four bits, its low nibble
            // the length. F0 F2 gives position 0xFF0, or 4080, and length 2 + 3 = 5. Twelve bits
            // cannot exceed 4095, so the first read stays inside the window.
            std::size_t from = data[next] | static_cast<std::size_t>(data[next + 1] & 0xF0U) << 4;
            const std::size_t length = (data[next + 1] & 0x0FU) + kMinimumMatch;
            next += 2;
            // Byte by byte: a match may overlap the bytes it is writing.
            for (std::size_t copied = 0; copied < length; ++copied) {
                put(window[from]);
                from = (from + 1) % kWindowSize;
            }
        }
    }
    return expanded;
}

Expansion expand(std::span<const std::uint8_t> file) {
    Expansion expansion;
    const std::variant<Header, Fault> header = readHeader(file);
    if (const Fault* fault = std::get_if<Fault>(&header)) {
        expansion.fault = *fault;
        return expansion;
    }
    const Header& read = std::get<Header>(header);
    expansion.declaredLength = read.expandedLength;
    expansion.bytes = expandData(file.subspan(read.dataOffset), read.windowStart, read.expandedLength);
    // A cut-off file expands without complaint into a shorter one; only the
    // header tells.
    if (expansion.bytes.size() != read.expandedLength) expansion.fault = Fault::LengthDiffers;
    return expansion;
}

std::string describe(const Expansion& expansion) {
    if (!expansion.fault) return "";
    switch (*expansion.fault) {
    case Fault::HeaderCutShort: return "arquivo comprimido incompleto (cabeçalho cortado)";
    case Fault::NotCompressed: return "não é um arquivo comprimido (SZDD)";
    case Fault::DamagedHeader: return "cabeçalho de arquivo comprimido danificado";
    case Fault::LengthDiffers: {
        const std::string lengths = "(" + std::to_string(expansion.bytes.size()) + " de " +
                                    std::to_string(expansion.declaredLength) + " bytes)";
        // Equal lengths raise no fault, so what remains after this test is output longer than
        // declared.
        if (expansion.bytes.size() < expansion.declaredLength) return "arquivo comprimido incompleto " + lengths;
        return "o arquivo comprimido expande além do tamanho do cabeçalho " + lengths;
    }
    }
    return "erro desconhecido";
}

}  // namespace szdd
