#pragma once
#include "platform/application.hpp"
#include "platform/files.hpp"
#include "win32_windows.hpp"

namespace platform::win32 {

class Win32Application final : public Application {
public:
    Win32Application(std::string title, FileSystem& files, Win32Windows& windows, PointerState& pointer)
        : title_(std::move(title)), files_(files), windows_(windows), pointer_(pointer) {}

    std::string programFolder() override;
    std::string title() override { return title_; }
    void setMousePointer(MousePointer pointer) override;
    // Closes every open file and removes every window; the caller returns.
    void endProgram() override;
    // A Windows program is ended from outside without a word.
    void setInterruptionNotice(const std::string&) override {}

private:
    std::string title_;
    FileSystem& files_;
    Win32Windows& windows_;
    PointerState& pointer_;
};

}  // namespace platform::win32
