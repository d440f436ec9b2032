// The registry files of the Linux build, which an operator may edit by hand:
// any text is read without harm, a hive read is written back to the same
// hive, any hive built by calls survives its file; and the settings reader
// over any file gives back what it saved, or refuses, never writing over a
// file it could not read.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_registry.hpp"
#include "fuzz_check.hpp"
#include "platform/codepage.hpp"
#include "platform/failure.hpp"
#include "reg_file_format.hpp"
#include "registry_hives.hpp"
#include "registry_settings.hpp"

using namespace platform::posix;
using fuzzing::require;

namespace {

const std::string kRoot = "HKEY_CURRENT_USER";

void anyTextRoundTrips(std::string_view text) {
    const std::optional<RegHive> hive = parseRegFile(text, kRoot);
    if (!hive) return;
    require(parseRegFile(formatRegFile(*hive), kRoot) == hive, "a hive read from a file is written back different");
}

void builtHiveRoundTrips(FuzzedDataProvider& input) {
    RegHive hive(kRoot);
    std::vector<RegHive::Path> paths{{}};
    while (input.remaining_bytes() > 0 && input.ConsumeIntegralInRange<int>(0, 7) != 0) {
        if (input.ConsumeBool()) {
            // The same for keys.
            std::string name = input.ConsumeRandomLengthString(24);
            std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });
            RegHive::Path path = RegHive::join(paths[input.ConsumeIntegralInRange<std::size_t>(0, paths.size() - 1)],
                                               RegHive::splitPath(name));
            hive.create(path);
            paths.push_back(std::move(path));
        } else {
            const RegHive::Path& path = paths[input.ConsumeIntegralInRange<std::size_t>(0, paths.size() - 1)];
            RegValue value;
            value.type = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(0, 11)
                                             : input.ConsumeIntegral<std::uint32_t>();
            // The registry refuses names with a line end (a name is one line).
            std::string name = input.ConsumeRandomLengthString(24);
            std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });
            const std::string bytes = input.ConsumeRandomLengthString(48);
            value.data.assign(bytes.begin(), bytes.end());
            hive.setValue(path, name, std::move(value));
        }
    }
    const std::string file = formatRegFile(hive);
    if (parseRegFile(file, kRoot) != hive) {
        std::fprintf(stderr, "%s\n", file.c_str());
        require(false, "a hive is read back from its file different");
    }
}

// A folder of its own for the registry files, made once and removed at exit.
struct RegistryFolder {
    RegistryFolder() : path((std::filesystem::temp_directory_path() / "renovex-reg-fuzz-XXXXXX").string()) {
        if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~RegistryFolder() { std::filesystem::remove_all(path); }
    RegistryFolder(const RegistryFolder&) = delete;
    RegistryFolder& operator=(const RegistryFolder&) = delete;
    std::string path;
};

const std::string& registryFolder() {
    static const RegistryFolder folder;
    return folder.path;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void settingsOverAnyFile(std::string_view text, FuzzedDataProvider& input) {
    const std::string path = registryFolder() + "/current-user.reg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const std::string option = input.ConsumeBool() ? "ImpNotaVda" : input.ConsumeRandomLengthString(12);
    // Settings are texts of the code page, as the store's program keeps
    // them; a NUL ends a registry string there too.
    std::string codePageText = input.ConsumeRandomLengthString(32);
    std::erase(codePageText, '\0');
    const std::string value = platform::cp1252ToUtf8(codePageText);
    RegistryHives hives(registryFolder());
    FileRegistry registry(hives);
    RegistrySettings settings(registry);
    try {
        (void)settings.read("Lumitape", "Opções", option);
    } catch (const platform::Failure&) {
    }
    bool saved = false;
    try {
        settings.save("Lumitape", "Opções", option, value);
        saved = true;
    } catch (const platform::Failure&) {
    }
    if (!saved) {
        // A file that is no hive is never written over; a hive may have
        // gained the section's keys before the value failed, as on Windows,
        // but keeps everything it held.
        const std::optional<RegHive> before = parseRegFile(text, kRoot);
        if (!before) {
            require(fileText(path) == text, "a registry file the settings could not read was changed");
            return;
        }
        const std::optional<RegHive> after = parseRegFile(fileText(path), kRoot);
        require(after.has_value(), "a failed save left a registry file that cannot be read");
        for (const auto& [folded, key] : before->keys()) {
            for (const auto& [name, named] : key.values) {
                const RegValue* kept = after->value(key.path, named.name);
                require(kept != nullptr && *kept == named.value, "a failed save lost a value of the registry file");
            }
        }
        return;
    }
    // Read by a later run, from the file.
    RegistryHives later(registryFolder());
    FileRegistry laterRegistry(later);
    RegistrySettings laterSettings(laterRegistry);
    std::optional<std::string> read;
    try {
        read = laterSettings.read("Lumitape", "Opções", option);
    } catch (const platform::Failure&) {
        require(false, "a saved setting cannot be read back");
    }
    require(read == value, "a saved setting reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    anyTextRoundTrips(text);
    FuzzedDataProvider built(data, size);
    builtHiveRoundTrips(built);
    FuzzedDataProvider options(data, size);
    settingsOverAnyFile(text, options);
    return 0;
}
