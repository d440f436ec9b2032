// Names compared without regard to case, as Windows compares file names.
#include <gtest/gtest.h>

#include "win32_api.hpp"

#include <string>

#include "name_case.hpp"
#include "wide_text.hpp"

namespace {

using platform::win32::sameNameIgnoringCase;

TEST(NameCase, LettersMatchInEitherCaseAndNothingElseDoes) {
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        bool same;
    } cases[] = {
        {L"Iniciar", L"Iniciar", true},
        {L"Iniciar", L"INICIAR", true},
        {L"Iniciar", L"iniciar", true},
        {L"Iniciar", L"iNiCiAr", true},
        {L"Ação", L"AÇÃO", true},
        {L"", L"", true},
        {L"Iniciar", L"Iniciár", false},
        {L"Iniciar", L"Inicia", false},
        {L"Iniciar", L"Iniciar ", false},
        {L"Iniciar", L"", false},
        {L"a-b", L"a_b", false},
        {L"[", L"{", false},  // 0x5B and 0x7B: 0x20 apart but no letters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameNameIgnoringCase(c.first, c.second), c.same) << platform::win32::narrow(c.first) << " / "
                                                                  << platform::win32::narrow(c.second);
    }
}

// A character after the end of a C string still counts: the name is the
// whole text, not its part before a null.
TEST(NameCase, AnEmbeddedNullIsPartOfTheName) {
    EXPECT_FALSE(sameNameIgnoringCase(std::wstring(L"Iniciar\0x", 9), L"Iniciar"));
    EXPECT_TRUE(sameNameIgnoringCase(std::wstring(L"a\0b", 3), std::wstring(L"A\0B", 3)));
}

// Later Windows compare names with CompareStringOrdinal; the comparison XP
// can make must agree with it on every character of the basic plane, paired
// with the characters its case partner may be found at.
TEST(NameCase, AgreesWithTheOrdinalComparisonOfLaterWindows) {
    using Ordinal = int(WINAPI*)(LPCWCH, int, LPCWCH, int, BOOL);
    const FARPROC address = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CompareStringOrdinal");
    if (!address) GTEST_SKIP() << "a system without CompareStringOrdinal (Windows XP)";
    const auto ordinal = reinterpret_cast<Ordinal>(reinterpret_cast<void (*)()>(address));
    // Where Unicode puts case partners apart: ASCII and Latin-1 (32), Latin
    // Extended (1, 2, 121 for ÿ, 232 for dotless i, 300 for long s), Greek
    // (37, 38, 63, 64, Greek Extended 8 to 128), Cyrillic (80), Armenian and
    // Glagolitic (48), Roman numerals (16), circled letters (26), the micro,
    // Kelvin and Ångström signs (743, 8383, 8262), Georgian (3008, 7264),
    // Latin Extended-C and -D (10782, 10783, 10795, 42280), Cherokee (38864).
    const int offsets[] = {1,   2,   8,   16,   26,   32,   37,   38,    48,    63,    64,    74,    80,   86,
                           100, 112, 121, 126,  128,  232,  300,  743,   3008,  7264,  8262,  8383,  10782,
                           10783, 10795, 38864, 42280};
    int disagreements = 0;
    for (unsigned code = 1; code <= 0xFFFF; ++code) {
        for (const int offset : offsets) {
            for (const int sign : {1, -1}) {
                const long other = static_cast<long>(code) + sign * offset;
                if (other < 1 || other > 0xFFFF) continue;
                const wchar_t first[] = {static_cast<wchar_t>(code)};
                const wchar_t second[] = {static_cast<wchar_t>(other)};
                const bool expected = ordinal(first, 1, second, 1, TRUE) == CSTR_EQUAL;
                if (sameNameIgnoringCase({first, 1}, {second, 1}) != expected && ++disagreements <= 10) {
                    ADD_FAILURE() << std::hex << "U+" << code << " and U+" << other << ": ordinal says "
                                  << (expected ? "same" : "different");
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace
