#pragma once
// How the view's set-up creates every modeless window: from its template, hidden,
// placed in the Z-order without moving, sizing or activating it.
#include "platform/gui/dialog.h"

// after: &CWnd::wndTop for the normal windows, &CWnd::wndTopMost for the tool windows.
win::BOOL CreateHiddenModeless(win::CDialog& dialog, win::UINT template_id, win::CWnd* parent,
                               const win::CWnd* after);
