#include "install/expansion.hpp"

#include <cstdint>
#include <utility>

#include "common/file_names.hpp"
#include "common/folder_path.hpp"
#include "common/guard.hpp"
#include "common/update_files.hpp"
#include "install/command_argument.hpp"

namespace renovex {

using platform::Buttons;
using platform::DefaultButton;
using platform::ErrorNumber;
using platform::Failure;
using platform::Icon;
using platform::MessageBox;

namespace {

constexpr std::size_t kShortPathBufferSize = 300;

MessageBox expansionMessage(std::string text) {
    return MessageBox{std::move(text), "Erro", Buttons::Ok, Icon::Exclamation, DefaultButton::First};
}

}  // namespace

std::string cortaNulo(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

std::string pegaCaminhoCurto(platform::Processes& processes, const std::string& path) {
    std::string buffer(kShortPathBufferSize, '\0');
    std::uint32_t length = processes.getShortPathName(path, buffer);
    if (length == 0) throw Failure(ErrorNumber::FileNotFound);
    if (length >= buffer.size()) {
        // Too long for the buffer: the platform gave the size it needs, so
        // ask once more with that size rather than hand back a cut path.
        buffer.assign(length, '\0');
        length = processes.getShortPathName(path, buffer);
        if (length == 0 || length >= buffer.size()) throw Failure(ErrorNumber::FileNotFound);
    }
    return cortaNulo(buffer);
}

bool expandeArquivo(platform::Platform& platform, const InstallationFolder& installationFolder,
                    std::string compressedPath, const std::string& targetName) {
    ErrorPolicy policy = errorDialog();
    policy.beforeDialog = [&application = platform.application] {
        // The pointer is only cosmetic: failing to reset it must not keep
        // the operator from the dialog.
        try {
            application.setMousePointer(platform::MousePointer::Default);
        } catch (const Failure&) {
        }
    };
    Guard guard(platform.dialogs, std::move(policy));

    std::string programPath;
    if (!guard.proceed([&] {
            programPath = commandProgram(fileInFolder(platform.application.programFolder(), kExpandProgramName));
        }))
        return false;

    bool present = false;
    StepResult tested = guard.run([&] { present = fileExists(platform.files, compressedPath); });
    if (tested == StepResult::Aborted) return false;
    // Ignore after a failed test goes on as if the file were there.
    if (tested == StepResult::Done && !present) {
        // The expansion has failed already; the box only tells it.
        static_cast<void>(guard.run(
            [&] { platform.dialogs.showMessage(expansionMessage("Arquivo não encontrado:\n\n" + compressedPath)); }));
        return false;
    }

    // On Ignore the long path stays in use.
    if (!guard.proceed([&] { compressedPath = pegaCaminhoCurto(platform.processes, compressedPath); })) return false;

    // On Ignore the command line stays empty and is still handed over.
    std::string commandLine;
    if (!guard.proceed([&] {
            std::string target =
                fileInFolder(pegaCaminhoCurto(platform.processes, installationFolder.path()), targetName);
            // With short names switched off the "short" form is the long
            // path, and a blank in it must not split the argument.
            commandLine = programPath + commandArguments({compressedPath, target});
        }))
        return false;

    // On Ignore the result stays 0, which reports the expansion as failed.
    std::int32_t result = 0;
    if (!guard.proceed([&] { result = platform.processes.syncShell(commandLine, 0); })) return false;

    if (result >= 0) {
        // The expansion has failed already; the box only tells it.
        static_cast<void>(guard.run([&] {
            platform.dialogs.showMessage(
                expansionMessage("Um Erro ocorreu ao tentar expandir o arquivo: " + compressedPath + "."));
        }));
        return false;
    }
    return true;
}

}  // namespace renovex
