/*
 * Runs libmspack's SZDD decompressor on memory instead of files. The library reaches files through
 * a table of callbacks, and the ones here read from a span and append to a vector, with the
 * address of a MemoryFile travelling as the file name. An expansion opens the header, extracts
 * into the result's bytes and closes the header again. The outcome is then translated into the
 * fault our own expansion has to report.
 */
#include "libmspack_reference.hpp"

#include <mspack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace libmspack_reference {

namespace {

// A file libmspack opens by "name": the name handed to it is the address of
// one of these, which the caller owns; closing it frees nothing.
struct MemoryFile : mspack_file {
    std::span<const std::uint8_t> input;
    std::vector<std::uint8_t>* output = nullptr;
    // Stays at or below the input's size; readMemory's subtraction relies on it.
    std::size_t position = 0;
};

MemoryFile& fileOf(mspack_file* file) {
    return *static_cast<MemoryFile*>(file);
}

mspack_file* openMemory(mspack_system*, const char* name, int) {
    // Turns the address that expandWithLibmspack passed as a name back into the file, and starts
    // it from the beginning.
    auto* file = reinterpret_cast<MemoryFile*>(const_cast<char*>(name));
    file->position = 0;
    return file;
}

void closeMemory(mspack_file*) {}

int readMemory(mspack_file* handle, void* buffer, int bytes) {
    MemoryFile& file = fileOf(handle);
    if (bytes < 0) return -1;
    // With 4 bytes left, a request for 512 gives 4 and the next one 0, which means end of file,
    // while -1 means an error.
    const std::size_t count = std::min(static_cast<std::size_t>(bytes), file.input.size() - file.position);
    if (count > 0) std::memcpy(buffer, file.input.data() + file.position, count);
    file.position += count;
    return static_cast<int>(count);
}

int writeMemory(mspack_file* handle, void* buffer, int bytes) {
    MemoryFile& file = fileOf(handle);
    if (bytes < 0 || file.output == nullptr) return -1;
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    file.output->insert(file.output->end(), data, data + bytes);
    return bytes;
}

int seekMemory(mspack_file* handle, off_t offset, int mode) {
    MemoryFile& file = fileOf(handle);
    const off_t base = mode == MSPACK_SYS_SEEK_START ? 0
                       : mode == MSPACK_SYS_SEEK_CUR ? static_cast<off_t>(file.position)
                                                     : static_cast<off_t>(file.input.size());
    const off_t target = base + offset;
    // The end itself is a valid target; a refused seek leaves the position as it was.
    if (target < 0 || target > static_cast<off_t>(file.input.size())) return -1;
    file.position = static_cast<std::size_t>(target);
    return 0;
}

off_t tellMemory(mspack_file* handle) {
    return static_cast<off_t>(fileOf(handle).position);
}

void ignoreMessage(mspack_file*, const char*, ...) {}

void* allocate(mspack_system*, std::size_t bytes) {
    // libmspack hands the memory back through release().
    return std::malloc(bytes);
}

void release(void* memory) {
    std::free(memory);
}

// libmspack passes the source first, memmove wants the destination first, so the two are swapped.
void copyMemory(void* from, void* to, std::size_t bytes) {
    std::memmove(to, from, bytes);
}

// Filled by position, in the order mspack_system declares its members; the last one must be null.
mspack_system memorySystem{openMemory, closeMemory, readMemory,  writeMemory, seekMemory, tellMemory,
                           ignoreMessage, allocate,  release,    copyMemory,  nullptr};

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* decompressor) const { mspack_destroy_szdd_decompressor(decompressor); }
};

}  // namespace

Result expandWithLibmspack(std::span<const std::uint8_t> file) {
    const std::unique_ptr<msszdd_decompressor, DecompressorDeleter> decompressor(
        mspack_create_szdd_decompressor(&memorySystem));
    if (!decompressor) throw std::runtime_error("libmspack: no SZDD decompressor");

    MemoryFile input;
    input.input = file;
    Result result;
    MemoryFile output;
    output.output = &result.bytes;

    msszddd_header* header = decompressor->open(decompressor.get(), reinterpret_cast<const char*>(&input));
    if (header == nullptr) {
        result.error = decompressor->last_error(decompressor.get());
        return result;
    }
    result.headerRead = true;
    // The cast keeps the low 32 bits, so a field of 0xFFFFFFFF stays that number even if it is
    // held as a negative length.
    result.declaredLength = static_cast<std::uint32_t>(header->length);
    result.error = decompressor->extract(decompressor.get(), header, reinterpret_cast<const char*>(&output));
    decompressor->close(decompressor.get(), header);
    return result;
}

std::optional<szdd::Fault> expectedFault(const Result& result) {
    switch (result.error) {
    case MSPACK_ERR_OK:
        // MSPACK_ERR_OK says nothing about the length: a header declaring 5 bytes over data for 2
        // ends here.
        if (result.bytes.size() != result.declaredLength) return szdd::Fault::LengthDiffers;
        return std::nullopt;
    case MSPACK_ERR_READ: return szdd::Fault::HeaderCutShort;
    case MSPACK_ERR_SIGNATURE: return szdd::Fault::NotCompressed;
    case MSPACK_ERR_DATAFORMAT: return szdd::Fault::DamagedHeader;
    default: throw std::runtime_error("libmspack: unexpected error " + std::to_string(result.error));
    }
}

}  // namespace libmspack_reference
