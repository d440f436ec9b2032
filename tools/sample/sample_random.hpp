#pragma once
// The generator's own random numbers (splitmix64): the same seed gives the
// same installation with every compiler and standard library.
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1 (bound > 0), by multiply and shift.
    std::uint32_t below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
    }

    // A number from low to high, both included.
    std::int32_t between(std::int32_t low, std::int32_t high) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
        return static_cast<std::int32_t>(low + static_cast<std::int64_t>(below(span)));
    }

    bool percent(std::uint32_t chance) { return below(100) < chance; }

    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items.at(below(static_cast<std::uint32_t>(items.size())));
    }

private:
    std::uint64_t state_;
};

}  // namespace sample
