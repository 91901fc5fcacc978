#pragma once
// The clipboard, with text (CF_TEXT, code page 932) as the one format, and the
// movable global memory blocks it is handed in.
#include <cstddef>

#include "platform/wintypes.h"

namespace win {

class CWnd;
struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = 0x0042;
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);  // zero-filled; null on failure
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null
std::size_t GlobalSize(HGLOBAL block);

constexpr UINT CF_TEXT = 1;
BOOL OpenClipboard(CWnd* owner);
BOOL EmptyClipboard();
// Takes the block; the text ends at its first zero byte (or the block's end).
BOOL SetClipboardData(UINT format, HGLOBAL block);
BOOL CloseClipboard();

}  // namespace win
