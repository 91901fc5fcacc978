#pragma once
// The keys the image window and the display range window hand to the view: they
// have no controls of their own, so the view's keyboard handling serves them.
#include "platform/wintypes.h"
#include "viewer/viewer_host.h"

// A key-down: Enter goes to the view without default handling (false), Shift,
// Insert and Delete go to the view and on to the default handling (true), any
// other key only to the default handling (true).
bool ForwardKeyDownToView(ViewerHost& host, win::UINT key);
// A key-up: Tab and Shift go to the view as key-ups; Space, Page Up, Page Down,
// End, Home and the arrows as key-downs, acting when they are released, but only
// when pressed_here says their press came to this window too. True when the
// default handling follows (keys the view does not take).
bool ForwardKeyUpToView(ViewerHost& host, win::UINT key, bool pressed_here = true);

// The keys pressed while a window had the focus. A window manager may give a
// window shown without asking for the focus the focus all the same: the Space
// that showed the picture window is then released there, and must not close it.
class PressedKeys {
 public:
  void Down(win::UINT key) {
    if (key < kKeys) down_[key] = true;
  }
  // Whether key was pressed here since its last release here; forgets it.
  bool TakeUp(win::UINT key) {
    if (key >= kKeys) return true;
    const bool was = down_[key];
    down_[key] = false;
    return was;
  }

 private:
  static constexpr win::UINT kKeys = 256;
  bool down_[kKeys] = {};
};
