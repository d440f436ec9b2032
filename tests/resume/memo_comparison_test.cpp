// The comparison the resume suites end with: memo numbers count by the text
// they lead to, every other byte as it stands. Tried on the uninterrupted
// run's own files, changed the ways a redone pass or a fault would change them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "resume/update_run.hpp"
#include "support/test_names.hpp"

namespace {

using namespace resumetest;

constexpr std::size_t kEntry = 8;

std::int32_t int32At(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(value);
}

void putInt32(Bytes& bytes, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The store written again with its memos in the opposite order, and every
// record's number following its text: what a pass redone after later ones
// can leave.
void reverseTheMemoStore(FolderBytes& files) {
    const Bytes& index = files.at("RegMemos.lpd");
    const Bytes& texts = files.at("Memos.lpd");
    const auto count = static_cast<std::int32_t>(index.size() / kEntry);
    Bytes newTexts;
    Bytes newIndex(index.size());
    std::map<std::int32_t, std::int32_t> renumbered;
    for (std::int32_t number = count; number >= 1; --number) {
        const std::size_t entry = static_cast<std::size_t>(number - 1) * kEntry;
        const auto start = static_cast<std::size_t>(int32At(index, entry));
        const auto length = static_cast<std::size_t>(int32At(index, entry + 4));
        const std::int32_t given = count - number + 1;
        const std::size_t newEntry = static_cast<std::size_t>(given - 1) * kEntry;
        putInt32(newIndex, newEntry, static_cast<std::int32_t>(newTexts.size() + 1));
        putInt32(newIndex, newEntry + 4, static_cast<std::int32_t>(length));
        newTexts.insert(newTexts.end(), texts.begin() + static_cast<std::ptrdiff_t>(start - 1),
                        texts.begin() + static_cast<std::ptrdiff_t>(start - 1 + length));
        renumbered[number] = given;
    }
    files["Memos.lpd"] = newTexts;
    files["RegMemos.lpd"] = newIndex;
    for (const MemoField& field : memoFields()) {
        Bytes& records = files.at(field.file);
        for (std::size_t at = field.offset; at + 4 <= records.size(); at += field.recordLength) {
            const std::int32_t number = int32At(records, at);
            if (number != 0) putInt32(records, at, renumbered.at(number));
        }
    }
}

// The first record of the file that has a memo: where its number sits.
std::size_t firstMemoNumberIn(const FolderBytes& files, const MemoField& field) {
    const Bytes& records = files.at(field.file);
    for (std::size_t at = field.offset; at + 4 <= records.size(); at += field.recordLength) {
        if (int32At(records, at) != 0) return at;
    }
    throw std::runtime_error(std::string("no memo in ") + field.file);
}

TEST(MemoComparison, NumbersThatLeadToTheSameTextsAreNoDifference) {
    FolderBytes files = reference().files;
    reverseTheMemoStore(files);
    for (const MemoField& field : memoFields()) {
        EXPECT_NE(files.at(field.file), reference().files.at(field.file)) << field.file << " has no memo to renumber";
    }
    EXPECT_EQ(differencesByMemoText(files, reference().files), "");
}

// An entry added at the end of the store for the text at [start, start + length).
std::int32_t addEntry(FolderBytes& files, std::int32_t start, std::int32_t length) {
    Bytes& index = files.at("RegMemos.lpd");
    index.resize(index.size() + kEntry);
    putInt32(index, index.size() - kEntry, start);
    putInt32(index, index.size() - kEntry + 4, length);
    return static_cast<std::int32_t>(index.size() / kEntry);
}

// The file's memos written again at the end of the store, its records
// leading there: what a pass done again after later ones leaves, its first
// texts behind.
void redoThePassOf(FolderBytes& files, const MemoField& field) {
    Bytes& records = files.at(field.file);
    for (std::size_t at = field.offset; at + 4 <= records.size(); at += field.recordLength) {
        const std::int32_t number = int32At(records, at);
        if (number == 0) continue;
        const Bytes& index = files.at("RegMemos.lpd");
        const std::size_t entry = static_cast<std::size_t>(number - 1) * kEntry;
        const std::int32_t start = int32At(index, entry);
        const std::int32_t length = int32At(index, entry + 4);
        Bytes& texts = files.at("Memos.lpd");
        const Bytes text(texts.begin() + start - 1, texts.begin() + start - 1 + length);
        const auto newStart = static_cast<std::int32_t>(texts.size() + 1);
        texts.insert(texts.end(), text.begin(), text.end());
        putInt32(records, at, addEntry(files, newStart, length));
    }
}

TEST(MemoComparison, APassDoneAgainMayLeaveAMemoPerRecordOfItsFileAndNoMore) {
    const MemoField& dependants = memoFields()[1];
    FolderBytes files = reference().files;
    redoThePassOf(files, dependants);
    EXPECT_EQ(differencesByMemoText(files, reference().files), "");

    // Its first attempt saved at most one memo per record: filled up to
    // that, it is still no difference; one more is lost track of.
    const std::size_t records = files.at(dependants.file).size() / dependants.recordLength;
    const auto leftBehind = [&] {
        std::size_t held = 0;
        const Bytes& dependantRecords = files.at(dependants.file);
        for (std::size_t at = dependants.offset; at + 4 <= dependantRecords.size(); at += dependants.recordLength) {
            if (int32At(dependantRecords, at) != 0) ++held;
        }
        return held;  // as many as it moved
    }();
    ASSERT_LT(leftBehind, records) << "every record has a memo: nothing to fill up";
    for (std::size_t more = leftBehind; more < records; ++more) {
        files.at("Memos.lpd").push_back('x');
        addEntry(files, static_cast<std::int32_t>(files.at("Memos.lpd").size()), 1);
    }
    EXPECT_EQ(differencesByMemoText(files, reference().files), "");
    files.at("Memos.lpd").push_back('x');
    addEntry(files, static_cast<std::int32_t>(files.at("Memos.lpd").size()), 1);
    EXPECT_EQ(differencesByMemoText(files, reference().files).rfind("Memos (", 0), 0u)
        << differencesByMemoText(files, reference().files);
}

struct Change {
    std::string name;
    std::function<void(FolderBytes&)> make;
    std::string reported;  // the start of the comparison's answer
};

// A failing case is named by its name, not its bytes.
void PrintTo(const Change& c, std::ostream* out) {
    *out << c.name;
}

const MemoField& clients() { return memoFields().front(); }

std::vector<Change> alterations() {
    return {
        {"a_memo_text", [](FolderBytes& files) {
             const std::size_t at = firstMemoNumberIn(files, clients());
             const std::int32_t number = int32At(files.at("DadosCli.lpd"), at);
             const std::size_t entry = static_cast<std::size_t>(number - 1) * kEntry;
             const auto start = static_cast<std::size_t>(int32At(files.at("RegMemos.lpd"), entry));
             files.at("Memos.lpd")[start - 1] ^= 0x20;
         },
         "DadosCli.lpd (record"},
        {"a_number_leading_to_another_memo", [](FolderBytes& files) {
             const std::size_t at = firstMemoNumberIn(files, clients());
             putInt32(files.at("DadosCli.lpd"), at, int32At(files.at("DadosCli.lpd"), at) + 1);
         },
         "DadosCli.lpd (record"},
        {"a_number_beyond_the_index", [](FolderBytes& files) {
             putInt32(files.at("DadosCli.lpd"), firstMemoNumberIn(files, clients()), 100000);
         },
         "DadosCli.lpd (record"},
        {"a_memo_lost",
         [](FolderBytes& files) { putInt32(files.at("DadosCli.lpd"), firstMemoNumberIn(files, clients()), 0); },
         "DadosCli.lpd (record"},
        {"a_byte_beside_the_memo_number", [](FolderBytes& files) {
             files.at("DadosCli.lpd")[firstMemoNumberIn(files, clients()) + 4] ^= 1;
         },
         "DadosCli.lpd (record"},
        {"a_record_too_many", [](FolderBytes& files) {
             Bytes& records = files.at("DadosFrn.lpd");
             const Bytes first(records.begin(), records.begin() + 258);
             records.insert(records.end(), first.begin(), first.end());
         },
         "DadosFrn.lpd (length)"},
        {"a_file_without_memos", [](FolderBytes& files) { files.at("FitaSelo.lpd").back() ^= 1; }, "FitaSelo.lpd "},
        {"a_backup", [](FolderBytes& files) { files.at("DadosCli.ant").front() ^= 1; }, "DadosCli.ant "},
        {"the_memo_store_gone", [](FolderBytes& files) {
             files.erase("Memos.lpd");
             files.erase("RegMemos.lpd");
         },
         "DadosCli.lpd (record"},
        {"a_file_left_behind", [](FolderBytes& files) { files["DadosCli.x"] = Bytes{1}; }, "DadosCli.x "},
    };
}

class MemoComparisonFinds : public testing::TestWithParam<Change> {};

TEST_P(MemoComparisonFinds, TheChangeEvenWithTheMemosRenumbered) {
    FolderBytes files = reference().files;
    reverseTheMemoStore(files);
    GetParam().make(files);
    EXPECT_EQ(differencesByMemoText(files, reference().files).rfind(GetParam().reported, 0), 0u)
        << differencesByMemoText(files, reference().files);
}

INSTANTIATE_TEST_SUITE_P(Changes, MemoComparisonFinds, testing::ValuesIn(alterations()), testsupport::ByName());

// Changes of the store itself, its memos in the order an uninterrupted run
// gives them (no pass done again, so nothing may be left behind): named
// among the differences.
std::vector<Change> storeAlterations() {
    return {
        {"an_entry_no_record_leads_to", [](FolderBytes& files) {
             files.at("Memos.lpd").push_back('x');
             addEntry(files, static_cast<std::int32_t>(files.at("Memos.lpd").size()), 1);
         },
         "Memos (1 entries no record leads to"},
        {"a_text_without_an_entry", [](FolderBytes& files) { files.at("Memos.lpd").push_back('x'); },
         "Memos (1 text bytes no record leads to"},
        {"a_number_held_by_two_records", [](FolderBytes& files) {
             Bytes& records = files.at("DadosCli.lpd");
             const std::size_t first = firstMemoNumberIn(files, clients());
             for (std::size_t at = first + clients().recordLength; at + 4 <= records.size(); at += clients().recordLength) {
                 if (int32At(records, at) == 0) continue;
                 putInt32(records, at, int32At(records, first));
                 return;
             }
             throw std::runtime_error("DadosCli.lpd has a single memo");
         },
         "Memos (memo "},
        {"a_torn_entry", [](FolderBytes& files) { files.at("RegMemos.lpd").push_back(1); }, "Memos (a torn entry)"},
    };
}

class MemoStoreComparisonFinds : public testing::TestWithParam<Change> {};

TEST_P(MemoStoreComparisonFinds, TheChange) {
    FolderBytes files = reference().files;
    GetParam().make(files);
    EXPECT_NE(differencesByMemoText(files, reference().files).find(GetParam().reported), std::string::npos)
        << differencesByMemoText(files, reference().files);
}

INSTANTIATE_TEST_SUITE_P(Changes, MemoStoreComparisonFinds, testing::ValuesIn(storeAlterations()),
                         testsupport::ByName());

}  // namespace
