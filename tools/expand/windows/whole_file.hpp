#pragma once
// Reading the compressed file whole, without asking to write it: it may lie
// on a CD or in a read-only folder.
#include <cstdint>
#include <string>
#include <vector>

namespace expand_program {

// Raises platform::Failure when the file cannot be opened or read.
std::vector<std::uint8_t> readWholeFile(const std::wstring& path);

}  // namespace expand_program
