#pragma once
// How the store's operators left their fields: mostly filled in, some left
// blank, some never touched by the program (NUL bytes).
#include <cstddef>
#include <functional>
#include <string>

#include "record_writer.hpp"
#include "sample_random.hpp"

namespace sample {

// A text field that is usually filled, with a NUL tail now and then.
inline void usualText(RecordWriter& record, SplitMix64& rng, std::size_t offset, std::size_t width,
                      const std::string& text) {
    record.text(offset, width, text, rng.percent(8) ? Tail::Nuls : Tail::Spaces);
}

// A text field the operator may have left empty.
inline void optionalText(RecordWriter& record, SplitMix64& rng, std::size_t offset, std::size_t width,
                         const std::function<std::string(SplitMix64&)>& make) {
    const std::uint32_t roll = rng.below(100);
    if (roll < 70) {
        usualText(record, rng, offset, width, make(rng));
    } else if (roll < 85) {
        record.text(offset, width, {}, Tail::Spaces);
    } else {
        record.text(offset, width, {}, Tail::Nuls);
    }
}

// A free text: blank, never filled, or a remark with leading spaces, a NUL
// tail or a NUL inside.
inline void freeText(RecordWriter& record, SplitMix64& rng, std::size_t offset, std::size_t width,
                     const std::function<std::string(SplitMix64&)>& remark) {
    const std::uint32_t roll = rng.below(100);
    if (roll < 25) {
        record.text(offset, width, {}, Tail::Spaces);
    } else if (roll < 40) {
        record.text(offset, width, {}, Tail::Nuls);
    } else if (roll < 50) {
        record.text(offset, width, "  " + remark(rng), Tail::Spaces);
    } else if (roll < 60) {
        record.text(offset, width, remark(rng), Tail::Nuls);
    } else if (roll < 65) {
        std::string text = remark(rng);
        const std::size_t space = text.find(' ');
        if (space != std::string::npos) text[space] = '\0';
        record.text(offset, width, text, Tail::Spaces);
    } else {
        record.text(offset, width, remark(rng), Tail::Spaces);
    }
}

// A date number ddmmyyyy between the given years.
inline std::int32_t dateNumber(SplitMix64& rng, std::int32_t firstYear, std::int32_t lastYear) {
    return rng.between(1, 28) * 1000000 + rng.between(1, 12) * 10000 + rng.between(firstYear, lastYear);
}

// An amount in reais with whole cents.
inline float amount(SplitMix64& rng, std::int32_t maxCents) {
    return static_cast<float>(rng.between(0, maxCents)) / 100.0f;
}

}  // namespace sample
