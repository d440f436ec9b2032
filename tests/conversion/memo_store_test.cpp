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

struct MemoFixture {
    ScriptedPlatform scripted;
    renovex::MemoStore memos{scripted.platform().files, scripted.platform().dialogs, kFolder};

    MemoFixture() {
        scripted.writeFile(kFolder + "\\RegMemos.lpd", {});
        scripted.writeFile(kFolder + "\\Memos.lpd", {});
    }

    std::int32_t save(std::string text) {
        std::int32_t number = 0;
        memos.salvaMemo(number, text);
        return number;
    }
    Bytes index() const { return scripted.readFile(kFolder + "\\RegMemos.lpd"); }
    Bytes texts() const { return scripted.readFile(kFolder + "\\Memos.lpd"); }
};

Bytes indexRecord(std::int32_t start, std::int32_t length) {
    Bytes record(8);
    testsupport::putInt32(record, 0, start);
    testsupport::putInt32(record, 4, length);
    return record;
}

TEST(MemoStore, NumbersTextsInOrderAndTrimsOnlySpaces) {
    MemoFixture fixture;
    const std::string withNuls("\0a b\0", 5);  // NULs are not spaces: they stay
    EXPECT_EQ(fixture.save("  Cliente antigo da loja  " + std::string(24, ' ')), 1);
    EXPECT_EQ(fixture.save("Devedor"), 2);
    EXPECT_EQ(fixture.save(withNuls), 3);
    Bytes expectedIndex;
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
        fixture.memos.salvaMemo(number, text);
        EXPECT_EQ(number, 0);
        EXPECT_EQ(text, "");
    }
    EXPECT_TRUE(fixture.index().empty());
    EXPECT_TRUE(fixture.texts().empty());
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
    EXPECT_EQ(Bytes(index.begin() + 8, index.end()), indexRecord(1, 5));
}

TEST(MemoStore, FailedSaveIsReportedAndLeavesNoNumber) {
    const std::string box = testsupport::boxLine({"Arquivo não encontrado", std::nullopt, platform::Buttons::Ok,
                                                  platform::Icon::Exclamation, platform::DefaultButton::First},
                                                 Answer::Ok);
    MemoFixture missingIndex;
    missingIndex.scripted.platform().files.remove(kFolder + "\\RegMemos.lpd");
    missingIndex.scripted.answer(Answer::Ok);
    EXPECT_EQ(missingIndex.save("texto"), 0);
    EXPECT_EQ(missingIndex.scripted.transcriptOf("box"), (std::vector<std::string>{box}));

    // The number was worked out, but the index record was never written.
    MemoFixture failedIndexWrite;
    failedIndexWrite.scripted.failOn("write", "RegMemos", 1, false, platform::Failure(platform::ErrorNumber::DiskFull));
    failedIndexWrite.scripted.answer(Answer::Ok);
    EXPECT_EQ(failedIndexWrite.save("texto"), 0);
    EXPECT_TRUE(failedIndexWrite.scripted.openFiles().empty());
    // The next save does not reuse a number a record could point at.
    EXPECT_EQ(failedIndexWrite.save("outro"), 1);
    EXPECT_TRUE(failedIndexWrite.scripted.allAnswersUsed());
}

}  // namespace
