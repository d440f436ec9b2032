// Our SZDD expansion against libmspack's (the Linux expand.exe's), byte for
// byte and fault for fault: on files compressed by mscompress, as the
// package's are, then on those files cut short, with another length in
// their header, or with bytes changed, and on random data behind a header.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "libmspack_reference.hpp"
#include "support/test_names.hpp"
#include "szdd_expansion.hpp"

// POSIX leaves this declaration to the program; through it mscompress is started with the test's
// own environment.
extern char** environ;

namespace libmspack_comparison_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Both expansions of one file agree; says how they differ otherwise.
testing::AssertionResult expandAlike(const Bytes& file) {
    const szdd::Expansion ours = szdd::expand(file);
    const libmspack_reference::Result reference = libmspack_reference::expandWithLibmspack(file);
    const std::optional<szdd::Fault> referenceFault = libmspack_reference::expectedFault(reference);
    if (ours.fault != referenceFault) {
        return testing::AssertionFailure() << "fault " << (ours.fault ? static_cast<int>(*ours.fault) : -1)
                                           << ", libmspack's " << (referenceFault ? static_cast<int>(*referenceFault) : -1);
    }
    if (ours.bytes != reference.bytes) {
        // When one output is the beginning of the other, the loop stops at the shorter one's end:
        // 3 bytes against the same 3 and 2 more give 3.
        std::size_t at = 0;
        while (at < ours.bytes.size() && at < reference.bytes.size() && ours.bytes[at] == reference.bytes[at]) ++at;
        return testing::AssertionFailure() << ours.bytes.size() << " bytes, libmspack's " << reference.bytes.size()
                                           << "; first difference at " << at;
    }
    // When libmspack refuses the header, its declaredLength is still the initial 0, which says
    // nothing about the file, so the lengths are compared only after a header was read.
    if (reference.headerRead && ours.declaredLength != reference.declaredLength) {
        return testing::AssertionFailure() << "declared length " << ours.declaredLength << ", libmspack's "
                                           << reference.declaredLength;
    }
    return testing::AssertionSuccess();
}

// A folder of its own, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X's in place with characters that make the name unique, so it
        // needs a writable string; path_ takes the name only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "renovex-szdd-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw for a folder it can't remove; an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The file as mscompress compresses it, as the package scripts run it.
Bytes compressedByMscompress(const Bytes& contents) {
    ScratchFolder folder;
    const fs::path original = folder.path() / "Lumitape.exe";
    // The stream is a temporary, gone at the end of this statement, so the contents are flushed
    // and the file is closed before mscompress reads it.
    std::ofstream(original, std::ios::binary).write(reinterpret_cast<const char*>(contents.data()),
                                                    static_cast<std::streamsize>(contents.size()));
    std::string program = "mscompress";
    std::string argument = original.string();
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Looks mscompress up in PATH and returns an error number instead of setting errno, so 0 is
    // the only success.
    if (::posix_spawnp(&child, "mscompress", nullptr, nullptr, arguments, environ) != 0) {
        throw std::runtime_error("mscompress could not be started (apt-get install mscompress)");
    }
    int status = 0;
    // WEXITSTATUS means something only for a child that exited by itself, so WIFEXITED is tested
    // before it; a child killed by a signal counts as failed too.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("mscompress failed");
    }
    std::ifstream compressed(folder.path() / "Lumitape.exe_", std::ios::binary);
    if (!compressed) throw std::runtime_error("mscompress wrote no Lumitape.exe_");
    return Bytes(std::istreambuf_iterator<char>(compressed), std::istreambuf_iterator<char>());
}

// --- Contents to compress ------------------------------------------------------

Bytes randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

// Writes the text over and over and cuts it at size: "abc" for 5 bytes gives "abcab". The text
// must not be empty when size is above 0, as its length is the divisor.
Bytes repeated(std::string_view text, std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(text[i % text.size()]);
    return bytes;
}

// A period just past the window: nothing repeats within reach of a match.
Bytes periodic(std::size_t period, std::size_t size, std::uint32_t seed) {
    // One random cycle is written again and again: period 4099 over 12293 bytes gives two whole
    // cycles and 4095 bytes of a third.
    const Bytes cycle = randomBytes(period, seed);
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = cycle[i % period];
    return bytes;
}

// Like a program file: runs of zeros, repeated text, noise, spaces.
Bytes programLike(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        const std::size_t run = generator() % 600 + 1;
        // Each condition draws a new number, so the four kinds are about equally likely: zeros
        // 1/4, text 1/3 of the other 3/4, spaces half of what is left, noise the rest.
        const Bytes piece = generator() % 4 == 0   ? Bytes(run, 0)
                            : generator() % 3 == 0 ? repeated("Lumitape Locadora ", run)
                            : generator() % 2 == 0 ? Bytes(run, ' ')
                                                   : randomBytes(run, static_cast<std::uint32_t>(generator()));
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    // The last piece can run up to 599 bytes past size and is cut here.
    bytes.resize(size);
    return bytes;
}

struct Contents {
    const char* name;
    Bytes bytes;
};

std::ostream& operator<<(std::ostream& out, const Contents& contents) {
    return out << contents.name;
}

