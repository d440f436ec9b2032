// Linked into every Windows test program: as the program starts, it writes
// the file named by RENOVEX_STARTED_MARKER, so that tools/windows/wine-run.sh
// can tell a Wine that never started the program (which it may start again)
// from a program that ran and failed (whose result stands).
#include <windows.h>

namespace {

struct StartedMarker {
    StartedMarker() {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(L"RENOVEX_STARTED_MARKER", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return;
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        const char text[] = "started\n";
        DWORD written = 0;
        WriteFile(file, text, sizeof text - 1, &written, nullptr);
        CloseHandle(file);
    }
};

const StartedMarker marker;

}  // namespace
