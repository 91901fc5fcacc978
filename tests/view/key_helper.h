#pragma once
// Keys pressed on a window as the window system delivers them, so that the main
// frame's accelerators see them.
#include "platform/gui/wnd.h"

namespace mivu_test {

// Ctrl held with the letter key ('A' … 'Z'), pressed and released.
void PressCtrlLetter(win::CWnd* window, char letter);

}  // namespace mivu_test
