/*
 * Drives update runs over a generated store on a scripted platform and judges what they leave
 * behind. An UpdateRun writes the store, answers the message boxes and notes those that report
 * failures, while reference() performs one uninterrupted run whose files, record and call log the
 * others are measured against. Where bytes may differ, comparison goes by meaning: a memo number
 * is followed to its text, and the memo store is checked apart for sharing and leftovers. The
 * answers set at construction throw on an unplanned box, so replyToFailures or withoutFaults must
 * come before update() when such boxes are to be noted.
 */
#include "resume/update_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/update_files.hpp"
#include "support/scripted_platform.hpp"
#include "support/update_vocabulary.hpp"

namespace resumetest {

using platform::Answer;
using platform::Buttons;
using renovex::RunEnd;
using testsupport::SequenceFixture;

// Gives the bytes as generated, untouched by any run. An unknown name throws, so a misspelt one
// cannot pass as an empty original.
Bytes originalOf(const std::string& name) {
    for (const auto& f : installation()) {
        if (f.name == name) return Bytes(f.bytes.begin(), f.bytes.end());
    }
    throw std::runtime_error("no generated " + name);
}

namespace {

constexpr const char* kMemoTexts = "Memos.lpd";
constexpr const char* kMemoIndex = "RegMemos.lpd";
// An index entry is two 32-bit numbers: the text's start at byte 0 and its length at byte 4.
constexpr std::size_t kIndexRecordLength = 8;

// Reads the lowest byte first: 2C 01 00 00 gives 300. The value is built unsigned so that shifting
// into the top bit is well defined. Nothing checks the range here: the caller must know that
// offset + 4 lies within the bytes.
std::int32_t int32At(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// Null tells differencesByMemoText to compare the file byte by byte. The pointer leads into the
// static list of memoFields(), so it stays valid.
const MemoField* memoFieldOf(const std::string& name) {
    for (const MemoField& field : memoFields()) {
        if (name == field.file) return &field;
    }
    return nullptr;
}

// What a memo number leads to, as a text to compare and show.
std::string memoText(const FolderBytes& files, std::int32_t number) {
    // Zero is answered before the store is looked up, so records without a memo agree even when a
    // folder has no memo store.
    if (number == 0) return "(no memo)";
    const auto index = files.find(kMemoIndex);
    const auto texts = files.find(kMemoTexts);
    const std::string which = "memo " + std::to_string(number);
    if (index == files.end() || texts == files.end()) return "(" + which + " without a memo store)";
    // Numbers count from 1 and entry n ends at byte n * 8, so an index of 24 bytes admits memo 3
    // (24) and refuses memo 4 (32). The sign is tested before the cast, which would turn a
    // negative number into a huge one.
    if (number < 0 || static_cast<std::size_t>(number) * kIndexRecordLength > index->second.size()) {
        return "(" + which + " not in " + kMemoIndex + ")";
    }
    const std::size_t entry = static_cast<std::size_t>(number - 1) * kIndexRecordLength;
    const std::int32_t start = int32At(index->second, entry);  // 1-based
    const std::int32_t length = int32At(index->second, entry + 4);
    // A start of 11 with length 5 needs bytes 10 to 14, so the texts must hold at least 15. A
    // length of 0 is accepted and reads as an empty text.
    if (start < 1 || length < 0 ||
        static_cast<std::size_t>(start) - 1 + static_cast<std::size_t>(length) > texts->second.size()) {
        return "(" + which + " outside " + kMemoTexts + ")";
    }
    const auto first = texts->second.begin() + (start - 1);
    // The quotes keep a memo whose own text is "(no memo)" from comparing equal to the
    // parenthesised answers above.
    return "\"" + std::string(first, first + length) + "\"";
}

// The first record whose bytes (its memo number aside) or memo text differ,
// described; empty when none does.
std::string recordDifference(const MemoField& field, const FolderBytes& found, const FolderBytes& expected) {
    // at() throws when either folder lacks the file; differencesByMemoText calls this only for
    // names found in both.
    const Bytes& mine = found.at(field.file);
    const Bytes& theirs = expected.at(field.file);
    // Equal sizes in whole records let the loop below read both files at the same offsets without
    // running past either end.
    if (mine.size() != theirs.size() || mine.size() % field.recordLength != 0) return "(length)";
    for (std::size_t start = 0; start < mine.size(); start += field.recordLength) {
        const std::size_t number = start / field.recordLength + 1;
        const std::size_t memo = start + field.offset;
        // The two comparisons go round the four bytes of the memo number: in a record of 100 bytes
        // with the number at 60, they cover bytes 0 to 59 and 64 to 99.
        const bool sameBytes = std::equal(mine.begin() + static_cast<std::ptrdiff_t>(start),
                                          mine.begin() + static_cast<std::ptrdiff_t>(memo),
                                          theirs.begin() + static_cast<std::ptrdiff_t>(start)) &&
                               std::equal(mine.begin() + static_cast<std::ptrdiff_t>(memo + 4),
                                          mine.begin() + static_cast<std::ptrdiff_t>(start + field.recordLength),
                                          theirs.begin() + static_cast<std::ptrdiff_t>(memo + 4));
        if (!sameBytes) return "(record " + std::to_string(number) + ")";
        // Each number is looked up in its own folder's store, so memo 7 here and memo 4 there
        // agree when both lead to the same text.
        const std::string text = memoText(found, int32At(mine, memo));
        const std::string wanted = memoText(expected, int32At(theirs, memo));
        if (text != wanted) return "(record " + std::to_string(number) + ": " + text + " for " + wanted + ")";
    }
    return {};
}

// The numbers each converted file's records hold, in record order (0 left out).
std::map<std::string, std::vector<std::int32_t>> memoNumbersIn(const FolderBytes& files) {
    std::map<std::string, std::vector<std::int32_t>> numbers;
    for (const MemoField& field : memoFields()) {
        const auto file = files.find(field.file);
        if (file == files.end()) continue;
        // The list is created even if no number follows, so a file without memos has an empty list
        // while an absent file has no key. memoStoreDifference passes over absent files by that.
        auto& held = numbers[field.file];
        // The bound leaves out an incomplete record at the end, which could not be read whole.
        for (std::size_t start = 0; start + field.recordLength <= file->second.size(); start += field.recordLength) {
            const std::int32_t number = int32At(file->second, start + field.offset);
            if (number != 0) held.push_back(number);
        }
    }
    return numbers;
}

// The texts' bytes of the store's entry n (1-based), clipped to the store.
std::pair<std::size_t, std::size_t> entrySpan(const Bytes& index, const Bytes& texts, std::size_t n) {
    // The caller must have checked that n is within the index. The result is a zero-based span
    // whose end is not included; an unusable or empty entry gives {0, 0}.
    const std::int32_t start = int32At(index, (n - 1) * kIndexRecordLength);
    const std::int32_t length = int32At(index, (n - 1) * kIndexRecordLength + 4);
    if (start < 1 || length <= 0) return {0, 0};
    // Clipping keeps the caller's loop inside its counters: start 11 and length 5 in texts of 12
    // bytes give {10, 12}, and a start past the end gives an empty span.
    const std::size_t first = std::min(static_cast<std::size_t>(start) - 1, texts.size());
    return {first, std::min(first + static_cast<std::size_t>(length), texts.size())};
}

}  // namespace

// Returns the first problem met, or an empty string. Sharing is refused outright, while entries
// and text bytes that no record leads to are counted and held against an allowance.
std::string memoStoreDifference(const FolderBytes& found, const FolderBytes& expected) {
    const auto index = found.find(kMemoIndex);
    const auto texts = found.find(kMemoTexts);
    if (index == found.end() || texts == found.end()) return {};  // missing: named by the caller
    // An index of 20 bytes, for example, would be two entries and half of a third.
    if (index->second.size() % kIndexRecordLength != 0) return "(a torn entry)";
    const auto numbers = memoNumbersIn(found);

    // No number held twice, no text led to twice.
    std::vector<int> leadsTo(index->second.size() / kIndexRecordLength + 1, 0);
    // One counter for each byte of the texts. The counters above have one slot more than there are
    // entries, so that a memo number indexes them directly; slot 0 stays unused.
    std::vector<int> textUse(texts->second.size(), 0);
    for (const auto& [file, held] : numbers) {
        for (std::int32_t number : held) {
            if (number < 1 || static_cast<std::size_t>(number) >= leadsTo.size()) continue;  // named per record
            if (++leadsTo[static_cast<std::size_t>(number)] == 2) return "(memo " + std::to_string(number) + " twice)";
            const auto [first, end] = entrySpan(index->second, texts->second, static_cast<std::size_t>(number));
            // Counting byte by byte also catches partial overlaps: spans {0, 10} and {8, 12} meet
            // at byte 8, reported as text at 9.
            for (std::size_t at = first; at < end; ++at) {
                if (++textUse[at] == 2) return "(text at " + std::to_string(at + 1) + " led to twice)";
            }
        }
    }

    // What no record leads to: only what the first attempts of the passes
    // done again (the files whose memos moved: other numbers, or other
    // places in the store) can have left.
    const auto wanted = memoNumbersIn(expected);
    // Lists where each number's text lies, in record order. Both store files must be present,
    // since at() throws otherwise; a number outside the index takes an empty span, which keeps the
    // lists aligned with the numbers.
    const auto placesOf = [](const FolderBytes& files, const std::vector<std::int32_t>& held) {
        std::vector<std::pair<std::size_t, std::size_t>> places;
        const Bytes& storeIndex = files.at(kMemoIndex);
        const Bytes& storeTexts = files.at(kMemoTexts);
        for (std::int32_t number : held) {
            const bool inIndex = number >= 1 && static_cast<std::size_t>(number) * kIndexRecordLength <= storeIndex.size();
            places.push_back(inIndex ? entrySpan(storeIndex, storeTexts, static_cast<std::size_t>(number))
                                     : std::pair<std::size_t, std::size_t>{0, 0});
        }
        return places;
    };
    std::size_t allowedEntries = 0;
    std::size_t allowedBytes = 0;
    for (const MemoField& field : memoFields()) {
        const auto held = numbers.find(field.file);
        const auto want = wanted.find(field.file);
        if (held == numbers.end() || want == wanted.end()) continue;
        // A file whose numbers and places match the reference earns no allowance, so if every file
        // matches, a single stray entry or byte is reported. The two presence checks must come
        // before placesOf, which would throw on a missing store.
        if (held->second == want->second && expected.count(kMemoIndex) != 0 && expected.count(kMemoTexts) != 0 &&
            placesOf(found, held->second) == placesOf(expected, want->second)) {
            continue;
        }
        // Allows one stray entry and one stray text of full width per record: 12 records with a
        // 50-byte text allow 12 entries and 600 bytes.
        const std::size_t records = found.at(field.file).size() / field.recordLength;
        allowedEntries += records;
        allowedBytes += records * field.textWidth;
    }
    // Counting starts after the unused slot 0, which would otherwise add one false orphan.
    const auto orphanEntries = static_cast<std::size_t>(std::count(leadsTo.begin() + 1, leadsTo.end(), 0));
    const auto orphanBytes = static_cast<std::size_t>(std::count(textUse.begin(), textUse.end(), 0));
    if (orphanEntries > allowedEntries) {
        return "(" + std::to_string(orphanEntries) + " entries no record leads to, at most " +
               std::to_string(allowedEntries) + " left by the passes done again)";
    }
    if (orphanBytes > allowedBytes) {
        return "(" + std::to_string(orphanBytes) + " text bytes no record leads to, at most " +
               std::to_string(allowedBytes) + " left by the passes done again)";
    }
    return {};
}

// Built once from the conversion table, with the record length after conversion. Files whose free
// text width is 0 are left out, and so are compared byte by byte.
const std::vector<MemoField>& memoFields() {
    static const std::vector<MemoField> fields = [] {
        std::vector<MemoField> all;
        for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
            if (file.freeTextWidth > 0) all.push_back({file.name, file.newLength, file.memoNumberOffset, file.freeTextWidth});
        }
        return all;
    }();
    return fields;
}

// An empty result means the folders agree. The first loop names extra and differing files and the
// second the missing ones, including a missing half of the memo store, for which
// memoStoreDifference returns nothing.
std::string differencesByMemoText(const FolderBytes& found, const FolderBytes& expected) {
    std::string names;
    for (const auto& [name, bytes] : found) {
        if (expected.count(name) == 0) {
            names += name + " ";
        } else if (name == kMemoTexts) {
            continue;  // with the index, below
        } else if (name == kMemoIndex) {
            const std::string difference = memoStoreDifference(found, expected);
            if (!difference.empty()) names += "Memos " + difference + " ";
        } else if (const MemoField* field = memoFieldOf(name)) {
            const std::string difference = recordDifference(*field, found, expected);
            if (!difference.empty()) names += name + " " + difference + " ";
        } else if (expected.at(name) != bytes) {
            names += name + " ";
        }
    }
    for (const auto& [name, bytes] : expected) {
        if (found.count(name) == 0) names += "(missing " + name + ") ";
    }
    return names;
}

// The file's own name comes first, then the name its original is set aside under.
const std::vector<std::pair<std::string, std::string>>& kOriginals = testsupport::originalsAndBackups();

void expectEveryOriginalOnTheDisk(const FolderBytes& files) {
    for (const auto& [name, backup] : kOriginals) {
        const Bytes original = originalOf(name);
        // Either place will do, because a cut can fall before or after the original is set aside.
        // The bytes are compared too, since the file's own name may already hold new content.
        const bool kept = (files.count(name) != 0 && files.at(name) == original) ||
                          (files.count(backup) != 0 && files.at(backup) == original);
        EXPECT_TRUE(kept) << name << " is neither itself nor " << backup;
    }
}

namespace {

// The boxes of a run that goes as planned, and the operator's answer.
std::optional<Answer> plannedAnswer(const platform::MessageBox& box) {
    // Boxes are recognised by a fragment of their text. Having no answer here is what marks a box
    // as a failure's for UpdateRun::answer, so a new planned box must be added to this list or it
    // will be noted as a failure.
    const std::string& text = box.text;
    if (text.find("ÚNICA VEZ") != std::string::npos) return Answer::Ok;
    if (text.find("já está instalada") != std::string::npos) return Answer::Yes;
    if (text.find("A atualização anterior") != std::string::npos) return Answer::Yes;
    if (text.find("inicie sempre") != std::string::npos) return Answer::Yes;
    if (text.find("Atualização terminada") != std::string::npos) return Answer::Ok;
    // The end of a run with parts missing: running again finishes them.
    if (text.find("A atualização NÃO foi concluída") != std::string::npos) return Answer::Ok;
    // Cut after the run recorded its end: the update had completed.
    if (text.find("já foi atualizado") != std::string::npos) return Answer::Ok;
    return std::nullopt;
}

// A box that keeps coming back would otherwise hold the case forever.
constexpr std::size_t kMostFailureBoxes = 400;

}  // namespace

Answer asAnOperatorWould(const platform::MessageBox& box) {
    if (const std::optional<Answer> answer = plannedAnswer(box)) return *answer;
    throw std::runtime_error("unexpected box: " + box.text);
}

const char* replyName(Reply reply) {
    // There is no default case, so a compiler that warns about unhandled enumerators will point
    // here when Reply gains one.
    switch (reply) {
    case Reply::Anular: return "Anular";
    case Reply::Ignorar: return "Ignorar";
    case Reply::Repetir: return "Repetir";
    }
    return "?";
}

// Fits the wanted reply to the buttons the box has: Ignorar becomes Ignore where that is offered,
// Ok on a box with Ok alone, and Cancel on the record's box.
std::optional<Answer> replyTo(const platform::MessageBox& box, Reply reply) {
    if (box.buttons == Buttons::AbortRetryIgnore) {
        switch (reply) {
        case Reply::Anular: return Answer::Abort;
        case Reply::Ignorar: return Answer::Ignore;
        case Reply::Repetir: return Answer::Retry;
        }
    }
    if (box.buttons == Buttons::Ok) return Answer::Ok;
    // Questions are no failure's box.
    if (box.buttons == Buttons::OkCancel || box.buttons == Buttons::YesNo || box.buttons == Buttons::YesNoCancel) {
        // No answer makes the caller throw, so a question missing from the planned boxes stops the
        // test instead of being answered by chance.
        return std::nullopt;
    }
    // Any other set is the record's Retry and Cancel: there is no way past a
    // line that cannot be written.
    return reply == Reply::Repetir ? Answer::Retry : Answer::Cancel;
}

// Each UpdateRun starts from the same generated files, written into the folder that the scripted
// platform presents.
UpdateRun::UpdateRun() {
    sample::writeInstallation(fixture.scripted.hostPath(SequenceFixture::kFolder), installation(), true);
    fixture.scripted.answerWith(asAnOperatorWould);
}

// Can be called again on the same object: the next run finds the folder as the last one left it,
// which is how the tests resume a cut update.
RunEnd UpdateRun::update() {
    try {
        return renovex::runUpdateSequence(fixture.scripted.platform());
    } catch (const testsupport::SimulatedCrash&) {
        // With power cuts modelled, a crash must be settled before another run reads the folder:
        // either the power goes as well, or only the process died. The crash is then thrown on,
        // for the test to see.
        if (fixture.scripted.modelsPowerCuts()) {
            if (crashCutsThePower) {
                fixture.scripted.cutPower();
            } else {
                fixture.scripted.surviveCrash();
            }
        }
        throw;
    }
}

// Planned boxes are answered first and never noted, so failureBoxes holds only the rest. The box
// is noted before the limit is tested, so the 401st is on the list when the throw comes.
Answer UpdateRun::answer(const platform::MessageBox& box, Reply reply, std::optional<int> spaceAfter) {
    if (const std::optional<Answer> planned = plannedAnswer(box)) {
        return *planned;
    }
    const std::optional<Answer> given = replyTo(box, reply);
    if (!given) throw std::runtime_error("unexpected box: " + box.text);
    failureBoxes.push_back(testsupport::boxLine(box, *given));
    // Set at the first failure box only; later boxes leave it alone.
    if (!callsAtFirstBox) callsAtFirstBox = fixture.scripted.callLog().size();
    if (liftOnceShown_) fixture.scripted.clearFailures();
    if (failureBoxes.size() > kMostFailureBoxes) throw std::runtime_error("failure boxes without end: " + box.text);
    // Only Retry answers are counted, and only when spaceAfter is given. With spaceAfter 2 the
    // first two retries meet the failure again and the third clears it; with 0 the first one does.
    if (*given == Answer::Retry && spaceAfter && retries_++ >= *spaceAfter) fixture.scripted.clearFailures();
    return *given;
}

// The count restarts, so spaceAfter is measured from this call. The handler keeps a pointer to
// this object, which must therefore stay in place while runs use it.
void UpdateRun::replyToFailures(Reply reply, std::optional<int> spaceAfter) {
    retries_ = 0;
    fixture.scripted.answerWith(
        [this, reply, spaceAfter](const platform::MessageBox& box) { return answer(box, reply, spaceAfter); });
}

// A failure box is still noted and answered with Ignorar, so the caller can report it through
// boxesSince.
void UpdateRun::withoutFaults() {
    fixture.scripted.clearFailures();
    fixture.scripted.answerWith(
        [this](const platform::MessageBox& box) { return answer(box, Reply::Ignorar, std::nullopt); });
}

FolderBytes UpdateRun::files() const { return filesIn(fixture.scripted.hostPath(SequenceFixture::kFolder)); }

std::string UpdateRun::record() const {
    // Tested first so that messages built after an early cut have something to print.
    if (!fixture.scripted.exists(fixture.path("Renovex.log"))) return "(no record)";
    const Bytes bytes = fixture.file("Renovex.log");
    return std::string(bytes.begin(), bytes.end());
}

// No value means that the registry holds none. The bytes are taken whole, so a terminator stored
// with the text would make it differ from "1.2.1".
std::optional<std::string> UpdateRun::version() const {
    auto value = fixture.scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão");
    if (!value) return std::nullopt;
    return std::string(value->bytes.begin(), value->bytes.end());
}

// Pass the size failureBoxes had before a run to get that run's boxes. Only neighbours are folded:
// A, A, B, A becomes A (2 times), B, A.
std::string UpdateRun::boxesSince(std::size_t from) const {
    std::string boxes;
    for (std::size_t i = from; i < failureBoxes.size();) {
        std::size_t same = 1;
        while (i + same < failureBoxes.size() && failureBoxes[i + same] == failureBoxes[i]) ++same;
        boxes += failureBoxes[i] + (same > 1 ? " (" + std::to_string(same) + " times)" : "") + "\n";
        i += same;
    }
    return boxes;
}

// Checks one direction only: a run that claims Completed must match the reference, and any other
// end passes unexamined.
void expectCompletedOnlyAsUninterrupted(const UpdateRun& run, RunEnd end) {
    if (end != RunEnd::Completed) return;
    EXPECT_EQ(differencesByMemoText(run.files(), reference().files), "") << "ended Completed\n" << run.record();
    EXPECT_EQ(run.version(), "1.2.1") << "ended Completed";
}

RunEnd endOfTheRunAfter(RunEnd previous) {
    return previous == RunEnd::Completed ? RunEnd::AlreadyUpdated : RunEnd::Completed;
}

void expectAFaultlessRunEndsAsAnUninterruptedOne(UpdateRun& run, RunEnd expected) {
    SCOPED_TRACE("the run without faults");
    run.withoutFaults();
    // Taken before the run, so boxes noted in earlier runs on the same object are not held against
    // this one.
    const std::size_t boxesBefore = run.failureBoxes.size();
    const RunEnd end = run.update();
    EXPECT_EQ(end, expected) << "the run without faults\n" << run.record();
    EXPECT_EQ(run.boxesSince(boxesBefore), "") << "failure boxes in the run without faults";
    const FolderBytes files = run.files();
    expectEveryOriginalOnTheDisk(files);
    EXPECT_EQ(differencesByMemoText(files, reference().files), "") << run.record();
    EXPECT_EQ(run.version(), "1.2.1");
    // A failed ASSERT leaves this function, which keeps at() below from throwing on a missing
    // file.
    ASSERT_EQ(files.count("Lumitape110.bin"), 1u);
    const Bytes& kept = files.at("Lumitape110.bin");
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of two
    // programs.
    EXPECT_TRUE(kept == originalOf("Lumitape.exe"))
        << "Lumitape110.bin holds " << (kept == run.fixture.newProgram ? "the new program" : "no program of ours")
        << ", not the previous one";
    EXPECT_TRUE(run.fixture.scripted.openFiles().empty());
}

// Adds up call.count, since one log entry can stand for several calls. An entry counts once even
// if several of its subjects match, as with the two paths of a rename; an empty pathContains
// accepts any subject.
std::size_t Reference::count(std::string_view operation, std::string_view pathContains) const {
    std::size_t total = 0;
    for (const testsupport::LoggedCall& call : calls) {
        if (call.operation != operation) continue;
        const bool matches = pathContains.empty() ||
                             std::any_of(call.subjects.begin(), call.subjects.end(), [&](const std::string& subject) {
                                 return testsupport::containsIgnoringCase(subject, pathContains);
                             });
        if (matches) total += call.count;
    }
    return total;
}

// Gives the place, from 1, of the last log entry of this operation on the record before the
// closing box: with 31 such entries before it, the result is 31. Entries after the box are not
// counted.
std::size_t Reference::endOfTheRecord(std::string_view operation) const {
    std::size_t last = 0;
    std::size_t seen = 0;
    for (const testsupport::LoggedCall& call : calls) {
        if (call.operation == "showMessage" && call.subjects.front().find("Atualização terminada") != std::string::npos) {
            break;
        }
        if (call.operation == operation && nameOf(call.subjects.front()) == "Renovex.log") last = ++seen;
    }
    if (last == 0) throw std::runtime_error("the uninterrupted run wrote no end on its record");
    return last;
}

// Made on first use and shared by the whole process; twoCuts() already needs it to build its
// cases. If the run throws, nothing is kept and the next call tries again. The call log must be
// switched on before update().
const Reference& reference() {
    static const Reference made = [] {
        UpdateRun run;
        run.fixture.scripted.keepCallLog();
        if (run.update() != RunEnd::Completed) throw std::runtime_error("the reference run did not complete");
        return Reference{run.files(), run.record(), run.fixture.scripted.callLog()};
    }();
    return made;
}

// The same patterns pick changes from the log and set the crashes, so the nth change means the
// same in both. A write counts only on the record; adding a pattern can renumber the changes after
// it.
const std::vector<testsupport::CallPattern>& changes() {
    static const std::vector<testsupport::CallPattern> all = {
        {"rename", ""},        {"remove", ""},    {"copy", ""},      {"copyFrom", ""},
        {"truncate", ""},      {"setValue", ""},  {"deleteValue", ""},
        {"save", ""},          {"deleteSetting", ""}, {"syncShell", ""},
        {"fCreateShellLink", ""}, {"removeShellLink", ""}, {"write", "Renovex.log"},
    };
    return all;
}

bool isChange(const testsupport::LoggedCall& call) {
    return std::any_of(changes().begin(), changes().end(), [&](const testsupport::CallPattern& pattern) {
        if (pattern.operation != call.operation) return false;
        return pattern.pathContains.empty() ||
               std::any_of(call.subjects.begin(), call.subjects.end(), [&](const std::string& subject) {
                   return testsupport::containsIgnoringCase(subject, pattern.pathContains);
               });
    });
}

// Splits at the last backslash; a path without one comes back whole, and one that ends in a
// backslash gives an empty name.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Test names may hold only letters, digits and underscores, so Renovex.log becomes Renovex_log.
// Different texts can end up alike, which is why twoCuts() adds numbers. The cast matters: isalnum
// is undefined for negative char values, as accented bytes can be.
std::string caseName(std::string_view text) {
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::string endName(RunEnd end) {
    switch (end) {
    case RunEnd::Completed: return "Completed";
    case RunEnd::AlreadyUpdated: return "AlreadyUpdated";
    case RunEnd::Incomplete: return "Incomplete";
    case RunEnd::Stopped: return "Stopped";
    case RunEnd::NothingDone: return "NothingDone";
    case RunEnd::Refused: return "Refused";
    case RunEnd::HeldElsewhere: return "HeldElsewhere";
    }
    return "?";
}

}  // namespace resumetest

// Defined in the namespace of RunEnd because GoogleTest finds PrintTo through the argument's type;
// failed comparisons then show the end's name.
void renovex::PrintTo(RunEnd end, std::ostream* out) {
    *out << resumetest::endName(end);
}
