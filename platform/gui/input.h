#pragma once
// Keyboard state and the mouse cursor.
#include "platform/wintypes.h"

namespace win {

// High bit (0x8000, negative) set while the key is down: VK_SHIFT, VK_CONTROL, VK_MENU.
short GetKeyState(int virtual_key);

struct CursorData;
using HCURSOR = const CursorData*;
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
// The standard cursors (instance null, id IDC_ARROW or IDC_WAIT).
HCURSOR LoadCursor(void* instance, int id);
// Shows the cursor over the program's windows until the program returns to its
// message loop (where the pointer's own cursor comes back) or the next SetCursor.
HCURSOR SetCursor(HCURSOR cursor);
// The wait cursor for ShowWaitCursor of the loaders: SetCursor(IDC_WAIT).
void ShowWaitCursorNow();

}  // namespace win
