#pragma once
// Milliseconds since the system started, in 64 bits, on every Windows the
// programs run on: Windows XP counts them only in 32 bits, which wrap after
// 49.7 days of uptime.
#include <atomic>
#include <cstdint>

namespace platform::win32 {

// Turns successive readings of the 32-bit count into a 64-bit count that
// never goes back. A reading less than half the range past the last one
// (modulo 2^32) moves the count on, across a wrap too; any other is a
// reading taken before another thread's and gives the count already
// reached. Safe to share between threads; readings must come less than
// 24.8 days apart.
class TickCountExtender {
public:
    constexpr TickCountExtender() noexcept = default;
    std::uint64_t extend(std::uint32_t reading) noexcept;

private:
    // The count reached; its low half is the last reading. 0: none yet.
    std::atomic<std::uint64_t> reached_{0};
};

// GetTickCount64 where the system has it; elsewhere GetTickCount, extended.
std::uint64_t tickCount64() noexcept;

}  // namespace platform::win32
