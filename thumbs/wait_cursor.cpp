#include "thumbs/wait_cursor.h"

#include <atomic>

namespace {
// Atomic so that a handler installed by the GUI thread is seen by a decoder thread.
std::atomic<void (*)()> wait_cursor_handler{nullptr};
}  // namespace

void SetWaitCursorHandler(void (*handler)()) { wait_cursor_handler.store(handler); }

void ShowWaitCursor() {
  if (auto handler = wait_cursor_handler.load()) handler();
}
