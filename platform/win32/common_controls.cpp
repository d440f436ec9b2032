#include "common_controls.hpp"

#include "win32_api.hpp"

#include <commctrl.h>

namespace platform::win32 {

bool initCommonControls() {
    // The progress window draws its own bar: no progress control is needed.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    return InitCommonControlsEx(&controls) != FALSE;
}

}  // namespace platform::win32
