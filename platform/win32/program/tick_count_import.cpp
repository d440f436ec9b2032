// Linked into each program, never into the backend library: the threads
// library the C++ runtime uses calls GetTickCount64 through its import slot,
// and Windows XP's kernel32 has no such function. Defining the slot here,
// ahead of the system's import libraries, points those calls at our own
// count and keeps the name out of the program's imports.
#include "../win32_api.hpp"

#include "../tick_count.hpp"

namespace {

ULONGLONG WINAPI tickCountForRuntime() {
    return platform::win32::tickCount64();
}

}  // namespace

// The slot's name as the linker sees it: 32-bit Windows decorates stdcall names.
#if defined(__i386__)
#define RENOVEX_TICK_COUNT_SLOT "__imp__GetTickCount64@0"
#else
#define RENOVEX_TICK_COUNT_SLOT "__imp_GetTickCount64"
#endif

extern "C" {
extern ULONGLONG(WINAPI* const tickCountImportSlot)() __asm__(RENOVEX_TICK_COUNT_SLOT);
ULONGLONG(WINAPI* const tickCountImportSlot)() = tickCountForRuntime;
}
