// Every POSIX service of the programs, built once and owned together.
#include <unistd.h>

#include <memory>
#include <string>

#include "config_folders.hpp"
#include "console.hpp"
#include "file_registry.hpp"
#include "input_source.hpp"
#include "interruption.hpp"
#include "locale_clock.hpp"
#include "platform/native.hpp"
#include "posix_accounts.hpp"
#include "posix_application.hpp"
#include "posix_processes.hpp"
#include "registry_hives.hpp"
#include "registry_settings.hpp"
#include "terminal_dialogs.hpp"
#include "terminal_windows.hpp"
#include "xdg_shell.hpp"

namespace platform {
namespace {

// The order of the members is their order of construction, and they are destroyed in reverse. A
// member must stay below those it is built from: registry_ keeps a reference to hives_,
// application_ is given *files_, and platform_ comes last because it is put together from the
// services above it.
class PosixServices final : public NativeServices {
public:
    explicit PosixServices(const std::string& programTitle)
        : dialogs_(input_, console_, programTitle),
          windows_(console_),
          hives_(posix::registryFolder()),
          registry_(hives_),
          settings_(registry_),
          files_(makeFileSystem()),
          application_(programTitle, *files_, console_),
          platform_{dialogs_, windows_, registry_, settings_, *files_, processes_, shell_, clock_, application_, accounts_} {
        // Signals get their handlers once the members are built.
        posix::installInterruptionHandlers();
    }

    // The body runs before the members are destroyed, so the files are closed while the other
    // services still exist.
    ~PosixServices() override { files_->closeAll(); }
    // registry_ refers to the hives_ of this same object; a copy would refer to those of the
    // object it came from.
    PosixServices(const PosixServices&) = delete;
    PosixServices& operator=(const PosixServices&) = delete;

    Platform& platform() override { return platform_; }

private:
    posix::InputSource input_{STDIN_FILENO};
    posix::Console console_{STDOUT_FILENO, isatty(STDOUT_FILENO) == 1};
    posix::TerminalDialogs dialogs_;
    posix::TerminalWindows windows_;
    posix::RegistryHives hives_;
    posix::FileRegistry registry_;
    posix::RegistrySettings settings_;
    std::unique_ptr<FileSystem> files_;
    posix::PosixProcesses processes_;
    posix::XdgShell shell_;
    posix::LocaleClock clock_;
    posix::PosixApplication application_;
    posix::PosixAccounts accounts_;
    Platform platform_;
};

}  // namespace

// The caller owns the result and must keep it for as long as it uses the reference from
// platform().
std::unique_ptr<NativeServices> makeNativeServices(const std::string& programTitle) {
    return std::make_unique<PosixServices>(programTitle);
}

}  // namespace platform
