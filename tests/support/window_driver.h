#pragma once
// Drives modal windows that a command opens and waits on: each step is offered
// every shown top-level window, topmost first, from inside the modal loop, until
// it takes one (returns true); the steps are taken in the order they were queued.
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

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mivu_test
