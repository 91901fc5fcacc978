/*
 * Puts text on the host's clipboard from heap blocks used as global memory handles. A caller fills
 * a block through GlobalLock, then calls OpenClipboard, EmptyClipboard, SetClipboardData and
 * CloseClipboard in turn; one shared flag makes the last three fail unless the clipboard is open.
 */
#include "platform/gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <vector>

#include "platform/gui/qt_window_internal.h"

namespace win {

struct GlobalBlock {
  std::vector<char> bytes;
};

namespace {
bool clipboard_open = false;
}

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  auto* block = new GlobalBlock;
  block->bytes.assign(bytes, '\0');
  return block;
}

void* GlobalLock(HGLOBAL block) { return block != nullptr ? block->bytes.data() : nullptr; }

BOOL GlobalUnlock(HGLOBAL block) { return block != nullptr; }

HGLOBAL GlobalFree(HGLOBAL block) {
  delete block;
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) { return block != nullptr ? block->bytes.size() : 0; }

BOOL OpenClipboard(CWnd*) {
  if (clipboard_open) return FALSE;
  host::EnsureApplication();
  clipboard_open = true;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!clipboard_open) return FALSE;
  QGuiApplication::clipboard()->clear();
  return TRUE;
}

// Consumes the block whatever the result, so the caller must neither free nor use it afterwards,
// even on FALSE.
BOOL SetClipboardData(UINT format, HGLOBAL block) {
  if (!clipboard_open || block == nullptr || format != CF_TEXT) {
    GlobalFree(block);
    return FALSE;
  }
  const std::vector<char>& bytes = block->bytes;
  // Bounded by the block's size, since a terminator may be absent: "ab\0c" gives 2.
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length] != '\0') ++length;
  QGuiApplication::clipboard()->setText(host::ToQString(bytes.data(), static_cast<int>(length)));
  GlobalFree(block);  // the clipboard owns it now
  return TRUE;
}

BOOL CloseClipboard() {
  if (!clipboard_open) return FALSE;
  clipboard_open = false;
  return TRUE;
}

}  // namespace win
