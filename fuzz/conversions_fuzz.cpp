// Every data file's conversion over any records: the converted file holds a
// record of the new length for each old one, converting a block at a time
// gives exactly the files of converting one record at a time (data file,
// memo texts, memo index, and the boxes on the way, each answered Ignorar),
// and every memo number in a converted record leads to that record's own
// free text, no text saved twice or for no record.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "conversion/cls_atualiza.hpp"
#include "conversion/conversion_driver.hpp"
#include "conversion/conversion_pass.hpp"
#include "conversion/memo_store.hpp"
#include "conversion/record_bytes.hpp"
#include "fuzz_check.hpp"
#include "support/scripted_platform.hpp"

using fuzzing::require;
using platform::Answer;
using platform::Buttons;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::string kFolder = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kFolder};

class NoProgress : public renovex::ProgressReport {
public:
    void setLabel(const std::string&) override {}
    void updtStatus(float) override {}
};

// The operator who goes on past every failure.
Answer goOn(const platform::MessageBox& box) {
    switch (box.buttons) {
    case Buttons::AbortRetryIgnore: return Answer::Ignore;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

struct DataFile {
    std::string base;
    std::size_t oldLength;
    std::size_t newLength;
    bool singleRecord;
    const renovex::PassDefinition* pass;  // none: the cash file
};

std::vector<DataFile> dataFiles() {
    std::vector<DataFile> files;
    for (const renovex::PassDefinition& pass : renovex::conversionPasses()) {
        files.push_back({pass.baseName, pass.oldLength, pass.newLength, pass.shape == renovex::PassShape::SingleRecord, &pass});
    }
    files.push_back({"Caixa", renovex::ClsAtualiza::kOldCashLength, renovex::ClsAtualiza::kNewCashLength, false, nullptr});
    return files;
}

// Where the new layouts keep the number of the memo a record's free text
// moved to.
const std::map<std::string, std::size_t> kMemoNumberAt = {
    {"DadosCli", 231}, {"DadosDep", 233}, {"DadosFit", 72}, {"DadosFrn", 254}, {"DadosLoc", 286}};

// Where the old layouts keep that free text (bytes from the record's
// start, width), and whether its NULs are read as spaces first.
struct FreeText {
    std::size_t offset;
    std::size_t width;
    bool nulsAsSpaces;
};
const std::map<std::string, FreeText> kFreeTextAt = {{"DadosCli", {221, 50, true}},
                                                     {"DadosDep", {223, 50, true}},
                                                     {"DadosFit", {61, 40, true}},
                                                     {"DadosFrn", {204, 50, true}},
                                                     {"DadosLoc", {286, 40, false}}};

// The text an old record's free text is saved as: without its outer spaces.
std::string savedText(const Bytes& old, std::size_t recordStart, const FreeText& field) {
    const auto first = old.begin() + static_cast<std::ptrdiff_t>(recordStart + field.offset);
    std::string text(first, first + static_cast<std::ptrdiff_t>(field.width));
    if (field.nulsAsSpaces) std::replace(text.begin(), text.end(), '\0', ' ');
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

struct Converted {
    Bytes data;
    Bytes texts;
    Bytes index;
    std::vector<std::string> boxes;
    friend bool operator==(const Converted&, const Converted&) = default;
};

Converted convert(const DataFile& file, const Bytes& old, bool oneRecordAtATime) {
    testsupport::ScriptedPlatform scripted;
    if (oneRecordAtATime) scripted.refuseBlockReads();
    scripted.answerWith(goOn);
    scripted.makeFolder(kFolder);
    scripted.writeFile(kFolder + "\\RegMemos.lpd", {});
    scripted.writeFile(kFolder + "\\Memos.lpd", {});
    const std::string dataPath = kFolder + "\\" + file.base + "." + (file.base == "Lumitape" ? "ini" : "lpd");
    scripted.writeFile(dataPath, old);

    platform::Platform& platform = scripted.platform();
    NoProgress progress;
    renovex::RunRecord record(platform);
    if (file.pass != nullptr) {
        renovex::TextCleaner cleaner(platform.dialogs);
        renovex::MemoStore memos(platform.files, platform.dialogs, kInstallation);
        renovex::PassServices services{platform, progress, cleaner, memos, record};
        renovex::PassBuffers buffers;
        renovex::converteArquivo(services, kInstallation, *file.pass, buffers);
    } else {
        renovex::ClsAtualiza cash(platform, progress, kInstallation);
        cash.atualizaCaixa(record);
    }
    require(scripted.exists(kFolder + "\\" + file.base + ".ant"), "the original was not kept as the backup");
    require(scripted.readFile(kFolder + "\\" + file.base + ".ant") == old, "the backup is not the original");
    return {scripted.readFile(dataPath), scripted.readFile(kFolder + "\\Memos.lpd"),
            scripted.readFile(kFolder + "\\RegMemos.lpd"), scripted.transcriptOf("box")};
}

// Index entries follow one another through the texts, each text trimmed
// and not empty; the records name them in order, each once, and each
// number leads to the record's own free text, exactly.
void memoNumbersLeadToTheirTexts(const DataFile& file, const Bytes& old, const Converted& converted) {
    require(converted.index.size() % 8 == 0, "the memo index is not whole records");
    const std::size_t entries = converted.index.size() / 8;
    std::vector<std::string> texts;
    std::int64_t next = 1;
    for (std::size_t k = 0; k < entries; ++k) {
        const std::int32_t start = renovex::fields::readInt32(converted.index, k * 8);
        const std::int32_t length = renovex::fields::readInt32(converted.index, k * 8 + 4);
        require(start == next && length > 0, "a memo's index entry does not follow the one before");
        const auto first = converted.texts.begin() + start - 1;
        require(*first != ' ' && *(first + length - 1) != ' ', "a memo text keeps its outer spaces");
        texts.emplace_back(first, first + length);
        next += length;
    }
    require(next - 1 == static_cast<std::int64_t>(converted.texts.size()), "the memo texts hold more than indexed");

    const auto at = kMemoNumberAt.find(file.base);
    if (at == kMemoNumberAt.end()) {
        require(entries == 0, "a file without free texts saved memos");
        return;
    }
    const FreeText& field = kFreeTextAt.at(file.base);
    // After a failure answered Ignorar a record keeps what the record before
    // left in the fields it did not reach, its memo number among them, as
    // the store's program always did: its number then leads to an earlier
    // record's text, and no longer each text to one record.
    const bool ignoredFailures = !converted.boxes.empty();
    std::vector<std::string> textsSoFar;
    std::int32_t expected = 1;
    const std::size_t records = converted.data.size() / file.newLength;
    for (std::size_t n = 0; n < records; ++n) {
        const std::string own = savedText(old, n * file.oldLength, field);
        textsSoFar.push_back(own);
        const std::int32_t number = renovex::fields::readInt32(converted.data, n * file.newLength + at->second);
        if (number == 0) {
            require(ignoredFailures || own.empty(), "a record's free text was not saved");
            continue;
        }
        require(number >= 1 && static_cast<std::size_t>(number) <= entries, "a memo number beyond the index");
        const std::string& text = texts[static_cast<std::size_t>(number - 1)];
        if (ignoredFailures) {
            require(std::find(textsSoFar.begin(), textsSoFar.end(), text) != textsSoFar.end(),
                    "a memo number leads to no text of this record or one before");
            continue;
        }
        require(number == expected, "a record's memo number is not the next memo saved");
        require(text == own, "a memo number leads to another text than its record's");
        ++expected;
    }
    if (!ignoredFailures) require(static_cast<std::size_t>(expected - 1) == entries, "a memo was saved that no record names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<DataFile> files = dataFiles();
    if (size == 0) return 0;
    const DataFile& file = files[data[0] % files.size()];
    // Whole records, at least one.
    Bytes old(data + 1, data + size);
    old.resize(std::max<std::size_t>(1, old.size() / file.oldLength) * file.oldLength, 0);

    const Converted byBlocks = convert(file, old, false);
    const std::size_t records = file.singleRecord ? 1 : old.size() / file.oldLength;
    require(byBlocks.data.size() == records * file.newLength, "the converted file is not a new record for each old one");
    memoNumbersLeadToTheirTexts(file, old, byBlocks);
    require(convert(file, old, true) == byBlocks, "converting by blocks differs from one record at a time");
    return 0;
}
