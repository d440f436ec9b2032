/*
 * Writes one settings entry per name in kPrintingOptions, in array order.
 */
#include "install/user_options.hpp"

namespace renovex {

void gravaOpcoes(platform::Settings& settings) {
    for (const char* option : kPrintingOptions) settings.save(kOptionsApplication, kOptionsSection, option, "1");
}

}  // namespace renovex
