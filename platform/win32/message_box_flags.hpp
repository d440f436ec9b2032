#pragma once
// The message box's description as MessageBox flags, and its result as the
// button pressed.
#include "win32_api.hpp"

#include "platform/dialogs.hpp"

namespace platform::win32 {

UINT messageBoxFlags(const MessageBox& box);

// Closing a box (Escape, the close button) answers Cancel where the box has
// one, otherwise its default button: a box without Cancel never answers it.
Answer answerFor(int pressed, const MessageBox& box);

}  // namespace platform::win32
