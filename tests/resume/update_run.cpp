#include "resume/update_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "support/scripted_platform.hpp"

namespace resumetest {

using platform::Answer;
using platform::Buttons;
using renovex::RunEnd;
using testsupport::SequenceFixture;

const std::vector<sample::SampleFile>& installation() {
    static const auto files = sample::makeInstallation(20261213, 12);
    return files;
}

Bytes originalOf(const std::string& name) {
    for (const auto& f : installation()) {
        if (f.name == name) return Bytes(f.bytes.begin(), f.bytes.end());
    }
    throw std::runtime_error("no generated " + name);
}

namespace {

constexpr const char* kMemoTexts = "Memos.lpd";
constexpr const char* kMemoIndex = "RegMemos.lpd";
constexpr std::size_t kIndexRecordLength = 8;

std::int32_t int32At(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(value);
}

const MemoField* memoFieldOf(const std::string& name) {
    for (const MemoField& field : memoFields()) {
        if (name == field.file) return &field;
    }
    return nullptr;
}

// What a memo number leads to, as a text to compare and show.
std::string memoText(const FolderBytes& files, std::int32_t number) {
    if (number == 0) return "(no memo)";
    const auto index = files.find(kMemoIndex);
    const auto texts = files.find(kMemoTexts);
    const std::string which = "memo " + std::to_string(number);
    if (index == files.end() || texts == files.end()) return "(" + which + " without a memo store)";
    if (number < 0 || static_cast<std::size_t>(number) * kIndexRecordLength > index->second.size()) {
        return "(" + which + " not in " + kMemoIndex + ")";
    }
    const std::size_t entry = static_cast<std::size_t>(number - 1) * kIndexRecordLength;
    const std::int32_t start = int32At(index->second, entry);  // 1-based
    const std::int32_t length = int32At(index->second, entry + 4);
    if (start < 1 || length < 0 ||
        static_cast<std::size_t>(start) - 1 + static_cast<std::size_t>(length) > texts->second.size()) {
        return "(" + which + " outside " + kMemoTexts + ")";
    }
    const auto first = texts->second.begin() + (start - 1);
    return "\"" + std::string(first, first + length) + "\"";
}

// The first record whose bytes (its memo number aside) or memo text differ,
// described; empty when none does.
std::string recordDifference(const MemoField& field, const FolderBytes& found, const FolderBytes& expected) {
    const Bytes& mine = found.at(field.file);
    const Bytes& theirs = expected.at(field.file);
    if (mine.size() != theirs.size() || mine.size() % field.recordLength != 0) return "(length)";
    for (std::size_t start = 0; start < mine.size(); start += field.recordLength) {
        const std::size_t number = start / field.recordLength + 1;
        const std::size_t memo = start + field.offset;
        const bool sameBytes = std::equal(mine.begin() + static_cast<std::ptrdiff_t>(start),
                                          mine.begin() + static_cast<std::ptrdiff_t>(memo),
                                          theirs.begin() + static_cast<std::ptrdiff_t>(start)) &&
                               std::equal(mine.begin() + static_cast<std::ptrdiff_t>(memo + 4),
                                          mine.begin() + static_cast<std::ptrdiff_t>(start + field.recordLength),
                                          theirs.begin() + static_cast<std::ptrdiff_t>(memo + 4));
        if (!sameBytes) return "(record " + std::to_string(number) + ")";
        const std::string text = memoText(found, int32At(mine, memo));
        const std::string wanted = memoText(expected, int32At(theirs, memo));
        if (text != wanted) return "(record " + std::to_string(number) + ": " + text + " for " + wanted + ")";
    }
    return {};
}

}  // namespace

const std::vector<MemoField>& memoFields() {
    static const std::vector<MemoField> fields = {
        {"DadosCli.lpd", 347, 231}, {"DadosDep.lpd", 335, 233}, {"DadosFit.lpd", 212, 72},
        {"DadosFrn.lpd", 258, 254}, {"DadosLoc.lpd", 290, 286},
    };
    return fields;
}

std::string differencesByMemoText(const FolderBytes& found, const FolderBytes& expected) {
    std::string names;
    for (const auto& [name, bytes] : found) {
        if (expected.count(name) == 0) {
            names += name + " ";
        } else if (name == kMemoTexts || name == kMemoIndex) {
            continue;  // through the records that point into them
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

const std::vector<std::pair<std::string, std::string>> kOriginals = {
    {"Lumitape.ini", "Lumitape.ant"}, {"DadosCli.lpd", "DadosCli.ant"}, {"DadosDep.lpd", "DadosDep.ant"},
    {"DadosFit.lpd", "DadosFit.ant"}, {"FitaSelo.lpd", "FitaSelo.ant"}, {"DadosFrn.lpd", "DadosFrn.ant"},
    {"DadosLoc.lpd", "DadosLoc.ant"}, {"Caixa.lpd", "Caixa.ant"},     {"Lumitape.exe", "Lumitape110.bin"},
};

void expectEveryOriginalOnTheDisk(const FolderBytes& files) {
    for (const auto& [name, backup] : kOriginals) {
        const Bytes original = originalOf(name);
        const bool kept = (files.count(name) != 0 && files.at(name) == original) ||
                          (files.count(backup) != 0 && files.at(backup) == original);
        EXPECT_TRUE(kept) << name << " is neither itself nor " << backup;
    }
}

namespace {

// The boxes of a run that goes as planned, and the operator's answer.
std::optional<Answer> plannedAnswer(const platform::MessageBox& box) {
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
    switch (reply) {
    case Reply::Anular: return "Anular";
    case Reply::Ignorar: return "Ignorar";
    case Reply::Repetir: return "Repetir";
    }
    return "?";
}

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
        return std::nullopt;
    }
    // Any other set is the record's Retry and Cancel: there is no way past a
    // line that cannot be written.
    return reply == Reply::Repetir ? Answer::Retry : Answer::Cancel;
}

UpdateRun::UpdateRun() {
    sample::writeInstallation(fixture.scripted.hostPath(SequenceFixture::kFolder), installation(), true);
    fixture.scripted.answerWith(asAnOperatorWould);
}

RunEnd UpdateRun::update() {
    endShown_ = false;
    stoppedBeforeTheEnd = false;
    return renovex::runUpdateSequence(fixture.scripted.platform());
}

Answer UpdateRun::answer(const platform::MessageBox& box, Reply reply, std::optional<int> spaceAfter) {
    if (const std::optional<Answer> planned = plannedAnswer(box)) {
        if (box.text.find("Atualização terminada") != std::string::npos) endShown_ = true;
        return *planned;
    }
    const std::optional<Answer> given = replyTo(box, reply);
    if (!given) throw std::runtime_error("unexpected box: " + box.text);
    failureBoxes.push_back(testsupport::boxLine(box, *given));
    if (failureBoxes.size() > kMostFailureBoxes) throw std::runtime_error("failure boxes without end: " + box.text);
    if ((*given == Answer::Abort || *given == Answer::Cancel) && !endShown_) stoppedBeforeTheEnd = true;
    if (*given == Answer::Retry && spaceAfter && retries_++ >= *spaceAfter) fixture.scripted.clearFailures();
    return *given;
}

void UpdateRun::replyToFailures(Reply reply, std::optional<int> spaceAfter) {
    retries_ = 0;
    fixture.scripted.answerWith(
        [this, reply, spaceAfter](const platform::MessageBox& box) { return answer(box, reply, spaceAfter); });
}

void UpdateRun::withoutFaults() {
    fixture.scripted.clearFailures();
    fixture.scripted.answerWith(
        [this](const platform::MessageBox& box) { return answer(box, Reply::Ignorar, std::nullopt); });
}

FolderBytes UpdateRun::files() const { return filesIn(fixture.scripted.hostPath(SequenceFixture::kFolder)); }

std::string UpdateRun::record() const {
    if (!fixture.scripted.exists(fixture.path("Renovex.log"))) return "(no record)";
    const Bytes bytes = fixture.file("Renovex.log");
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> UpdateRun::version() const {
    auto value = fixture.scripted.registryValue(platform::kHiveLocalMachine, "SOFTWARE\\Norvel\\Lumitape", "Versão");
    if (!value) return std::nullopt;
    return std::string(value->bytes.begin(), value->bytes.end());
}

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

void expectCompletedOnlyAsUninterrupted(const UpdateRun& run, RunEnd end) {
    if (end != RunEnd::Completed) return;
    EXPECT_EQ(differencesByMemoText(run.files(), reference().files), "") << "ended Completed\n" << run.record();
    EXPECT_EQ(run.version(), "1.2.1") << "ended Completed";
}

void expectAFaultlessRunEndsAsAnUninterruptedOne(UpdateRun& run) {
    SCOPED_TRACE("the run without faults");
    run.withoutFaults();
    const std::size_t boxesBefore = run.failureBoxes.size();
    const RunEnd end = run.update();
    EXPECT_TRUE(end == RunEnd::Completed || end == RunEnd::AlreadyUpdated)
        << "the run without faults ended " << endName(end) << "\n" << run.record();
    EXPECT_EQ(run.boxesSince(boxesBefore), "") << "failure boxes in the run without faults";
    const FolderBytes files = run.files();
    expectEveryOriginalOnTheDisk(files);
    EXPECT_EQ(differencesByMemoText(files, reference().files), "") << run.record();
    EXPECT_EQ(run.version(), "1.2.1");
    ASSERT_EQ(files.count("Lumitape110.bin"), 1u);
    const Bytes& kept = files.at("Lumitape110.bin");
    EXPECT_TRUE(kept == originalOf("Lumitape.exe"))
        << "Lumitape110.bin holds " << (kept == run.fixture.newProgram ? "the new program" : "no program of ours")
        << ", not the previous one";
    EXPECT_TRUE(run.fixture.scripted.openFiles().empty());
}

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

const Reference& reference() {
    static const Reference made = [] {
        UpdateRun run;
        run.fixture.scripted.keepCallLog();
        if (run.update() != RunEnd::Completed) throw std::runtime_error("the reference run did not complete");
        return Reference{run.files(), run.record(), run.fixture.scripted.callLog()};
    }();
    return made;
}

const std::vector<testsupport::CallPattern>& changes() {
    static const std::vector<testsupport::CallPattern> all = {
        {"rename", ""},        {"remove", ""},    {"copy", ""},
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

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    case RunEnd::HeldElsewhere: return "HeldElsewhere";
    }
    return "?";
}

}  // namespace resumetest

void renovex::PrintTo(RunEnd end, std::ostream* out) {
    *out << resumetest::endName(end);
}
