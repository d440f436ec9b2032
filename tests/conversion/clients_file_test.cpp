#include <gtest/gtest.h>

#include "conversion/conversion_driver.hpp"
#include "pass_fixture.hpp"
#include "support/record_fixture.hpp"

namespace {

using platform::Answer;
using testsupport::Bytes;
using testsupport::int16At;
using testsupport::int32At;
using testsupport::PassFixture;
using testsupport::putInt16;
using testsupport::putInt32;
using testsupport::putText;
using testsupport::textAt;

constexpr std::size_t kOld = 375;
constexpr std::size_t kNew = 347;

const renovex::PassDefinition& clientPass() { return renovex::conversionPasses().at(1); }

// An old client record; the free text and list A's count vary.
Bytes oldClient(const std::string& freeText, std::int16_t countA, std::int16_t firstElement) {
    Bytes r(kOld, 0);
    putText(r, 0, "Joao Silva\0\0\0\0\0");
    putText(r, 15, std::string("Rua das Flores, 12") + std::string(17, ' '));
    putInt32(r, 77, 0x11223344);
    putText(r, 81, "Avenida Paulista " + std::string(23, '\0'));  // 17 characters, then NULs
    putInt32(r, 121, -5);
    putText(r, 196, std::string("S\xE3o Paulo") + std::string(16, ' '));  // Windows-1252 "São Paulo"
    putText(r, 221, freeText);
    putInt16(r, 271, 1001);
    putInt16(r, 273, 1002);
    putInt16(r, 275, 1003);
    putInt32(r, 277, 1004);
    putInt16(r, 281, 1005);
    putInt16(r, 283, countA);
    for (std::int16_t i = 0; i < 10; ++i) putInt16(r, 285 + 2 * static_cast<std::size_t>(i), static_cast<std::int16_t>(firstElement + i));
    putInt16(r, 305, 15);
    for (std::int16_t i = 0; i < 15; ++i) putInt16(r, 307 + 2 * static_cast<std::size_t>(i), static_cast<std::int16_t>(500 + i));
    putInt32(r, 337, 2001);
    putInt32(r, 341, 2002);
    putInt16(r, 345, 2003);
    putInt32(r, 347, 2004);
    putInt32(r, 351, 2005);
    putText(r, 355, std::string("fim\0", 4));
    return r;
}

Bytes join(std::initializer_list<Bytes> records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

TEST(ClientFile, ConvertsEveryFieldToTheNewLayout) {
    PassFixture fixture;
    const std::string freeText = "  " + std::string("Cliente desde 1995") + std::string(30, ' ');
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), join({oldClient(freeText, 3, 100), oldClient(std::string(50, '\0'), 1, 200)}));
    fixture.run(clientPass());

