#pragma once
// The running program: its folder (from /proc/self/exe), its title; the
// mouse pointer has no meaning on a terminal. Its summary goes to the
// terminal, below the last box.
#include <string>

#include "console.hpp"
#include "platform/application.hpp"
#include "platform/files.hpp"

namespace platform::posix {

class PosixApplication : public Application {
public:
    PosixApplication(std::string title, FileSystem& files, Console& console)
        : title_(std::move(title)), files_(files), console_(console) {}

    // Raises Failure 53 when the program's own file cannot be told.
    std::string programFolder() override;
    std::string title() override { return title_; }
    void setMousePointer(MousePointer) override {}
    void endProgram() override { files_.closeAll(); }
    void setInterruptionNotice(const std::string& text) override;
    // The text after an empty line, ending with a line end.
    void showSummary(const std::string& text) override;

private:
    std::string title_;
    FileSystem& files_;
    Console& console_;
};

}  // namespace platform::posix
