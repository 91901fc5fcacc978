#include "thumbs/wait_cursor.h"

#include <atomic>
#include <thread>

namespace {
// Atomic so that a decoder thread reads them safely; the handler is the GUI's.
std::atomic<void (*)()> wait_cursor_handler{nullptr};
std::atomic<std::thread::id> gui_thread{};
}  // namespace

void SetWaitCursorHandler(void (*handler)()) {
  gui_thread.store(std::this_thread::get_id());
  wait_cursor_handler.store(handler);
}

void ShowWaitCursor() {
  // The cursor belongs to the windows, which only their own thread may touch; a
  // picture decoded on a worker keeps nobody waiting.
  if (std::this_thread::get_id() != gui_thread.load()) return;
  if (auto handler = wait_cursor_handler.load()) handler();
}
