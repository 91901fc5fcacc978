#include "tools/mivu-thumbs/stoppable_run.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// From here on a stop signal ends the process at once, whatever its threads do.
void EndOnTheNextSignal(const sigset_t& signals) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace

StoppableEnd RunStoppable(const std::function<void()>& work, std::atomic<bool>& stop,
                          std::chrono::milliseconds grace, const std::function<void()>& on_stop) {
  const sigset_t signals = StopSignals();
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &signals, &old_mask);
  const int signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
  // Written once by the work's thread as it returns; left open if the work is
  // abandoned, since that thread may still write it before the process ends.
  const int done_fd = eventfd(0, EFD_CLOEXEC);
  if (signal_fd < 0 || done_fd < 0) {
    // Without them the signals keep their default: they end the process at once.
    if (signal_fd >= 0) ::close(signal_fd);
    if (done_fd >= 0) ::close(done_fd);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    work();
    return StoppableEnd::kFinished;
  }

  std::thread runner([&work, done_fd] {
    work();
    eventfd_write(done_fd, 1);
  });
  bool stopping = false;
  std::chrono::steady_clock::time_point deadline;
  for (;;) {
    int timeout_ms = -1;
    if (stopping) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout_ms = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd waits[2] = {{done_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}};
    const int ready = ::poll(waits, 2, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && (waits[0].revents & POLLIN)) {
      runner.join();
      ::close(done_fd);
      ::close(signal_fd);
      pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
      return StoppableEnd::kFinished;
    }
    if (ready > 0 && (waits[1].revents & POLLIN)) {
      signalfd_siginfo info;
      if (::read(signal_fd, &info, sizeof info) != sizeof info) continue;
      if (!stopping) {
        stopping = true;
        stop = true;
        deadline = std::chrono::steady_clock::now() + grace;
        on_stop();
        continue;
      }
    } else if (ready != 0) {
      continue;  // a failed poll other than a signal: wait again
    }
    // A second signal, or the grace time is up.
    break;
  }
  runner.detach();
  ::close(signal_fd);
  EndOnTheNextSignal(signals);
  return StoppableEnd::kAbandoned;
}

void WriteWithoutWaiting(int fd, const char* text) {
  pollfd room{fd, POLLOUT, 0};
  if (::poll(&room, 1, 0) != 1 || !(room.revents & POLLOUT)) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, text, std::strlen(text));
}
