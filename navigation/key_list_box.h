#pragma once
// The folder chooser's list box: it keeps the keys that walk the folders from
// the list box's own handling and hands them to its dialog as the private
// message WM_COMMNOTIFY, wParam the kind and lParam the virtual-key code.
#include "platform/gui/controls.h"

// wParam of the forwarded key.
constexpr win::WPARAM kNavigationKey = 0;  // Left, Right, Tab
constexpr win::WPARAM kDriveLetterKey = 1;  // a letter typed with Ctrl

class CKeyListBox : public win::CListBox {
 public:
  int ctrl_held = 0;

 protected:
  void OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
};
