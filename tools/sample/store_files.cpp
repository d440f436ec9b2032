// The store's own record, the settings record and the cash file.
#include <cstddef>

#include "field_content.hpp"
#include "sample_records.hpp"
#include "sample_words.hpp"

namespace sample {

namespace {
// Each length is where the last field of its record ends: 286 + 40 = 326 here, 1134 + 2 = 1136 for
// the settings and 16 + 4 = 20 for cash.
constexpr std::size_t kStoreLength = 326;
constexpr std::size_t kSettingsLength = 1136;
constexpr std::size_t kCashLength = 20;

// Kept as UTF-8 and converted with codePage when written, so the accents take one byte each in the
// field.
const std::vector<std::string> kPaymentForms = {"Dinheiro", "Cheque", "Cheque pré-datado", "Cartão", "Vale",
                                                "Convênio", "Crediário"};
const std::vector<std::string> kShortLabels = {"Diária", "Semanal", "Multa", "Taxa", "Sócio", "Avulso", "Promoção"};
}  // namespace

// The fields adjoin without gaps, each offset being the previous offset plus its width, so a
// changed width moves every later field. usualText receives finished text, whose draws are already
// made before the call, while optionalText and freeText receive the function that makes it.
FileImage storeFile(SplitMix64& rng) {
    FileImage file(kStoreLength, 0);
    RecordWriter r(file, 0, kStoreLength);
    usualText(r, rng, 0, 25, codePage("Locadora ") + firstName(rng) + codePage(" Vídeo"));
    usualText(r, rng, 25, 25, personName(rng));
    usualText(r, rng, 50, 30, streetAddress(rng));
    usualText(r, rng, 80, 20, neighbourhood(rng));
    usualText(r, rng, 100, 20, city(rng));
    optionalText(r, rng, 120, 40, contactName);
    r.int32(160, rng.between(1000000, 19999999));
    optionalText(r, rng, 164, 20, phoneNumber);
    optionalText(r, rng, 184, 15, phoneNumber);
    optionalText(r, rng, 199, 25, identityNumber);
    usualText(r, rng, 224, 12, digitText(rng, 5) + "-" + digitText(rng, 3));
    optionalText(r, rng, 236, 25, contactName);
    optionalText(r, rng, 261, 25, profession);
    freeText(r, rng, 286, 40, storeRemark);
    return file;
}

FileImage settingsFile(SplitMix64& rng) {
    FileImage file(kSettingsLength, 0);
    RecordWriter r(file, 0, kSettingsLength);
    r.int16(0, rng.between(1, 3));
    r.int16(2, rng.between(0, 1));
    for (std::size_t list = 0; list < 3; ++list) {
        // Three lists of ten 16-bit numbers. The last one, list 2 and i 9, is at 4 + 40 + 18 = 62
        // and ends at 64, where the raw block begins.
        for (std::size_t i = 0; i < 10; ++i) r.int16(4 + 20 * list + 2 * i, rng.between(1, 500));
    }
    // The block the new version starts again: whatever the old one kept there.
    for (std::size_t at = 64; at < 194; ++at) r.raw(at, static_cast<std::uint8_t>(rng.below(256)));
    r.int16(194, rng.between(0, 25));
    // The 25 slots of 20 bytes run from 196 to 696, right up to the 32-bit number that follows.
    for (std::size_t i = 0; i < 25; ++i) optionalText(r, rng, 196 + 20 * i, 20, genre);
    r.int32(696, rng.between(0, 100000));
    const std::int32_t count = rng.between(0, 10);
    r.int16(700, count);
    // Three parallel arrays with room for ten entries, starting at 702, 952 and 1052. Entry 2 has
    // its name at 752, its label at 972 and its number at 1056. A count above 10 would run each
    // array into the next; slots from count onwards are not written here.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        usualText(r, rng, 702 + 25 * i, 25, codePage(rng.pick(kPaymentForms)));
        usualText(r, rng, 952 + 10 * i, 10, codePage(rng.pick(kShortLabels)));
        r.int16(1052 + 2 * i, rng.between(0, 100));
    }
    for (std::size_t at = 1072; at < 1080; at += 2) r.int16(at, rng.between(0, 99));
    // Four groups of seven numbers; the last is at 1080 + 42 + 12 = 1134 and fills the record's
    // final two bytes.
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t i = 0; i < 7; ++i) r.int16(1080 + 14 * group + 2 * i, rng.between(0, 999));
    }
    return file;
}

// The image starts empty and grows by one record a turn, so 0 records give an empty file. Every
// value is drawn on its own: the days are in no order and the balance does not follow from the
// other amounts.
FileImage cashFile(SplitMix64& rng, std::int32_t records) {
    FileImage file;
    for (std::int32_t n = 1; n <= records; ++n) {
        RecordWriter r(file, kCashLength);
        r.int16(0, rng.between(1, 31));   // day of the month
        r.int16(2, rng.between(0, 9));    // kind of entry
        r.single(4, amount(rng, 30000));  // rentals
        r.single(8, amount(rng, 5000));   // fines
        r.single(12, amount(rng, 10000)); // expenses
        r.single(16, amount(rng, 200000));  // balance
    }
    return file;
}

}  // namespace sample
