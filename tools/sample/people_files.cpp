// Clients and their dependants: the same fourteen personal fields, the
// dependants' shifted by their leading 2-byte number.
#include <cstddef>

#include "field_content.hpp"
#include "sample_records.hpp"
#include "sample_words.hpp"

namespace sample {

namespace {
// The last text ends the record in both: 355 + 20 = 375 and 343 + 20 = 363.
constexpr std::size_t kClientLength = 375;
constexpr std::size_t kDependantLength = 363;

// The last two digits are drawn like the others, not computed from them as in a real CPF, so a
// program that verifies them would refuse most of these numbers.
std::string cpf(SplitMix64& rng) {
    return digitText(rng, 3) + "." + digitText(rng, 3) + "." + digitText(rng, 3) + "-" + digitText(rng, 2);
}

// The field that takes this line holds 40 bytes and RecordWriter::text cuts the rest, so after a
// long street the flat number may lose its end.
std::string addressLine(SplitMix64& rng) {
    std::string line = streetAddress(rng);
    if (rng.percent(30)) line += codePage(" apto ") + std::to_string(rng.between(1, 120));
    return line;
}

// Old fields 1 to 14 of a client, from `base` on (0 for clients, 2 for dependants).
void personalFields(RecordWriter& r, SplitMix64& rng, std::size_t base, const std::string& name,
                    const std::function<std::string(SplitMix64&)>& lastText) {
    optionalText(r, rng, base + 0, 15, cpf);
    usualText(r, rng, base + 15, 35, name);
    optionalText(r, rng, base + 50, 12, phoneNumber);
    optionalText(r, rng, base + 62, 15, identityNumber);
    r.int32(base + 77, dateNumber(rng, 1930, 1990));
    usualText(r, rng, base + 81, 40, addressLine(rng));
    r.int32(base + 121, rng.between(1000000, 19999999));  // postal code
    optionalText(r, rng, base + 125, 20, neighbourhood);
    usualText(r, rng, base + 145, 15, city(rng));
    optionalText(r, rng, base + 160, 12, phoneNumber);
    optionalText(r, rng, base + 172, 12, phoneNumber);
    optionalText(r, rng, base + 184, 12, phoneNumber);
    optionalText(r, rng, base + 196, 25, lastText);
    // Ends at base + 271, where the callers go on with their own fields: 271 for clients, 273 for
    // dependants.
    freeText(r, rng, base + 221, 50, clientRemark);
}

// A count and the first `count` elements of a list of 2-byte numbers.
void countedList(RecordWriter& r, SplitMix64& rng, std::size_t countOffset, std::size_t listOffset,
                 std::int32_t size) {
    // Elements past the count are not written and stay zero. The size must match the room in the
    // layout: RecordWriter checks only the end of the record, so a list that is too long would run
    // into the next field unnoticed.
    const std::int32_t count = rng.between(0, size);
    r.int16(countOffset, count);
    for (std::int32_t i = 0; i < count; ++i) {
        r.int16(listOffset + 2 * static_cast<std::size_t>(i), rng.between(1, 5000));
    }
}
}  // namespace

FileImage clientFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kClientLength);
        personalFields(r, rng, 0, personName(rng), profession);
        // Drawn on its own: it need not agree with how many records of dependantFile name this
        // client.
        r.int16(271, rng.between(0, 4));      // dependants
        r.int16(273, rng.between(0, 30));
        r.int16(275, rng.between(0, 1));
        r.int32(277, dateNumber(rng, 1989, 2000));  // registered on
        r.int16(281, rng.between(0, 3));
        // Ten numbers from 285 end at 305, where the next count lies; fifteen from 307 end at 337.
        countedList(r, rng, 283, 285, 10);
        countedList(r, rng, 305, 307, 15);
        r.int32(337, rng.between(0, 2000));
        r.single(341, amount(rng, 2000));     // debt
        r.int16(345, rng.between(0, 1));
        r.int32(347, dateNumber(rng, 1995, 2001));  // last rental
        r.single(351, amount(rng, 50000));    // total rented
        optionalText(r, rng, 355, 20, contactName);
    }
    return file;
}

FileImage dependantFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kDependantLength);
        // Numbers count from 1. makeInstallation gives clients and dependants the same record
        // count, so the number falls on a client that exists; with zero records the loop does not
        // run and this empty range is not drawn from.
        r.int16(0, rng.between(1, records));  // the responsible client
        personalFields(r, rng, 2, personName(rng), profession);
        r.int16(273, rng.between(0, 30));
        r.int16(275, rng.between(0, 1));
        r.int32(277, dateNumber(rng, 1989, 2000));
        r.int16(281, rng.between(0, 3));
        usualText(r, rng, 283, 10, kinship(rng));
        // Fifteen numbers from 295 end at 325, where the next field begins.
        countedList(r, rng, 293, 295, 15);
        r.int32(325, rng.between(0, 2000));
        r.single(329, amount(rng, 2000));
        r.int16(333, rng.between(0, 1));
        r.int32(335, dateNumber(rng, 1995, 2001));
        r.single(339, amount(rng, 20000));
        optionalText(r, rng, 343, 20, firstName);
    }
    return file;
}

}  // namespace sample
