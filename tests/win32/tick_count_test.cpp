// The 64-bit millisecond count, made on Windows XP from the 32-bit one.
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <cstdint>
#include <thread>
#include <vector>

#include "tick_count.hpp"

namespace {

using platform::win32::TickCountExtender;

TEST(TickCountExtender, FollowsTheReadingsAcrossWraps) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> readings;
        std::vector<std::uint64_t> counts;
    } cases[] = {
        {"steady", {1000, 2000, 3000}, {1000, 2000, 3000}},
        {"started late in the range", {0x9000'0000u, 0x9000'0010u}, {0x9000'0000u, 0x9000'0010u}},
        {"one wrap", {0xFFFF'FF00u, 0x100}, {0xFFFF'FF00u, 0x1'0000'0100u}},
        {"two wraps",
         {0x7000'0000u, 0xE000'0000u, 0x5000'0000u, 0xC000'0000u, 0x10},
         {0x7000'0000u, 0xE000'0000u, 0x1'5000'0000u, 0x1'C000'0000u, 0x2'0000'0010u}},
        {"half the range ahead is taken as behind", {0x1000, 0x8000'1000u, 0x8000'0FFFu},
         {0x1000, 0x1000, 0x8000'0FFFu}},
        {"a late reading keeps the count", {5000, 4000, 6000}, {5000, 5000, 6000}},
        {"a reading from before the wrap", {0xFFFF'FFF0u, 0x10, 0xFFFF'FFF5u, 0x20},
         {0xFFFF'FFF0u, 0x1'0000'0010u, 0x1'0000'0010u, 0x1'0000'0020u}},
        {"from zero", {0, 0, 7}, {0, 0, 7}},
    };
    for (const auto& c : cases) {
        TickCountExtender extender;
        ASSERT_EQ(c.readings.size(), c.counts.size()) << c.name;
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            EXPECT_EQ(extender.extend(c.readings[i]), c.counts[i]) << c.name << ", reading " << i;
        }
    }
}

// Threads that read the shared count in turn, each with its own delay, may
// hand in their readings out of order: each still sees the count only grow,
// and the wrap is counted once.
TEST(TickCountExtender, ThreadsSeeOneCountThatOnlyGrows) {
    TickCountExtender extender;
    constexpr std::uint32_t start = 0xFFF0'0000u;
    constexpr std::uint32_t steps = 0x20'0000u;
    std::vector<std::thread> threads;
    std::vector<int> grew(4, 1);  // not vector<bool>: each thread writes its own element
    for (std::size_t t = 0; t < grew.size(); ++t) {
        threads.emplace_back([&extender, &grew, t] {
            std::uint64_t previous = 0;
            for (std::uint32_t step = 0; step < steps; step += 64) {
                // A little behind the others, by a different amount each.
                const std::uint32_t reading = start + step - static_cast<std::uint32_t>(t) * 1000u;
                const std::uint64_t count = extender.extend(reading);
                if (count < previous) grew[t] = 0;
                previous = count;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t t = 0; t < grew.size(); ++t) EXPECT_EQ(grew[t], 1) << "thread " << t;
    EXPECT_EQ(extender.extend(start + steps), 0x1'0000'0000u + static_cast<std::uint32_t>(start + steps));
}

// Where the system has GetTickCount64, the count is the system's.
TEST(TickCount, IsTheSystemsWhereItHasOne) {
    using Function = ULONGLONG(WINAPI*)();
    const FARPROC address = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64");
    if (!address) GTEST_SKIP() << "a system without GetTickCount64 (Windows XP)";
    const auto system = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    const std::uint64_t before = system();
    const std::uint64_t ours = platform::win32::tickCount64();
    const std::uint64_t after = system();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
}

}  // namespace
