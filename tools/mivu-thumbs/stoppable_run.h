#pragma once
// Runs work so that SIGINT or SIGTERM always ends the program soon, even while a
// thread of the work waits in the kernel for ever (an open or a read on a hung
// network file system): the work runs on a thread of its own with both signals
// blocked, as every thread it starts inherits, and the calling thread waits for
// the work's end or a signal.
#include <atomic>
#include <chrono>
#include <functional>

enum class StoppableEnd {
  kFinished,   // the work returned (after a stop request or not)
  kAbandoned,  // a second signal came, or the grace time passed, before it returned
};

// Runs work until it returns. The first signal sets stop and calls on_stop (on
// the calling thread, not in a signal handler); the work then has grace to
// return. On kAbandoned the work's thread still runs and the caller ends the
// process with _exit; a further signal ends it at once from then on.
StoppableEnd RunStoppable(const std::function<void()>& work, std::atomic<bool>& stop,
                          std::chrono::milliseconds grace, const std::function<void()>& on_stop);

// Writes text to fd only when that cannot wait (a terminal, a file, a pipe with
// room): a note must never hang a program that is ending.
void WriteWithoutWaiting(int fd, const char* text);