    const Bytes converted = fixture.scripted.readFile(fixture.path("DadosCli.lpd"));
    ASSERT_EQ(converted.size(), 2 * kNew);
    const Bytes first = testsupport::recordOf(converted, kNew, 1);
    EXPECT_EQ(textAt(first, 0, 15), "Joao Silva     ");
    EXPECT_EQ(textAt(first, 15, 35), std::string("Rua das Flores, 12") + std::string(17, ' '));
    EXPECT_EQ(int32At(first, 77), 0x11223344);
    EXPECT_EQ(textAt(first, 81, 50), "Avenida Paulista " + std::string(33, ' '));
    EXPECT_EQ(int32At(first, 131), -5);
    EXPECT_EQ(textAt(first, 135, 20), std::string(20, ' '));  // never-filled text: NULs become spaces
    EXPECT_EQ(textAt(first, 206, 25), std::string("S\xE3o Paulo") + std::string(16, ' '));
    EXPECT_EQ(int32At(first, 231), 1);  // memo number
    EXPECT_EQ(int16At(first, 235), 1001);
    EXPECT_EQ(int16At(first, 237), 1002);
    EXPECT_EQ(int16At(first, 239), 1003);
    EXPECT_EQ(int32At(first, 241), 1004);
    EXPECT_EQ(int16At(first, 245), 1005);
    EXPECT_EQ(int16At(first, 247), 3);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(int16At(first, 249 + 2 * i), i < 3 ? static_cast<std::int16_t>(100 + i) : 0) << "list A " << i + 1;
    }
    EXPECT_EQ(int16At(first, 269), 15);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(int16At(first, 271 + 2 * i), static_cast<std::int16_t>(500 + i));
    EXPECT_EQ(int32At(first, 301), 2001);
    EXPECT_EQ(int32At(first, 305), 2002);
    EXPECT_EQ(int16At(first, 309), 2003);
    EXPECT_EQ(int32At(first, 311), 2004);
    EXPECT_EQ(int32At(first, 315), 2005);
    EXPECT_EQ(textAt(first, 319, 20), "fim" + std::string(17, ' '));
    EXPECT_EQ(int32At(first, 339), 0);
    EXPECT_EQ(int32At(first, 343), 0);

    const Bytes second = testsupport::recordOf(converted, kNew, 2);
    EXPECT_EQ(int32At(second, 231), 0);  // all-NUL free text: no memo
    EXPECT_EQ(int16At(second, 247), 1);
    EXPECT_EQ(int16At(second, 249), 200);
    // Elements after the count keep what the previous record left.
    EXPECT_EQ(int16At(second, 251), 101);
    EXPECT_EQ(int16At(second, 253), 102);
    EXPECT_EQ(int16At(second, 255), 0);

    EXPECT_EQ(fixture.scripted.readFile(fixture.path("Memos.lpd")), testsupport::bytesOf("Cliente desde 1995"));
    Bytes index(8);
    putInt32(index, 0, 1);
    putInt32(index, 4, 18);
    EXPECT_EQ(fixture.scripted.readFile(fixture.path("RegMemos.lpd")), index);
}

TEST(ClientFile, ListCountAboveItsArrayFailsAfterCopyingTen) {
    for (Answer answer : {Answer::Ignore, Answer::Retry}) {
        PassFixture fixture;
        fixture.scripted.writeFile(fixture.path("DadosCli.lpd"),
                                   join({oldClient("primeiro", 3, 100), oldClient("segundo", 11, 300)}));
        fixture.scripted.answer(answer);
        if (answer == Answer::Retry) fixture.scripted.answer(Answer::Ignore);
        fixture.run(clientPass());
        const Bytes second = testsupport::recordOf(fixture.scripted.readFile(fixture.path("DadosCli.lpd")), kNew, 2);
        EXPECT_EQ(int16At(second, 247), 11);
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(int16At(second, 249 + 2 * i), static_cast<std::int16_t>(300 + i));
        // List B and the memo number were not reached: the previous record's values stay.
        EXPECT_EQ(int32At(second, 231), 1);
        const auto boxes = fixture.scripted.transcriptOf("box");
        ASSERT_EQ(boxes.size(), answer == Answer::Retry ? 2u : 1u);
        EXPECT_NE(boxes[0].find("Subscrito fora do intervalo | title=Erro"), std::string::npos);
        // Only the first record's text reached the memo store.
        EXPECT_EQ(fixture.scripted.readFile(fixture.path("Memos.lpd")), testsupport::bytesOf("primeiro"));
    }
}

TEST(ClientFile, CountOfZeroOrLessCopiesNoElement) {
    PassFixture fixture;
    fixture.scripted.writeFile(fixture.path("DadosCli.lpd"), join({oldClient("", 0, 100), oldClient("", -4, 200)}));
    fixture.run(clientPass());
    const Bytes converted = fixture.scripted.readFile(fixture.path("DadosCli.lpd"));
    for (std::size_t n = 1; n <= 2; ++n) {
        Bytes record = testsupport::recordOf(converted, kNew, n);
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(int16At(record, 249 + 2 * i), 0);
    }
    EXPECT_EQ(int16At(testsupport::recordOf(converted, kNew, 2), 247), -4);
}

}  // namespace
