/*
 * Checks how a 375-byte client record becomes one of 347 bytes, first by calling the converter on
 * single records and then by running the whole pass over DadosCli.lpd. The free text leaves the
 * record for the memo store and a memo number takes its place. Two counted lists are copied only
 * as far as their counts say, and the converter works in a buffer the caller supplies, so whatever
 * it does not assign keeps its earlier content. Several tests rest on that: they fill the buffer
 * with a leftover byte, or put two records through the same buffer.
 */
#include <gtest/gtest.h>

#include "conversion/conversion_driver.hpp"
#include "conversion/record_converter.hpp"
#include "converter_test_support.hpp"
#include "pass_fixture.hpp"
#include "platform/failure.hpp"
#include "support/record_fixture.hpp"

namespace convtest::clients {
namespace {

using platform::Answer;

// The lengths follow from the fields: one text grows by 10 bytes, the 50-byte free text shrinks to
// a 4-byte memo number, and two 4-byte numbers are added at the end, so 375 + 10 - 46 + 8 = 347.
constexpr std::size_t kOldLength = 375;
constexpr std::size_t kNewLength = 347;
constexpr std::size_t kOldFreeText = 221;
constexpr std::size_t kOldCountA = 283;
// Ten 2-byte elements, offsets 285 to 304. List B has fifteen, 307 to 336. A count above these
// sizes is what the failure tests use.
constexpr std::size_t kOldListA = 285;
constexpr std::size_t kOldCountB = 305;
constexpr std::size_t kOldListB = 307;
// From the widened text on, fields lie 10 bytes further than before; after the memo number they
// lie 36 bytes nearer the start, as 271 to 235 shows.
constexpr std::size_t kNewMemoNumber = 231;
constexpr std::size_t kNewCountA = 247;
constexpr std::size_t kNewListA = 249;
constexpr std::size_t kNewCountB = 269;
constexpr std::size_t kNewListB = 271;

// The texts and numbers, assigned before the two lists.
const std::vector<FieldMove> kTextsAndNumbers = {
    {0, 15, 0, 15, Move::Cleaned},
    {15, 35, 15, 35, Move::Cleaned},
    {50, 12, 50, 12, Move::Cleaned},
    {62, 15, 62, 15, Move::Cleaned},
    {81, 40, 81, 50, Move::Cleaned},
    {125, 20, 135, 20, Move::Cleaned},
    {145, 15, 155, 15, Move::Cleaned},
    {160, 12, 170, 12, Move::Cleaned},
    {172, 12, 182, 12, Move::Cleaned},
    {184, 12, 194, 12, Move::Cleaned},
    {196, 25, 206, 25, Move::Cleaned},
    {355, 20, 319, 20, Move::Cleaned},
    {77, 4, 77, 4},
    {121, 4, 131, 4},
    {271, 2, 235, 2},
    {273, 2, 237, 2},
    {275, 2, 239, 2},
    {277, 4, 241, 4},
    {281, 2, 245, 2},
    {337, 4, 301, 4},
    {341, 4, 305, 4},
    {345, 2, 309, 2},
    {347, 4, 311, 4},
    {351, 4, 315, 4},
};
// Kept apart from the table above because a failing record gets only some of these four, and the
// tests name which.
const FieldMove kCountA = {kOldCountA, 2, kNewCountA, 2};
const FieldMove kListA = {kOldListA, 20, kNewListA, 20};
const FieldMove kCountB = {kOldCountB, 2, kNewCountB, 2};
const FieldMove kListB = {kOldListB, 30, kNewListB, 30};

// An old client on the pattern record with the two list counts and the free
// text given. Where the pattern's NUL falls on a text's last character a mark
// of its own replaces it, so that a text read one character short shows.
Bytes oldClient(std::int32_t countA, std::int32_t countB, const std::string& freeText) {
    Bytes old = patternRecord(kOldLength);
    // Goes up by one for each text marked, so no two texts share a mark and a last character taken
    // from the wrong text shows as well.
    std::uint8_t mark = '!';  // below every letter of the pattern
    for (const FieldMove& m : kTextsAndNumbers) {
        std::uint8_t& last = old.at(m.oldOffset + m.oldWidth - 1);
        if (m.how == Move::Cleaned && last == 0) last = mark++;
    }
    putInt16(old, kOldCountA, countA);
    putInt16(old, kOldCountB, countB);
    putText(old, kOldFreeText, padded(freeText, 50));
    return old;
}

class ClientFile : public ConverterTest {};

// Both counts are at their maximum, 10 and 15, so every list element has to be copied for the
// layout to match.
TEST_F(ClientFile, EveryFieldLandsAtItsNewOffset) {
    const Bytes old = oldClient(10, 15, cp("  Cliente desde 1995, só fitas legendadas"));
    // Every byte starts as the leftover value, which lets a byte the converter failed to write be
    // told from one it set.
    Bytes fresh(kNewLength, kLeftover);

    renovex::convertClientRecord(old, fresh, context);

    std::vector<FieldMove> moves = kTextsAndNumbers;
    moves.insert(moves.end(), {kCountA, kListA, kCountB, kListB});
    expectLayout(old, fresh, moves, {{kNewMemoNumber, int32Bytes(1)}, {339, int32Bytes(0)}, {343, int32Bytes(0)}});
    // The two leading blanks are gone and the text counts 39 bytes, with the accented letter as a
    // single byte.
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 39, cp("Cliente desde 1995, só fitas legendadas")}}));
}

