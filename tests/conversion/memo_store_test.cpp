/*
 * Drives a MemoStore against scripted files and compares the bytes it leaves behind. One file
 * holds the texts back to back, the other an 8-byte record per text with its start, counted from
 * 1, and its length; the number handed back for a text is the position of its record. Most checks
 * go through MemoFixture, built anew for each scenario so that numbering and scripted failures do
 * not carry over. The last tests cover a batch: beginAhead, the saves, then writeAhead and
 * endAhead, or abandonAhead to drop them.
 */
#include <gtest/gtest.h>

#include "conversion/memo_store.hpp"
#include "support/record_fixture.hpp"
#include "support/scripted_platform.hpp"

namespace {

using platform::Answer;
using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::ScriptedPlatform;

const std::string kFolder = "C:\\Loja";
const renovex::InstallationFolder kInstallation{kFolder};

// The member order matters: memos is initialised from the platform of scripted, so scripted has to
// be constructed first. The constructor body then puts both files in place, empty, before a test
// saves anything.
struct MemoFixture {
    ScriptedPlatform scripted;
    renovex::MemoStore memos{scripted.platform().files, scripted.platform().dialogs, kInstallation};

    MemoFixture() {
        scripted.writeFile(kFolder + "\\RegMemos.lpd", {});
        scripted.writeFile(kFolder + "\\Memos.lpd", {});
    }

