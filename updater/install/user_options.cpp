#include "install/user_options.hpp"

namespace renovex {

void gravaOpcoes(platform::Settings& settings) {
    settings.save("Lumitape", "Opções", "ImpNotaVda", "1");
    settings.save("Lumitape", "Opções", "ImpNotaVdaCli", "1");
}

}  // namespace renovex
