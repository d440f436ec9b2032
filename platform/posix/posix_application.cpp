/*
 * Gives the program its terminal summary and its own folder, and passes the interruption notice on
 * to the signal handler's storage.
 */
#include "posix_application.hpp"

#include <unistd.h>

#include <vector>

#include "interruption.hpp"
#include "platform/failure.hpp"
#include "text_layout.hpp"

namespace platform::posix {

void PosixApplication::setInterruptionNotice(const std::string& text) {
    // Without the qualifier the name would find this method and call it again without end.
    posix::setInterruptionNotice(text);
}

void PosixApplication::showSummary(const std::string& text) {
    if (console_.hasLiveBlock()) console_.eraseLiveBlock();
    // The core forms paths the Windows way; the operator reads them with '/'.
    std::string shown = "\n" + withSlashes(text);
    // The leading line feed means shown is not empty, so back() is valid even for an empty text.
    if (shown.back() != '\n') shown += '\n';
    console_.write(shown);
}

std::string PosixApplication::programFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) throw Failure(ErrorNumber::FileNotFound);
        // readlink cuts a long path without an error, so a full buffer may hold only part of it
        // and is doubled for another try.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            std::size_t slash = path.rfind('/');
            if (slash == std::string::npos) throw Failure(ErrorNumber::FileNotFound);
            // /usr/bin/prog gives /usr/bin, and /prog gives / rather than an empty path.
            return slash == 0 ? std::string("/") : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform::posix
