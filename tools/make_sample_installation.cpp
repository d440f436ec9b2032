// make-sample-installation --folder DIR [--seed N] [--records N] [--overwrite]
// Writes a previous-version Lumitape installation with made-up store data.
// --version prints the version of the Renovex sources it was built from.
// --files prints the files an update converts, sets aside and makes, one per
// line, so that scripts check an update against the same list as the updater.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "common/update_files.hpp"
#include "sample/sample_installation.hpp"

namespace {

constexpr const char* kUsage =
    "usage: make-sample-installation --folder DIR [--seed N] [--records N] [--overwrite]\n"
    "  --records  records per many-record file, 0 to 32767 (default 50)\n"
    "  --seed     any unsigned 64-bit number (default 1)\n"
    "  --overwrite  replace files that already exist in DIR\n"
    "  --version  print the version and end\n"
    "  --files    print the files an update converts, sets aside and makes, and end\n";

// "converted NAME BACKUP OLD-LENGTH NEW-LENGTH one|many|at-least-one", in the
// order they are converted; "set-aside NAME BACKUP"; "new NAME"; "position NAME".
void printUpdateFiles() {
    for (const renovex::ConvertedFile& file : renovex::kConvertedFiles) {
        // The last branch takes every value other than One and Many.
        const char* records = file.records == renovex::RecordsIn::One    ? "one"
                              : file.records == renovex::RecordsIn::Many ? "many"
                                                                         : "at-least-one";
        std::cout << "converted " << file.name << ' ' << file.backup() << ' ' << file.oldLength << ' '
                  << file.newLength << ' ' << records << '\n';
    }
    for (const renovex::SetAsideFileName& file : renovex::kSetAsideFiles) {
        std::cout << "set-aside " << file.name << ' ' << file.backup << '\n';
    }
    for (const char* name : renovex::kNewDataFiles) std::cout << "new " << name << '\n';
    for (const char* name : renovex::kCashPositionFiles) std::cout << "position " << name << '\n';
}

// Accepts the text only when all of it is one number that fits the type. Empty text, a leading
// space or a plus sign give no value, and neither does a minus sign when Number is unsigned.
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" converts to 12 without an error; only the end pointer, left at the 'x', shows that
    // something follows the number.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only prints and hands back 2, which sets a wrong command line apart from the 1 of a failed run;
// main has to return the result for the program to end.
int usageError(const std::string& message) {
    std::cerr << "make-sample-installation: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

// Options are taken from left to right, and a repeated one overrides its earlier value. --help,
// --files and --version end the program as soon as they are reached, so what follows them is not
// checked, while a mistake before them has already been reported.
int main(int argc, char** argv) {
    std::optional<std::string> folder;
    std::uint64_t seed = 1;
    std::int32_t records = 50;
    bool overwrite = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--overwrite") {
            overwrite = true;
            continue;
        }
        if (option == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (option == "--files") {
            printUpdateFiles();
            return 0;
        }
        if (option == "--version") {
            std::cout << "make-sample-installation " << RENOVEX_VERSION << "\n";
            return 0;
        }
        // Unknown names are turned away before a value is asked for, so a misspelt last option is
        // reported as unknown and not as lacking its value. An option added with a value must be
        // named here too.
        if (option != "--folder" && option != "--seed" && option != "--records") {
            return usageError("unknown option " + std::string(option));
        }
        if (i + 1 >= argc) return usageError("missing value after " + std::string(option));
        // Steps over the value so that the loop does not read it as an option; a value that begins
        // with dashes is taken as it stands.
        const std::string_view value = argv[++i];
        if (option == "--folder") {
            folder = std::string(value);
        } else if (option == "--seed") {
            auto parsed = parseNumber<std::uint64_t>(value);
            if (!parsed) return usageError("bad seed: " + std::string(value));
            seed = *parsed;
        } else if (option == "--records") {
            auto parsed = parseNumber<std::int32_t>(value);
            // makeInstallation refuses the same range by throwing, but that would end in the
            // handler below with 1; tested here, it counts as a usage error, with 2.
            if (!parsed || *parsed < 0 || *parsed > sample::kMaxRecords) {
                return usageError("records must be a number from 0 to 32767: " + std::string(value));
            }
            records = *parsed;
        }
    }
    if (!folder || folder->empty()) return usageError("--folder is required");

    try {
        // The whole installation is made in memory before writeInstallation starts, so a failure
        // while making it leaves the folder untouched.
        sample::writeInstallation(*folder, sample::makeInstallation(seed, records), overwrite);
    } catch (const sample::ExistingFile& error) {
        // ExistingFile is thrown before the first file is opened, which is what lets this message
        // say that nothing was written. A failure during the writing goes to the handler below,
        // and files written before it stay in the folder.
        std::cerr << "make-sample-installation: " << error.what()
                  << "; nothing was written (--overwrite replaces the files of an earlier sample)\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "make-sample-installation: " << error.what() << "\n";
        return 1;
    }
    std::cout << "Sample installation written to " << *folder << " (seed " << seed << ", " << records
              << " records per file)\n";
    return 0;
}
