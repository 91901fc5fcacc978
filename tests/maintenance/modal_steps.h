#pragma once
// Steps run inside a modal dialog's loop, for driving the dialogs that the
// program's commands open. Qt stays in modal_steps.cpp (its headers are UTF-8).
#include <functional>

#include "platform/gui/wnd.h"

namespace maintenance_test {

// Runs step after delay_ms of the event loop (inside whatever modal loop runs
// then), with the modal dialog on the screen, or null when there is none.
void RunInModalLoop(int delay_ms, std::function<void(win::CWnd* modal)> step);

}  // namespace maintenance_test
