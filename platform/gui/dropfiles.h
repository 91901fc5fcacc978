#pragma once
// Files dropped on a window that accepts them (CWnd::DragAcceptFiles): OnDropFiles
// gets a handle to the dropped paths, as program paths. Host paths outside every
// mapped drive are left out; a drop of nothing else is not delivered.
#include "platform/wintypes.h"

namespace win {

struct DropData;
using HDROP = DropData*;

// index 0xFFFFFFFF: the number of paths. Otherwise copies path index (zero-terminated,
// cut to size − 1) and returns its length without the zero; with a null buffer only
// the length. 0 for an index out of range.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// Ends the use of the handle; the framework also releases it after OnDropFiles.
void DragFinish(HDROP drop);

}  // namespace win
