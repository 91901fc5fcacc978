/*
 * Creates a dialog and then sets its place in the Z-order while it stays hidden; a failed creation
 * returns FALSE at once.
 */
#include "dialogs/hidden_modeless.h"

win::BOOL CreateHiddenModeless(win::CDialog& dialog, win::UINT template_id, win::CWnd* parent,
                               const win::CWnd* after) {
  if (!dialog.Create(template_id, parent)) return win::FALSE;
  dialog.SetWindowPos(after, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_HIDEWINDOW);
  return win::TRUE;
}