    // Takes the text by value because salvaMemo trims its argument in place. The number starts at
    // 0, so a save that assigns none returns 0.
    std::int32_t save(std::string text) {
        std::int32_t number = 0;
        memos.salvaMemo(number, text);
        return number;
    }
    Bytes index() const { return scripted.readFile(kFolder + "\\RegMemos.lpd"); }
    Bytes texts() const { return scripted.readFile(kFolder + "\\Memos.lpd"); }
};

// Start is counted from 1, not 0: a first text of 22 bytes is (1, 22) and the next one begins at
// 23.
Bytes indexRecord(std::int32_t start, std::int32_t length) {
    Bytes record(8);
    testsupport::putInt32(record, 0, start);
    testsupport::putInt32(record, 4, length);
    return record;
}

TEST(MemoStore, NumbersTextsInOrderAndTrimsOnlySpaces) {
    MemoFixture fixture;
    // The explicit length is needed: built from the bare literal, the string would end at the
    // leading NUL and be empty.
    const std::string withNuls("\0a b\0", 5);  // NULs are not spaces: they stay
    EXPECT_EQ(fixture.save("  Cliente antigo da loja  " + std::string(24, ' ')), 1);
    EXPECT_EQ(fixture.save("Devedor"), 2);
    EXPECT_EQ(fixture.save(withNuls), 3);
    Bytes expectedIndex;
    // The starts follow from the trimmed lengths, 1 + 22 = 23 and 23 + 7 = 30, so the spaces cut
    // off take no room in the text file.
    for (const Bytes& r : {indexRecord(1, 22), indexRecord(23, 7), indexRecord(30, 5)}) {
        expectedIndex.insert(expectedIndex.end(), r.begin(), r.end());
    }
    EXPECT_EQ(fixture.index(), expectedIndex);
    EXPECT_EQ(fixture.texts(), bytesOf("Cliente antigo da lojaDevedor" + withNuls));
}

TEST(MemoStore, BlankTextTouchesNothing) {
    MemoFixture fixture;
    for (const std::string& blank : {std::string(), std::string(50, ' ')}) {
        std::string text = blank;
        std::int32_t number = 0;
        // Called directly rather than through save, which would hide the trimmed text that is
        // checked below.
        fixture.memos.salvaMemo(number, text);
        EXPECT_EQ(number, 0);
        EXPECT_EQ(text, "");
    }
    EXPECT_TRUE(fixture.index().empty());
    EXPECT_TRUE(fixture.texts().empty());
    // Not even an open is on record, so a blank text is recognised before either file is needed.
    EXPECT_TRUE(fixture.scripted.transcriptOf("file").empty());
}

TEST(MemoStore, TrimmedTextIsHandedBack) {
    MemoFixture fixture;
    std::string text = "  " + std::string(18, 'x') + std::string(30, ' ');
    std::int32_t number = 0;
    fixture.memos.salvaMemo(number, text);
    EXPECT_EQ(text, std::string(18, 'x'));
    EXPECT_EQ(fixture.index(), indexRecord(1, 18));
    EXPECT_EQ(fixture.texts().size(), 18u);
}

TEST(MemoStore, IndexOfTwelveBytesGivesNumberTwo) {
    MemoFixture fixture;
    fixture.scripted.writeFile(kFolder + "\\RegMemos.lpd", Bytes(12, 0xAB));
    EXPECT_EQ(fixture.save("texto"), 2);  // 12 / 8 + 1 = 2.5, half to even
    Bytes index = fixture.index();
    ASSERT_EQ(index.size(), 16u);
    // Record 2 begins at byte 8, so it replaces the last 4 of the 12 bytes and ends the file at
    // 16. The text file was still empty, hence start 1.
    EXPECT_EQ(Bytes(index.begin() + 8, index.end()), indexRecord(1, 5));
}

TEST(MemoStore, FailedSaveIsReportedAndLeavesNoNumber) {
    const std::string box = testsupport::boxLine({"Arquivo não encontrado", std::nullopt, platform::Buttons::Ok,
                                                  platform::Icon::Exclamation, platform::DefaultButton::First},
                                                 Answer::Ok);
    MemoFixture missingIndex;
    missingIndex.scripted.platform().files.remove(kFolder + "\\RegMemos.lpd");
    // The answer has to be queued before the save, because the error box appears while the save is
    // running.
    missingIndex.scripted.answer(Answer::Ok);
    EXPECT_EQ(missingIndex.save("texto"), 0);
    EXPECT_EQ(missingIndex.scripted.transcriptOf("box"), (std::vector<std::string>{box}));

    // The number was worked out, but the index record was never written.
    MemoFixture failedIndexWrite;
    failedIndexWrite.scripted.failOn("write", "RegMemos", 1, false, platform::Failure(platform::ErrorNumber::DiskFull));
    failedIndexWrite.scripted.answer(Answer::Ok);
    EXPECT_EQ(failedIndexWrite.save("texto"), 0);
    // The failure leaves no file open, so the next save has to open both again.
    EXPECT_TRUE(failedIndexWrite.scripted.openFiles().empty());
    // The next save does not reuse a number a record could point at.
    EXPECT_EQ(failedIndexWrite.save("outro"), 1);
    EXPECT_TRUE(failedIndexWrite.scripted.allAnswersUsed());
}

TEST(MemoStore, KeepsBothFilesOpenFromTheFirstSaveOn) {
    MemoFixture fixture;
    for (const char* text : {"um", "dois", "tres", "quatro"}) fixture.save(text);
    EXPECT_EQ(fixture.scripted.transcriptOf("file"),
              (std::vector<std::string>{"file: open C:\\Loja\\Memos.lpd (bytes)",
                                        "file: open C:\\Loja\\RegMemos.lpd (8)"}));
    EXPECT_EQ(fixture.scripted.calls("fileLength"), 1u);
    // The lengths it knows and puts on the disk are those of the files.
    const renovex::MemoStore::Lengths lengths = fixture.memos.lengths();
    // The texts add up to 2 + 4 + 4 + 6 = 16 bytes, and four records of 8 bytes make 32.
    EXPECT_EQ(lengths.texts, 16);
    EXPECT_EQ(lengths.index, 32);
    fixture.memos.flushToDisk();
    // The leading backslash tells this file from RegMemos.lpd, whose name ends in the same
    // letters.
    EXPECT_EQ(fixture.scripted.calls("flush", "\\Memos.lpd"), 1u);
    EXPECT_EQ(fixture.scripted.calls("flush", "RegMemos.lpd"), 1u);
    EXPECT_EQ(fixture.scripted.calls("fileLength"), 1u);
    EXPECT_EQ(fixture.scripted.transcriptOf("file").size(), 2u);
    EXPECT_EQ(fixture.texts(), bytesOf("umdoistresquatro"));
}

// Every open file closed behind the store's back (as before an error box
// of the update) is opened again when next needed.
TEST(MemoStore, WorksOnAfterEveryFileIsClosed) {
    MemoFixture fixture;
    EXPECT_EQ(fixture.save("primeiro"), 1);
    fixture.scripted.platform().files.closeAll();
    EXPECT_EQ(fixture.save("segundo"), 2);
    fixture.scripted.platform().files.closeAll();
    // Two records of 8 bytes. Asking for the lengths has to work with the files closed too, not
    // just saving and flushing.
    EXPECT_EQ(fixture.memos.lengths().index, 16);
    fixture.scripted.platform().files.closeAll();
    fixture.memos.flushToDisk();
    EXPECT_EQ(fixture.texts(), bytesOf("primeirosegundo"));
    Bytes expectedIndex = indexRecord(1, 8);
    const Bytes second = indexRecord(9, 7);
    expectedIndex.insert(expectedIndex.end(), second.begin(), second.end());
    EXPECT_EQ(fixture.index(), expectedIndex);
    EXPECT_TRUE(fixture.scripted.transcriptOf("box").empty());
}

TEST(MemoStore, CutBackWhileOpenHandsTheNumbersOutAgain) {
    MemoFixture fixture;
    fixture.save("antes");
    // This mark stands at 5 text bytes and 8 index bytes. Cutting back to it drops records 2 and
    // 3, so the next save gets number 2 again and its text starts at 6.
    const renovex::MemoStore::Lengths before = fixture.memos.lengths();
    fixture.save("cortado");
    fixture.save("tambem cortado");
    fixture.memos.truncateTo(before);
    EXPECT_EQ(fixture.save("depois"), 2);
    EXPECT_EQ(fixture.texts(), bytesOf("antesdepois"));
    Bytes expectedIndex = indexRecord(1, 5);
    const Bytes second = indexRecord(6, 6);
    expectedIndex.insert(expectedIndex.end(), second.begin(), second.end());
    EXPECT_EQ(fixture.index(), expectedIndex);
}

// Saves kept while records are converted ahead reach the files as saves one
// at a time would have put them; abandoned, they leave no trace.
TEST(MemoStore, SavesKeptAheadAreWrittenAtOnceOrLeaveNoTrace) {
    // The reference result, saved without a batch. The blank text is in the list to show that it
    // uses up no number: "dois" is 2 and "tres" is 3 either way.
    MemoFixture oneAtATime;
    oneAtATime.save("um");
    for (const char* text : {"  dois", "", "tres  "}) oneAtATime.save(text);

    MemoFixture written;
    written.save("um");
    written.memos.beginAhead();
    // Numbers are handed out at once although the files have not changed yet, so they must count
    // the kept saves as well as the records already in the index.
    EXPECT_EQ(written.save("  dois"), 2);
    EXPECT_EQ(written.save(""), 0);
    EXPECT_EQ(written.save("tres  "), 3);
    EXPECT_EQ(written.texts(), bytesOf("um"));  // nothing written yet
    written.memos.writeAhead();
    written.memos.endAhead();
    EXPECT_EQ(written.texts(), oneAtATime.texts());
    EXPECT_EQ(written.index(), oneAtATime.index());
    EXPECT_EQ(written.save("quatro"), 4);

    MemoFixture abandoned;
    abandoned.save("um");
    abandoned.memos.beginAhead();
    abandoned.save("dois");
    abandoned.memos.abandonAhead();
    EXPECT_EQ(abandoned.texts(), bytesOf("um"));
    EXPECT_EQ(abandoned.index(), indexRecord(1, 2));
    // Number 2 had gone to the abandoned "dois"; it is free again because no record was written
    // for it.
    EXPECT_EQ(abandoned.save("dois de novo"), 2);
}

TEST(MemoStore, AbandonedAfterAFailedWriteCutsBackWhatWasWritten) {
    MemoFixture fixture;
    fixture.save("um");
    // The first index record written from now on: the one of "dois".
    fixture.scripted.failOn("write", "RegMemos", 1, false, platform::Failure(platform::ErrorNumber::DiskFull));
    fixture.memos.beginAhead();
    fixture.save("dois");
    fixture.save("tres");
    // A single save turns a failed write into a box and number 0. Here the failure reaches the
    // caller, who then has to call abandonAhead to undo the part already written.
    EXPECT_THROW(fixture.memos.writeAhead(), platform::Failure);
    EXPECT_EQ(fixture.texts(), bytesOf("umdoistres"));  // the texts went first
    fixture.memos.abandonAhead();
    // The text file is cut from 10 bytes back to the 2 it had when the batch began; the index had
    // not grown, so only the text file needs a truncate.
    EXPECT_EQ(fixture.texts(), bytesOf("um"));
    EXPECT_EQ(fixture.index(), indexRecord(1, 2));
    EXPECT_EQ(fixture.scripted.transcriptOf("file").back(), "file: truncate C:\\Loja\\Memos.lpd to 2");

    // Saved again one at a time, the same write fails, as it always did.
    fixture.scripted.answer(Answer::Ok);
    EXPECT_EQ(fixture.save("dois"), 0);
    EXPECT_EQ(fixture.save("tres"), 2);
    // The text of the failed save stays in the file at bytes 3 to 6 with no record pointing at it.
    // That is why "tres" starts at 7 although it gets number 2.
    EXPECT_EQ(fixture.texts(), bytesOf("umdoistres"));
    Bytes expectedIndex = indexRecord(1, 2);
    const Bytes second = indexRecord(7, 4);
    expectedIndex.insert(expectedIndex.end(), second.begin(), second.end());
    EXPECT_EQ(fixture.index(), expectedIndex);
}

}  // namespace
