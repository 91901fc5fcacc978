#include "tests/support/window_driver.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <deque>
#include <vector>

#include "platform/gui/qt_window_internal.h"

namespace mivu_test {

struct WindowDriver::State {
  // Owns the pending polls: they go with it.
  QObject context;
  std::deque<std::function<bool(win::CWnd*)>> steps;
};

namespace {

constexpr int kPollMs = 1;

void Poll(WindowDriver::State* state);

void SchedulePoll(WindowDriver::State* state) {
  QTimer::singleShot(kPollMs, &state->context, [state] { Poll(state); });
}

void Poll(WindowDriver::State* state) {
  // The next poll is a timer of its own, so that it also fires inside a modal
  // loop that a step opens (a timer never fires inside its own handler).
  SchedulePoll(state);
  if (state->steps.empty()) return;
  const std::vector<win::CWnd*> order = win::host::StackingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    std::function<bool(win::CWnd*)> step = state->steps.front();
    state->steps.pop_front();
    if (step(*it)) return;
    state->steps.push_front(std::move(step));
  }
}

}  // namespace

WindowDriver::WindowDriver() : state_(std::make_unique<State>()) {
  win::host::EnsureApplication();
  // An earlier program of this test process ended with a quit, which makes every
  // event loop started after it (each modal window's) return at once. Qt clears
  // it when the application's own loop returns: run that loop once, quitting it.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  SchedulePoll(state_.get());
}

WindowDriver::~WindowDriver() = default;

void WindowDriver::Then(std::function<bool(win::CWnd*)> step) { state_->steps.push_back(std::move(step)); }

int WindowDriver::pending() const { return static_cast<int>(state_->steps.size()); }

}  // namespace mivu_test
