#pragma once
// Drops host files and folders on a window and turns the mouse wheel over it,
// as the window system does.
#include <string>
#include <vector>

#include "platform/gui/wnd.h"

namespace mivu_test {

void DropHostPaths(win::CWnd* window, const std::vector<std::string>& host_paths);
// notches > 0: towards the user (down the page).
void TurnWheel(win::CWnd* window, int notches);

}  // namespace mivu_test
