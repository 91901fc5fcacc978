#pragma once
// Drops host files and folders on a window, turns the mouse wheel over it and
// drags its scroll bar, as the window system does.
#include <string>
#include <vector>

#include "platform/gui/wnd.h"

namespace mivu_test {

void DropHostPaths(win::CWnd* window, const std::vector<std::string>& host_paths);
// notches > 0: towards the user (down the page).
void TurnWheel(win::CWnd* window, int notches);
// One wheel event of an angle delta in eighths of a degree (120 a notch; a fine
// wheel or a touchpad sends less), positive away from the user, as Qt has it.
void TurnWheelBy(win::CWnd* window, int angle_delta);
// Drags the thumb of the window's vertical scroll bar to position and lets go.
void DragScrollBarThumbTo(win::CWnd* window, int position);

}  // namespace mivu_test
