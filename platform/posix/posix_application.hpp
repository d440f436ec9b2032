#pragma once
// The running program: its folder (from /proc/self/exe), its title; the
// mouse pointer has no meaning on a terminal.
#include <string>

#include "platform/application.hpp"
#include "platform/files.hpp"

namespace platform::posix {

class PosixApplication : public Application {
public:
    PosixApplication(std::string title, FileSystem& files) : title_(std::move(title)), files_(files) {}

    // Raises Failure 53 when the program's own file cannot be told.
    std::string programFolder() override;
    std::string title() override { return title_; }
    void setMousePointer(MousePointer) override {}
    void endProgram() override { files_.closeAll(); }
    void setInterruptionNotice(const std::string& text) override;

private:
    std::string title_;
    FileSystem& files_;
};

}  // namespace platform::posix
