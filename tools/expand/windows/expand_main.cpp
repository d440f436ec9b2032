// expand.exe of the Windows update package: expands SOURCE, compressed in
// the SZDD format of Windows's compress (and Debian's mscompress), into
// DEST, as the updater starts it: expand.exe SOURCE DEST. Exit code 0 on
// success; otherwise a message on the error output and 1 (2 for a wrong
// command line). SOURCE is only read; DEST appears complete or not at all.
#include "win32_api.hpp"
#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/failure.hpp"
#include "replacing_file.hpp"
#include "szdd_expansion.hpp"
#include "wide_text.hpp"
#include "whole_file.hpp"

namespace {

using platform::win32::narrow;
using platform::win32::widen;

struct LocalMemoryFreer {
    void operator()(wchar_t** memory) const noexcept { LocalFree(memory); }
};

// The arguments after the program's name, split as the updater joined them.
std::vector<std::wstring> commandArguments() {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalMemoryFreer> split(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!split) return {};
    std::vector<std::wstring> arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(split.get()[i]);
    return arguments;
}

// To the console in its own characters when there is one; as UTF-8 to a
// file or pipe.
void writeError(const std::string& text) {
    const HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(output, &mode)) {
        const std::wstring wide = widen(text);
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

int fail(const std::string& what) {
    writeError("expand: " + what + "\r\n");
    return 1;
}

int expandFile(const std::wstring& source, const std::wstring& target) {
    std::vector<std::uint8_t> compressed;
    try {
        compressed = expand_program::readWholeFile(source);
    } catch (const platform::Failure& failure) {
        return fail(narrow(source) + ": " + failure.description());
    }
    const szdd::Expansion expansion = szdd::expand(compressed);
    if (expansion.fault) return fail(narrow(source) + ": " + szdd::describe(expansion));
    try {
        expand_program::replaceFile(target, expansion.bytes);
    } catch (const platform::Failure& failure) {
        return fail(narrow(target) + ": " + failure.description());
    }
    return 0;
}

}  // namespace

int main() {
    // A program without a window shows no system box (no disk in the CD
    // drive, say): the failure comes back here and is reported.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const std::vector<std::wstring> arguments = commandArguments();
    if (arguments.size() != 2) {
        writeError("uso: expand ORIGEM DESTINO\r\n");
        return 2;
    }
    try {
        return expandFile(arguments[0], arguments[1]);
    } catch (const std::bad_alloc&) {
        return fail(narrow(arguments[0]) + ": " + platform::describe(platform::ErrorNumber::OutOfMemory));
    }
}
