#include "navigation/key_list_box.h"

#include "platform/gui/input.h"

void CKeyListBox::OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  win::CWnd* chooser = GetParent();
  if (key == win::VK_CONTROL) {
    ctrl_held = 1;
    return;
  }
  // The flag alone would stay set when Ctrl went up while another window had the
  // focus, and a plain letter would then change the drive.
  if (key >= 'A' && key <= 'Z' && ctrl_held != 0 && win::GetKeyState(win::VK_CONTROL) < 0) {
    if (chooser != nullptr) chooser->PostMessage(win::WM_COMMNOTIFY, kDriveLetterKey, static_cast<win::LPARAM>(key));
    return;
  }
  if (key == win::VK_LEFT || key == win::VK_RIGHT) {
    if (chooser != nullptr) chooser->PostMessage(win::WM_COMMNOTIFY, kNavigationKey, static_cast<win::LPARAM>(key));
    ctrl_held = 0;
    return;
  }
  CListBox::OnKeyDown(key, repeat_count, flags);
}

void CKeyListBox::OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (key == win::VK_CONTROL) ctrl_held = 0;
  if (key == win::VK_TAB) {
    if (win::CWnd* chooser = GetParent()) chooser->SendMessage(win::WM_COMMNOTIFY, kNavigationKey, win::VK_TAB);
  }
  CListBox::OnKeyUp(key, repeat_count, flags);
}
