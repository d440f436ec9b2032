#pragma once
// Putting a file in place whole: the bytes go into a temporary beside the
// target, reach the disk, and only then take the target's name, so the
// target appears complete or not at all.
#include <cstdint>
#include <span>
#include <string>

namespace expand_program {

// The temporary's name beside the target. A fixed name: what a crash left
// there, the next expansion to the same target takes over.
std::wstring temporaryBeside(const std::wstring& target);

// Replaces (or creates) target with bytes. Raises platform::Failure; the
// temporary is then gone and the target as it was.
void replaceFile(const std::wstring& target, std::span<const std::uint8_t> bytes);

}  // namespace expand_program
