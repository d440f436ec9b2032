/*
 * Gives system handles unique_ptr owners whose deleters call the matching release function, and
 * undoes a device context selection at the end of a scope. unique_ptr skips the deleter for null,
 * so an empty owner releases nothing. The deleter is part of the type, so a UniqueFind cannot be
 * moved into a UniqueHandle although both hold a HANDLE.
 */
#pragma once
// Owners for the system's handles: each closes its handle exactly once.
#include "win32_api.hpp"
#include <objbase.h>

#include <memory>
#include <type_traits>

namespace platform::win32 {

struct KernelHandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
// Never holds INVALID_HANDLE_VALUE: adopt() turns it into an empty owner.
using UniqueHandle = std::unique_ptr<void, KernelHandleCloser>;

inline UniqueHandle adopt(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct FindCloser {
    void operator()(HANDLE handle) const noexcept { FindClose(handle); }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// DestroyWindow works only on the thread that created the window, so the owner must be destroyed
// there.
struct WindowDestroyer {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueGdiObject = std::unique_ptr<void, GdiObjectDeleter>;

struct MemoryDcDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

// Puts the previously selected object back into the device context.
class SelectedObject {
public:
    // Declare this after the owners of the context and the object. It is then destroyed first and
    // deselects the object before DeleteObject runs, which fails on an object still selected.
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

struct CoTaskMemFreer {
    void operator()(void* memory) const noexcept { CoTaskMemFree(memory); }
};
// Frees the memory without running a destructor of T.
template <typename T>
using UniqueCoTaskMem = std::unique_ptr<T, CoTaskMemFreer>;

}  // namespace platform::win32
