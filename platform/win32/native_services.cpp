// Every Windows service, built once for the program.
#include "platform/native.hpp"
#include "common_controls.hpp"
#include "win32_accounts.hpp"
#include "win32_application.hpp"
#include "win32_clock.hpp"
#include "win32_dialogs.hpp"
#include "win32_processes.hpp"
#include "win32_registry.hpp"
#include "win32_settings.hpp"
#include "win32_shell.hpp"
#include "win32_windows.hpp"

namespace platform {
namespace {

class Win32Services final : public NativeServices {
public:
    explicit Win32Services(const std::string& programTitle)
        : controls_(win32::initCommonControls()),
          files_(makeFileSystem()),
          dialogs_(programTitle),
          windows_(pointer_),
          settings_(accounts_.settingsRoot()),
          shell_(accounts_.operatorToken()),
          application_(programTitle, *files_, windows_, pointer_),
          platform_{dialogs_, windows_, registry_, settings_, *files_, processes_, shell_, clock_, application_, accounts_} {}

    Platform& platform() override { return platform_; }

private:
    // First: every window after it has the controls the manifest asks for.
    bool controls_;
    std::unique_ptr<FileSystem> files_;
    // First: the settings go to the account it finds.
    win32::Win32Accounts accounts_;
    win32::PointerState pointer_;
    win32::Win32Dialogs dialogs_;
    win32::Win32Windows windows_;
    win32::Win32Registry registry_;
    win32::Win32Settings settings_;
    win32::Win32Processes processes_;
    win32::Win32Shell shell_;
    win32::Win32Clock clock_;
    win32::Win32Application application_;
    Platform platform_;
};

}  // namespace

std::unique_ptr<NativeServices> makeNativeServices(const std::string& programTitle) {
    return std::make_unique<Win32Services>(programTitle);
}

}  // namespace platform
