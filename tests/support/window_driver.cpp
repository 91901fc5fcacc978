#include "tests/support/window_driver.h"

#include <QCoreApplication>
#include <QTimer>
#include <deque>
#include <vector>

#include "platform/gui/qt_window_internal.h"

namespace mivu_test {

struct WindowDriver::State {
  QTimer timer;
  std::deque<std::function<bool(win::CWnd*)>> steps;
};

WindowDriver::WindowDriver() : state_(std::make_unique<State>()) {
  win::host::EnsureApplication();
  // An earlier program of this test process ended with a quit, which makes every
  // event loop started after it (each modal window's) return at once. Qt clears
  // it when the application's own loop returns: run that loop once, quitting it.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  state_->timer.setInterval(0);
  QObject::connect(&state_->timer, &QTimer::timeout, [state = state_.get()] {
    if (state->steps.empty()) return;
    const std::vector<win::CWnd*> order = win::host::StackingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      // A step may open a modal window itself: it leaves the queue first.
      std::function<bool(win::CWnd*)> step = state->steps.front();
      state->steps.pop_front();
      if (step(*it)) return;
      state->steps.push_front(std::move(step));
    }
  });
  state_->timer.start();
}

WindowDriver::~WindowDriver() = default;

void WindowDriver::Then(std::function<bool(win::CWnd*)> step) { state_->steps.push_back(std::move(step)); }

int WindowDriver::pending() const { return static_cast<int>(state_->steps.size()); }

}  // namespace mivu_test
