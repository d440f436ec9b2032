// LumitapeTemp: shows its warning and ends. The command line is ignored.
#include <exception>

#include "lumitape_temp.hpp"
#include "platform/failure.hpp"
#include "platform/native.hpp"

int main() {
    try {
        auto services = platform::makeNativeServices("LumitapeTemp");
        lumitape_temp::runLumitapeTemp(services->platform().dialogs);
        return 0;
    } catch (const std::exception&) {
        // Nothing to save or undo: a platform that cannot show the box just
        // ends the program.
        return 1;
    }
}
