#pragma once
// Drops host files and folders on a window as the window system does.
#include <string>
#include <vector>

#include "platform/gui/wnd.h"

namespace mivu_test {

void DropHostPaths(win::CWnd* window, const std::vector<std::string>& host_paths);

}  // namespace mivu_test
