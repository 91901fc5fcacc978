#pragma once
// Keys and deferred steps as the window system delivers them, for driving the
// navigation windows headless. Qt stays in key_input.cpp (its headers are UTF-8).
#include <functional>
#include <string>

#include "platform/gui/wnd.h"

namespace nav_test {

enum class Ctrl { Up, Held };

// A key press or release on a control's widget, as typed: through the dialog's
// key handling first. vk: a virtual-key code ('A' … 'Z', VK_LEFT, VK_TAB, …).
void KeyDown(win::CWnd* control, unsigned vk, Ctrl ctrl = Ctrl::Up);
void KeyUp(win::CWnd* control, unsigned vk, Ctrl ctrl = Ctrl::Up);
void PressKey(win::CWnd* control, unsigned vk, Ctrl ctrl = Ctrl::Up);  // down, then up
// Typed text (ASCII) into the control with the focus.
void TypeText(win::CWnd* control, const std::string& ascii);
// A double click of the left button on line index of a list box.
void DoubleClickLine(win::CWnd* list, int index);
// Runs step once the event loop is running (inside a modal dialog's loop) and
// the window system has given the focus to a window of the program (to the
// modal dialog, when one runs).
void RunSoon(std::function<void()> step);
// Runs the queue until nothing is waiting.
void Pump();
// A program that ended asked the window system to quit, which ends every event
// loop started later, a modal dialog's too, until the main loop has run: run it
// once, so that the tests after a program test can run dialogs.
void ConsumeQuitRequest();

}  // namespace nav_test