TEST_F(ClientFile, ACountBeyondItsListFailsAfterTheListsLastElement) {
    struct Case {
        std::int32_t countA, countB;
        std::vector<FieldMove> assigned;  // after the texts and numbers
    };
    // With 11, list A is filled, its eleventh element fails, and list B is never begun. With 16,
    // list A is complete and the failure comes after the fifteenth element of B. The count itself
    // is already written in both cases.
    const std::vector<Case> cases = {
        {11, 15, {kCountA, kListA}},
        {10, 16, {kCountA, kListA, kCountB, kListB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.countA << "/" << c.countB);
        const Bytes old = oldClient(c.countA, c.countB, "Devedor");
        Bytes fresh(kNewLength, kLeftover);
        try {
            renovex::convertClientRecord(old, fresh, context);
            ADD_FAILURE() << "no failure";
        } catch (const platform::Failure& failure) {
            EXPECT_EQ(failure.number(), platform::ErrorNumber::SubscriptOutOfRange);
        }
        // The memo number and the two new numbers were not reached.
        std::vector<FieldMove> moves = kTextsAndNumbers;
        moves.insert(moves.end(), c.assigned.begin(), c.assigned.end());
        // No further bytes are named here, unlike in the successful conversion, where the memo
        // number and the two zeros are listed.
        expectLayout(old, fresh, moves, {});
    }
    // The memo is saved only after both lists, so a record that fails in a list adds no text to
    // the store.
    EXPECT_TRUE(memos().empty());
}

TEST_F(ClientFile, FreeTextsLoseTheirNulsAndBlankOnesSaveNothing) {
    // Two memos of 2 and 4 bytes fill places 1 to 6, so the next text must get number 3 and start
    // at 7. The three blank texts come first and must not use up a number.
    saveEarlierMemos({"um", "dois"});
    struct Case {
        std::string freeText;
        std::int32_t memoNumber;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {std::string(50, '\0'), 0},
        {std::string("\0\0 ", 3), 0},
        {std::string("Paga\0em dia", 11), 3},
    };
    for (const Case& c : cases) {
        Bytes fresh(kNewLength, kLeftover);
        renovex::convertClientRecord(oldClient(0, 0, c.freeText), fresh, context);
        EXPECT_EQ(getInt32(fresh, kNewMemoNumber), c.memoNumber) << c.freeText;
    }
    // The NUL inside the text becomes a blank and is not dropped, which keeps the length at 11.
    EXPECT_EQ(memos(), (std::vector<SavedMemo>{{1, 2, "um"}, {3, 4, "dois"}, {7, 11, "Paga em dia"}}));
}

// --- the pass over DadosCli.lpd ---------------------------------------------------

using testsupport::PassFixture;

// The pass is picked by its position in the list. If the order there changed, these tests would
// run another pass over their file; a list too short makes at() throw.
const renovex::PassDefinition& clientPass() { return renovex::conversionPasses().at(1); }

Bytes join(std::initializer_list<Bytes> records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

// An old client whose list A holds first, first + 1, ...
Bytes oldClientWithListA(std::int32_t countA, std::int32_t first, const std::string& freeText) {
    Bytes old = oldClient(countA, 15, freeText);
    // The values tell which record an element came from: 100 and up for one, 200 or 300 and up for
    // another.
    for (std::size_t i = 0; i < 10; ++i) putInt16(old, kOldListA + 2 * i, first + static_cast<std::int32_t>(i));
    return old;
}

// The first record has three list A elements, the second only one. The pass does not clear the new
// record in between, so elements 2 and 3 of the first remain in the second.
TEST(ClientPass, ConvertsEachRecordInTheBufferThePreviousOneLeft) {
    PassFixture fixture;
    const Bytes second = oldClientWithListA(1, 200, std::string(50, '\0'));
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"),
                               join({oldClientWithListA(3, 100, "  Cliente desde 1995"), second}));
    fixture.run(clientPass());

    const Bytes converted = fixture.scripted.readFile(fixture.path("DadosCli.lpd"));
    ASSERT_EQ(converted.size(), 2 * kNewLength);
    const Bytes first = testsupport::recordOf(converted, kNewLength, 1);
    EXPECT_EQ(getInt32(first, kNewMemoNumber), 1);
    const Bytes last = testsupport::recordOf(converted, kNewLength, 2);
    EXPECT_EQ(getInt32(last, kNewMemoNumber), 0);  // all-NUL free text: no memo
    // The second record's last text, read from its own place in the old file.
    Bytes lastText = slice(second, 355, 20);
    // The converter turns NULs in texts into blanks, so the expected text needs the same change
    // before the comparison.
    for (auto& b : lastText) b = b == 0 ? ' ' : b;
    EXPECT_EQ(slice(last, 319, 20), lastText);
    EXPECT_EQ(getInt16(last, kNewCountA), 1);
    // Element 1 is this record's, 2 and 3 what the first record left.
    const std::vector<std::int32_t> listA = {200, 101, 102, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(getInt16(last, kNewListA + 2 * i), listA[i]) << "list A " << i + 1;

    // The second record has no memo, so the store holds 18 bytes of text and a single entry: start
    // 1, length 18.
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Memos.lpd")), testsupport::bytesOf("Cliente desde 1995"));
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("RegMemos.lpd")), join({int32Bytes(1), int32Bytes(18)}));
}

