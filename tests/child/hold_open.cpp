// A stand-in for the store's program in the Windows end-to-end run:
// hold_open <file> opens the file sharing nothing, as a program that keeps
// its data file to itself, and keeps it until it is ended from outside.
// It prints "held" once the file is open, so that the run waits for that.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>

namespace {

struct LocalFreer {
    void operator()(LPWSTR* arguments) const noexcept { LocalFree(arguments); }
};
struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};

}  // namespace

int main() {
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreer> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count != 2) return 100;
    HANDLE opened = CreateFileW(arguments.get()[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (opened == INVALID_HANDLE_VALUE) return 101;
    const std::unique_ptr<void, HandleCloser> held(opened);
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
