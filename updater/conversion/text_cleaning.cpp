#include "conversion/text_cleaning.hpp"

#include <limits>

#include "common/guard.hpp"
#include "platform/failure.hpp"

namespace renovex {

std::string TextCleaner::tiraNulos(const std::string& text) {
    return substituiTexto(text, std::string(1, '\0'), " ");
}

std::string TextCleaner::substituiTexto(const std::string& text, const std::string& find,
                                        const std::string& replacement) {
    std::string result = text;
    Guard guard(dialogs_, okBox("Error", platform::Icon::Exclamation, StepResult::Aborted));
    StepResult outcome = guard.run([&] {
        // Positions are 16-bit: a text whose search runs past 32,767 overflows.
        constexpr std::size_t kMaxPosition = std::numeric_limits<std::int16_t>::max();
        std::size_t start = 0;
        for (;;) {
            if (start + 1 > kMaxPosition && start < result.size()) {
                throw platform::Failure(platform::ErrorNumber::Overflow);
            }
            std::size_t found = result.find(find, start);
            if (found == std::string::npos || find.empty()) return;
            result = result.substr(0, found) + replacement + result.substr(found + find.size());
            start = found + 1;
        }
    });
    return outcome == StepResult::Done ? result : std::string();
}

}  // namespace renovex
