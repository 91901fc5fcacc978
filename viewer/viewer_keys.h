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
// End, Home and the arrows as key-downs, acting when they are released. True when
// the default handling follows (keys the view does not take).
bool ForwardKeyUpToView(ViewerHost& host, win::UINT key);
