#pragma once
#include "platform/dialogs.hpp"

namespace platform::win32 {

class Win32Dialogs final : public Dialogs {
public:
    explicit Win32Dialogs(std::string programTitle) : programTitle_(std::move(programTitle)) {}
    Answer showMessage(const MessageBox& box) override;
    // The shell's folder browser, owned by an invisible window made for it.
    std::optional<std::string> chooseFolder(const std::string& title) override;

private:
    std::string programTitle_;
};

}  // namespace platform::win32
