#include "lumitape_temp.hpp"

namespace lumitape_temp {

void runLumitapeTemp(platform::Dialogs& dialogs) {
    // However the box is closed, the program ends the same way.
    dialogs.showMessage(platform::MessageBox{
        "Execute a atualização para a versão 1.2.2.\nO nome do arquivo é Renov121122.exe.", "Lumitape",
        platform::Buttons::Ok, platform::Icon::Exclamation, platform::DefaultButton::First});
}

}  // namespace lumitape_temp
