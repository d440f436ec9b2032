#pragma once
// The system headers, without the macros that would rename the platform
// layer's own names (MessageBox is a type of the dialogs interface).
#include <windows.h>

#undef MessageBox