// After Ignore the pass still writes the half-converted second record, so its content can be read
// from the finished file.
TEST(ClientPass, ListCountAboveItsArrayFailsAfterCopyingTen) {
    for (Answer answer : {Answer::Ignore, Answer::Retry}) {
        PassFixture fixture;
        fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), join({oldClientWithListA(3, 100, "primeiro"),
                                                                       oldClientWithListA(11, 300, "segundo")}));
        fixture.scripted.answer(answer);
        // The count is still 11 when the step is repeated, so it fails again and a second answer
        // is needed to get past it.
        if (answer == Answer::Retry) fixture.scripted.answer(Answer::Ignore);
        fixture.run(clientPass());
        const Bytes second =
            testsupport::recordOf(fixture.scripted.readFile(fixture.path("DadosCli.lpd")), kNewLength, 2);
        // The count is copied before the elements, so it arrives unchanged although it exceeds the
        // list.
        EXPECT_EQ(getInt16(second, kNewCountA), 11);
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(getInt16(second, kNewListA + 2 * i), static_cast<std::int32_t>(300 + i));
        }
        // List B and the memo number were not reached: the previous record's values stay.
        EXPECT_EQ(getInt32(second, kNewMemoNumber), 1);
        const auto boxes = fixture.scripted.transcriptOf("box");
        ASSERT_EQ(boxes.size(), answer == Answer::Retry ? 2u : 1u);
        EXPECT_NE(boxes[0].find("Subscrito fora do intervalo | title=Erro"), std::string::npos);
        // Only the first record's text reached the memo store.
        EXPECT_EQ(fixture.scripted.readFile(fixture.path("Memos.lpd")), testsupport::bytesOf("primeiro"));
    }
}

}  // namespace
}  // namespace convtest::clients
