#pragma once
// The wait cursor the loaders show while they decode. The loaders do not know the
// window system: the GUI layer installs the handler; until then showing is a no-op.

// handler: shows the wait cursor until the next return to the event loop. Null
// removes it. Installed by the thread that runs the windows.
void SetWaitCursorHandler(void (*handler)());

// Calls the installed handler, if any, when called on the thread that installed it.
void ShowWaitCursor();
