#include "conversion/text_cleaning.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "common/guard.hpp"
#include "platform/failure.hpp"

namespace renovex {

std::string TextCleaner::tiraNulos(const std::string& text) {
    return substituiTexto(text, std::string(1, '\0'), " ");
}

std::string TextCleaner::substituiTexto(const std::string& text, const std::string& find,
                                        const std::string& replacement) {
    if (find.empty()) return text;
    // Search positions count from 1 in 16 bits: an occurrence whose next
    // search would start beyond 32,767 overflows.
    constexpr std::size_t kMaxPosition = std::numeric_limits<std::int16_t>::max();
    // Without an occurrence nothing is replaced and nothing can fail.
    if (text.find(find) == std::string::npos) return text;
    std::string result = text;
    // One character for another in a text too short to overflow (the NULs of
    // every fixed field): each occurrence is replaced where it stands.
    if (find.size() == 1 && replacement.size() == 1 && text.size() + 1 <= kMaxPosition) {
        std::replace(result.begin(), result.end(), find[0], replacement[0]);
        return result;
    }
    Guard guard(dialogs_, okBox("Error", platform::Icon::Exclamation, StepResult::Aborted));
    StepResult outcome = guard.run([&] {
        for (std::size_t start = 0;;) {
            std::size_t found = result.find(find, start);
            if (found == std::string::npos) return;
            if (found + 2 > kMaxPosition) throw platform::Failure(platform::ErrorNumber::Overflow);
            result.replace(found, find.size(), replacement);
            start = found + 1;
        }
    });
    return outcome == StepResult::Done ? result : std::string();
}

}  // namespace renovex
