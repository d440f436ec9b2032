// Tapes, seals and distributors.
#include <cstddef>

#include "field_content.hpp"
#include "sample_records.hpp"
#include "sample_words.hpp"

namespace sample {

namespace {
// Each length is where the record's last field ends: 221 + 2 = 223 for tapes, 29 + 2 = 31 for
// seals, 204 + 50 = 254 for distributors. RecordWriter throws std::logic_error for a field that
// would pass it.
constexpr std::size_t kTapeLength = 223;
constexpr std::size_t kSealLength = 31;
constexpr std::size_t kDistributorLength = 254;
}  // namespace

// All values come from one stream, so a draw that is added, removed or moved changes the values
// drawn after it, in this record and the following ones. Zero records give an empty image.
FileImage tapeFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kTapeLength);
        usualText(r, rng, 0, 25, tapeTitle(rng));
        // genre is handed over as a function, and optionalText calls it only when the field is to
        // be filled; the title above is made in any case.
        optionalText(r, rng, 25, 25, genre);
        r.int16(50, rng.between(1, 12));          // seal
        usualText(r, rng, 52, 5, tapeVersion(rng));
        r.int16(57, rng.between(1, 40));          // distributor
        r.int16(59, rng.between(1, 4));           // copies
        freeText(r, rng, 61, 40, tapeRemark);
        // Room for ten 2-byte numbers, from 103 up to the minutes at 123. With countA = 3 the
        // numbers go to 103, 105 and 107, and the rest keeps the zeros the record began with.
        const std::int32_t countA = rng.between(0, 10);
        r.int16(101, countA);
        for (std::int32_t i = 0; i < countA; ++i) r.int16(103 + 2 * static_cast<std::size_t>(i), rng.between(1, 9999));
        r.int16(123, rng.between(70, 180));       // minutes
        r.int32(125, rng.between(0, 9999));       // rentals so far: fits 16 bits
        r.int16(129, rng.between(1980, 2001));    // year
        // The bound is in cents: 600 gives prices from 0.00 to 6.00.
        r.single(131, amount(rng, 600));          // rental price
        r.int16(135, rng.between(0, 1));
        r.int32(137, dateNumber(rng, 1990, 2001));  // bought on
        r.single(141, amount(rng, 12000));        // cost
        r.int32(145, dateNumber(rng, 1995, 2001));  // last rented on
        r.int16(149, rng.between(0, 3));
        r.int16(151, rng.between(0, 1));
        r.single(153, amount(rng, 20000));        // income
        r.int16(157, rng.between(0, 18));         // age rating
        r.int32(159, rng.between(0, 500));
        r.int32(163, rng.between(0, 500));
        r.int16(167, rng.between(0, 7));
        r.int16(169, rng.between(0, 1));
        // One count serves three parallel lists with room for five entries each. The fifth (i = 4)
        // goes to 181, 191 and 209, and its 4-byte amount ends at 213, where the next field
        // begins.
        const std::int32_t countB = rng.between(0, 5);
        r.int16(171, countB);
        for (std::int32_t i = 0; i < countB; ++i) {
            const auto at = static_cast<std::size_t>(i);
            r.int16(173 + 2 * at, rng.between(1, 999));
            r.int16(183 + 2 * at, rng.between(1, 31));
            r.single(193 + 4 * at, amount(rng, 600));
        }
        r.int16(213, rng.between(0, 9));
        r.int32(215, rng.between(0, 99999));
        r.int16(219, rng.between(0, 99));
        r.int16(221, rng.between(0, 99));
    }
    return file;
}

FileImage sealFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kSealLength);
        usualText(r, rng, 0, 25, sealName(rng));
        // Steps of 0.50 from 1.00 to 6.00: a draw of 5 gives 2.50. Halves are exact in a float.
        r.single(25, static_cast<float>(rng.between(2, 12)) / 2.0f);  // price
        r.int16(29, rng.between(1, 7));                               // days
    }
    return file;
}

FileImage distributorFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kDistributorLength);
        usualText(r, rng, 0, 20, distributorName(rng));
        usualText(r, rng, 20, 20, streetAddress(rng));
        optionalText(r, rng, 40, 20, neighbourhood);
        optionalText(r, rng, 60, 40, contactName);
        // Stored as a number, so a code that starts with 0 loses that digit: 01234567 becomes
        // 1234567.
        r.int32(100, rng.between(1000000, 19999999));  // postal code
        usualText(r, rng, 104, 20, city(rng));
        optionalText(r, rng, 124, 15, phoneNumber);
        optionalText(r, rng, 139, 25, contactName);
        optionalText(r, rng, 164, 15, phoneNumber);
        optionalText(r, rng, 179, 25, identityNumber);
        freeText(r, rng, 204, 50, distributorRemark);
    }
    return file;
}

}  // namespace sample
