// The whole sequence over a generated previous-version installation: every
// data file converted with its backup, the memo store holding every free
// text in the order of the passes, the cash file and the date stamp.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>

#include "common/update_files.hpp"
#include "driver/update_sequence.hpp"
#include "sample/sample_installation.hpp"
#include "sequence_fixture.hpp"

namespace {

using platform::Answer;
using testsupport::Bytes;
using testsupport::int16At;
using testsupport::int32At;
using testsupport::recordOf;
using testsupport::SequenceFixture;

// Where the old record holds the free text that moves to the memo store,
// and whether its NULs are cleaned to spaces, written out here for the files
// this test knows; a converted file it does not know is held to the memo
// numbering only.
struct FreeText {
    std::size_t offset;
    std::size_t width;
    bool cleaned;
};
// The DadosFit.lpd entry gives the same place, 40 bytes at offset 61, as the tape converter's own
// test.
const std::map<std::string, FreeText> kFreeTexts = {
    {"DadosCli.lpd", {221, 50, true}}, {"DadosDep.lpd", {223, 50, true}}, {"DadosFit.lpd", {61, 40, true}},
    {"DadosFrn.lpd", {204, 50, true}}, {"DadosLoc.lpd", {286, 40, false}},
};

// Rounds to the nearest count instead of cutting off, with halves going to the even number: for
// 20-byte records, 69 bytes count as 3 and 50 bytes as 2.
std::size_t recordsIn(std::size_t bytes, std::size_t length) {
    return static_cast<std::size_t>(std::nearbyint(static_cast<double>(bytes) / static_cast<double>(length)));
}

// NULs must become spaces before the trimming, or those at the ends would stay. Where they are not
// cleaned, a text made only of NULs is not blank and counts as a memo. Only spaces are trimmed.
std::string trimmedFreeText(const Bytes& oldRecord, const FreeText& layout) {
    std::string text = testsupport::textAt(oldRecord, layout.offset, layout.width);
    if (layout.cleaned) std::replace(text.begin(), text.end(), '\0', ' ');
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reinterprets the four bytes as a single without converting the number; the cast to unsigned
// keeps the bits of a negative value.
float singleAt(const Bytes& record, std::size_t offset) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(int32At(record, offset)));
}