// Sizes and periods sit on both sides of the limits: 15, 16 and 17 bytes around the shortest file
// mscompress keeps, 4095 to 4097 around the window. Period 4078 is the window less 18, the longest
// match.
std::vector<Contents> contentsToCompress() {
    return {
        {"empty", Bytes{}},
        {"one_byte", Bytes{0x4D}},
        {"fifteen_bytes", repeated("0123456789abcde", 15)},
        {"sixteen_bytes", repeated("0123456789abcdef", 16)},
        {"seventeen_bytes", repeated("0123456789abcdefg", 17)},
        {"text", repeated("Fita VHS devolvida em 12/03/1999 por cliente 0042.\r\n", 9000)},
        {"spaces_like_the_window_fill", Bytes(5000, ' ')},
        {"zeros", Bytes(70000, 0)},
        {"noise", randomBytes(20000, 1)},
        {"window_less_one", programLike(4095, 2)},
        {"window", programLike(4096, 3)},
        {"window_and_one", programLike(4097, 4)},
        {"period_past_the_window", periodic(4099, 3 * 4096 + 5, 5)},
        {"period_at_the_window", periodic(4096, 3 * 4096 + 5, 6)},
        {"period_inside_the_window", periodic(4078, 3 * 4096 + 5, 7)},
        {"program_like", programLike(150000, 8)},
    };
}

// mscompress 0.4 compresses a file under 16 bytes into as many zeros (an
// empty one into a single 0 its header does not count): those expand as
// libmspack expands them, but not to the original.
constexpr std::size_t kShortestFileMscompressKeeps = 16;

class MscompressFile : public testing::TestWithParam<Contents> {};

// The contents of 0, 1 and 15 bytes stop after the comparison with libmspack; from 16 bytes on,
// the file must also come back whole and without a fault.
TEST_P(MscompressFile, ExpandsAsLibmspackDoesAndToTheOriginal) {
    const Bytes compressed = compressedByMscompress(GetParam().bytes);
    EXPECT_TRUE(expandAlike(compressed));
    if (GetParam().bytes.size() < kShortestFileMscompressKeeps) return;
    const szdd::Expansion expansion = szdd::expand(compressed);
    EXPECT_FALSE(expansion.fault.has_value()) << szdd::describe(expansion);
    EXPECT_TRUE(expansion.bytes == GetParam().bytes) << "expanded to " << expansion.bytes.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(SzddExpansion, MscompressFile, testing::ValuesIn(contentsToCompress()),
                         testsupport::ByName{});

// --- Damaged files ------------------------------------------------------------

class DamagedFiles : public testing::Test {
protected:
    // Runs once before the suite's first test, so mscompress is started a single time; the tests
    // share the result and change only copies of it.
    static void SetUpTestSuite() { compressed_ = compressedByMscompress(programLike(9000, 9)); }
    static Bytes compressed_;
};

Bytes DamagedFiles::compressed_;

TEST_F(DamagedFiles, EveryCutExpandsAsLibmspackDoes) {
    // Both ends are included, length 0 and the whole file. Only the whole file is exempt from the
    // fault below, since a shorter one lacks part of the header or of the data.
    for (std::size_t length = 0; length <= compressed_.size(); ++length) {
        const Bytes cut(compressed_.begin(), compressed_.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_TRUE(expandAlike(cut)) << "cut to " << length << " of " << compressed_.size() << " bytes";
        if (length < compressed_.size()) {
            EXPECT_TRUE(szdd::expand(cut).fault.has_value()) << "cut to " << length << " bytes";
        }
    }
}

TEST_F(DamagedFiles, AnotherLengthInTheHeaderIsRefusedAsLibmspackRefusesIt) {
    // 0 and the neighbours of the true 9000, then values around the sign bit of a 32-bit number,
    // where a signed length would turn negative.
    for (std::uint32_t declared : {0U, 8999U, 9001U, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU}) {
        Bytes file = compressed_;
        // The length is at offsets 10 to 13, lowest byte first: 8999 is 0x2327, stored as 27 23 00
        // 00.
        for (std::size_t i = 0; i < 4; ++i) file[10 + i] = static_cast<std::uint8_t>(declared >> (8 * i));
        EXPECT_TRUE(expandAlike(file)) << "declared " << declared;
        EXPECT_EQ(szdd::expand(file).fault, szdd::Fault::LengthDiffers) << "declared " << declared;
    }
}

TEST_F(DamagedFiles, ChangedBytesExpandAsLibmspackExpandsThem) {
    std::mt19937 generator(10);
    for (int round = 0; round < 400; ++round) {
        Bytes file = compressed_;
        const unsigned changes = generator() % 4 + 1;
        for (unsigned change = 0; change < changes; ++change) {
            // One change in four falls in the header.
            const std::size_t at = generator() % 4 == 0 ? generator() % 14 : generator() % file.size();
            file[at] = static_cast<std::uint8_t>(generator());
        }
        ASSERT_TRUE(expandAlike(file)) << "round " << round;
    }
}

TEST(RandomData, BehindAHeaderExpandsAsLibmspackExpandsIt) {
    std::mt19937 generator(11);
    for (int round = 0; round < 2000; ++round) {
        // About one round in eight has QBasic's eight-byte signature with the length right behind
        // it; the others have 'A' and a 0 before the length, so the data starts at offset 12 or
        // 14.
        Bytes file = generator() % 8 == 0 ? Bytes{'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1}
                                          : Bytes{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
        const auto declared = static_cast<std::uint32_t>(generator() % 2000);
        for (std::size_t i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
        const Bytes data = randomBytes(generator() % 400, static_cast<std::uint32_t>(generator()));
        file.insert(file.end(), data.begin(), data.end());
        ASSERT_TRUE(expandAlike(file)) << "round " << round;
    }
}

}  // namespace libmspack_comparison_test
