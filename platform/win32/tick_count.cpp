#include "tick_count.hpp"

#include "win32_api.hpp"

namespace platform::win32 {
namespace {

using TickCount64Function = ULONGLONG(WINAPI*)();

// Looked up at run time: naming it as an import would keep the program from
// loading on Windows XP. Threads that race here find the same answer.
TickCount64Function systemTickCount64() noexcept {
    static std::atomic<TickCount64Function> found{nullptr};
    static std::atomic<bool> lookedUp{false};
    if (!lookedUp.load(std::memory_order_acquire)) {
        const FARPROC address = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
        // Through void (*)(): the one function type GCC lets any other be cast to.
        found.store(reinterpret_cast<TickCount64Function>(reinterpret_cast<void (*)()>(address)),
                    std::memory_order_relaxed);
        lookedUp.store(true, std::memory_order_release);
    }
    return found.load(std::memory_order_relaxed);
}

constinit TickCountExtender xpTickCount;

}  // namespace

std::uint64_t TickCountExtender::extend(std::uint32_t reading) noexcept {
    constexpr std::uint32_t halfRange = 0x8000'0000u;
    std::uint64_t last = reached_.load(std::memory_order_acquire);
    for (;;) {
        std::uint64_t now = reading;
        if (last != 0) {
            const auto step = static_cast<std::uint32_t>(reading - static_cast<std::uint32_t>(last));
            if (step >= halfRange) return last;  // read before the count already reached
            now = last + step;
        }
        if (reached_.compare_exchange_weak(last, now, std::memory_order_acq_rel, std::memory_order_acquire))
            return now;
    }
}

std::uint64_t tickCount64() noexcept {
    if (const TickCount64Function system = systemTickCount64()) return system();
    return xpTickCount.extend(GetTickCount());
}

}  // namespace platform::win32