// Fields compared as raw bytes must match bit for bit, whatever type they hold. The range must lie
// inside the record.
Bytes slice(const Bytes& record, std::size_t offset, std::size_t width) {
    return Bytes(record.begin() + static_cast<std::ptrdiff_t>(offset),
                 record.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

TEST(GeneratedInstallation, WholeSequenceConvertsEveryFileAndFillsTheMemoStore) {
    SequenceFixture fixture;
    const auto files = sample::makeInstallation(20261212, 63);
    sample::writeInstallation(fixture.scripted.hostPath(SequenceFixture::kFolder), files, true);
    // Reads the generated bytes in memory, because the run replaces the files in the folder. An
    // unknown name throws, so that it cannot pass for an empty file.
    auto original = [&](const std::string& name) {
        for (const auto& f : files) {
            if (f.name == name) return Bytes(f.bytes.begin(), f.bytes.end());
        }
        throw std::runtime_error("no generated " + name);
    };
    for (Answer a : {Answer::Ok, Answer::Yes, Answer::Ok}) fixture.scripted.answer(a);

    ASSERT_EQ(renovex::runUpdateSequence(fixture.scripted.platform()), renovex::RunEnd::Completed);
    EXPECT_EQ(fixture.scripted.transcriptOf("box").size(), 3u);  // no failure on the way

    // Memo numbers follow the order the files are converted in.
    const Bytes storedTexts = fixture.file("Memos.lpd");
    const Bytes storedIndex = fixture.file("RegMemos.lpd");
    std::string memoTexts;
    Bytes memoIndex;
    // Runs on across all the files: the first memo of one file follows the last memo of the file
    // before it.
    std::int32_t nextMemo = 1;
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        if (file.convert == nullptr) continue;  // the cash file, below
        const std::string dataName = file.name;
        SCOPED_TRACE(dataName);
        const Bytes before = original(dataName);
        EXPECT_EQ(fixture.file(file.backup()), before);
        EXPECT_FALSE(fixture.scripted.exists(fixture.path(file.temporary())));
        const Bytes after = fixture.file(dataName);
        // A single-record pass writes one record however many the old file holds; the others write
        // as many as the old size rounds to.
        const std::size_t records =
            file.records == renovex::RecordsIn::One ? 1 : recordsIn(before.size(), file.oldLength);
        ASSERT_GT(records, 0u);
        ASSERT_EQ(after.size(), records * file.newLength);
        if (file.freeTextWidth == 0) continue;
        const auto known = kFreeTexts.find(dataName);
        for (std::size_t n = 1; n <= records; ++n) {
            const std::int32_t memo = int32At(recordOf(after, file.newLength, n), file.memoNumberOffset);
            std::string text;
            if (known != kFreeTexts.end()) {
                text = trimmedFreeText(recordOf(before, file.oldLength, n), known->second);
            } else if (memo > 0 && static_cast<std::size_t>(memo) * 8 <= storedIndex.size()) {
                const Bytes entry = recordOf(storedIndex, 8, static_cast<std::size_t>(memo));
                const auto start = static_cast<std::size_t>(int32At(entry, 0));
                text = testsupport::textAt(storedTexts, start - 1, static_cast<std::size_t>(int32At(entry, 4)));
            }
            if (text.empty()) {
                EXPECT_EQ(memo, 0) << "record " << n;
                continue;
            }
            EXPECT_EQ(memo, nextMemo) << "record " << n;
            // Each index entry is the text's start, counted from 1, and its length, 4 bytes each.
            // The start must be taken before the text is appended: if the first text has 29
            // characters, its entry is 1 and 29, and the second starts at 30.
            Bytes entry(8);
            testsupport::putInt32(entry, 0, static_cast<std::int32_t>(memoTexts.size() + 1));
            testsupport::putInt32(entry, 4, static_cast<std::int32_t>(text.size()));
            memoIndex.insert(memoIndex.end(), entry.begin(), entry.end());
            memoTexts += text;
            ++nextMemo;
        }
    }
    EXPECT_GT(nextMemo, 100);  // the generated texts reach every memo pass
    // Comparing both files whole also catches a gap between texts, a text saved twice or an entry
    // left over.
    EXPECT_EQ(fixture.file("Memos.lpd"), testsupport::bytesOf(memoTexts));
    EXPECT_EQ(fixture.file("RegMemos.lpd"), memoIndex);

    // Seals: each new record knows its number and carries the cleaned text.
    const Bytes oldSeals = original("FitaSelo.lpd");
    const Bytes newSeals = fixture.file("FitaSelo.lpd");
    for (std::size_t n = 1; n <= newSeals.size() / 397; ++n) {
        const Bytes seal = recordOf(newSeals, 397, n);
        EXPECT_EQ(int16At(seal, 0), static_cast<std::int16_t>(n));
        // Unlike the memo texts, the seal's text is not trimmed: all 25 characters move from
        // offset 0 to offset 2, behind the record number.
        std::string text = testsupport::textAt(recordOf(oldSeals, 31, n), 0, 25);
        std::replace(text.begin(), text.end(), '\0', ' ');
        EXPECT_EQ(testsupport::textAt(seal, 2, 25), text);
    }

    // Cash: record 1 by its own rule, the others adding A and B.
    const Bytes oldCash = original("Caixa.lpd");
    const Bytes newCash = fixture.file("Caixa.lpd");
    EXPECT_EQ(fixture.file("Caixa.ant"), oldCash);
    const std::size_t cashRecords = recordsIn(oldCash.size(), 20);
    ASSERT_EQ(newCash.size(), cashRecords * 14);
    const Bytes first = recordOf(oldCash, 20, 1);
    const Bytes firstNew = recordOf(newCash, 14, 1);
    // In record 1 the first number is set to 0 instead of copied, the values at 4 and 8 change
    // places, and old bytes 16 to 19 are not carried over.
    EXPECT_EQ(int16At(firstNew, 0), 0);
    EXPECT_EQ(slice(firstNew, 2, 4), slice(first, 8, 4));
    EXPECT_EQ(slice(firstNew, 6, 4), slice(first, 4, 4));
    EXPECT_EQ(slice(firstNew, 10, 4), slice(first, 12, 4));
    for (std::size_t n = 2; n <= cashRecords; ++n) {
        const Bytes oldRecord = recordOf(oldCash, 20, n);
        const Bytes newRecord = recordOf(newCash, 14, n);
        EXPECT_EQ(slice(newRecord, 0, 2), slice(oldRecord, 0, 2));
        // The two old singles become one, so 10.5 and 4.25 give 14.75. The comparison allows no
        // tolerance.
        EXPECT_EQ(singleAt(newRecord, 2), singleAt(oldRecord, 4) + singleAt(oldRecord, 8)) << "cash " << n;
        EXPECT_EQ(slice(newRecord, 6, 4), slice(oldRecord, 12, 4));
        EXPECT_EQ(slice(newRecord, 10, 4), slice(oldRecord, 16, 4));
    }

    // The whole content is compared, so a file longer than these six bytes fails too.
    for (const char* name : {"PosLivCx.lpd", "PosLivFt.lpd", "PosFtDev.lpd"}) {
        EXPECT_EQ(fixture.file(name), (Bytes{0x41, 0xC8, 0x4C, 0x00, 0x00, 0x00})) << name;
    }
    EXPECT_TRUE(fixture.scripted.openFiles().empty());
}

}  // namespace
