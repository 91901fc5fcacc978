#pragma once
// Drives modal windows that a command opens and waits on: each modal window is
// offered to the first step not yet taken when its modal loop starts, before
// anything it queued for itself can run; the steps are taken in the order they
// were queued, a step taking a window by returning true. A modal window that no
// step takes and that is still open after a few seconds fails the test with the
// windows seen and is cancelled, so a test never hangs on it; steps still
// waiting when the driver goes fail the test too.
#include <functional>
#include <memory>

namespace win {
class CWnd;
}

namespace mivu_test {

class WindowDriver {
 public:
  WindowDriver();
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  void Then(std::function<bool(win::CWnd*)> step);
  // Steps not taken yet.
  int pending() const;
  // Forgets the steps not taken (for a test that shows no window opens) and
  // returns how many there were.
  int DropPending();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mivu_test
