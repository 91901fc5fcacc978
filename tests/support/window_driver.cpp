#include "tests/support/window_driver.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <typeinfo>

#include "platform/cp932.h"
#include "platform/gui/dialog.h"
#include "platform/gui/qt_window_internal.h"  // EnsureApplication

namespace mivu_test {

namespace {

// Long enough for a popup to close by itself (its longest delay is 2 s), short
// enough that a forgotten window fails the test instead of ctest's timeout.
constexpr int kUnclaimedWindowMs = 5000;

std::string Describe(win::CDialog& dialog) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(dialog).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(dialog).name();
  std::free(name);
  return text + " \"" + win::Cp932ToUtf8Lossy(dialog.GetWindowText()) + "\"";
}

}  // namespace

struct WindowDriver::State {
  std::deque<std::function<bool(win::CWnd*)>> steps;
  std::string seen;  // every modal window offered, in order
  std::map<win::CDialog*, std::unique_ptr<QTimer>> watchdogs;  // the open windows no step took

  void Offer(win::CDialog& dialog) {
    const std::string description = Describe(dialog);
    seen += (seen.empty() ? "" : ", ") + description;
    if (!steps.empty()) {
      // Taken out while it runs, so that a window it opens meets the next step.
      std::function<bool(win::CWnd*)> step = std::move(steps.front());
      steps.pop_front();
      if (step(&dialog)) return;
      steps.push_front(std::move(step));
    }
    auto watchdog = std::make_unique<QTimer>();
    watchdog->setSingleShot(true);
    QObject::connect(watchdog.get(), &QTimer::timeout, [this, &dialog, description] {
      ADD_FAILURE() << "no step took the modal window " << description << " (steps waiting: " << steps.size()
                    << "; modal windows seen: " << seen << ")";
      dialog.EndDialog(win::IDCANCEL);
    });
    watchdog->start(kUnclaimedWindowMs);
    watchdogs[&dialog] = std::move(watchdog);
  }
  void Closed(win::CDialog& dialog) { watchdogs.erase(&dialog); }
};

WindowDriver::WindowDriver() : state_(std::make_unique<State>()) {
  win::host::EnsureApplication();
  win::SetModalLoopHooks([state = state_.get()](win::CDialog& dialog) { state->Offer(dialog); },
                         [state = state_.get()](win::CDialog& dialog) { state->Closed(dialog); });
}

WindowDriver::~WindowDriver() {
  win::SetModalLoopHooks(nullptr, nullptr);
  if (!state_->steps.empty()) {
    ADD_FAILURE() << state_->steps.size() << " step(s) never found their window (modal windows seen: "
                  << (state_->seen.empty() ? "none" : state_->seen) << ")";
  }
}

void WindowDriver::Then(std::function<bool(win::CWnd*)> step) { state_->steps.push_back(std::move(step)); }

int WindowDriver::pending() const { return static_cast<int>(state_->steps.size()); }

int WindowDriver::DropPending() {
  const int dropped = pending();
  state_->steps.clear();
  return dropped;
}

}  // namespace mivu_test
