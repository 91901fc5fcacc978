#pragma once
// Holds each worker before its picture until the test lets it pass, and records
// the order in which the pictures were started (by the key the test chooses).
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace mivu_test {

template <class Key>
class StartGate {
 public:
  // On a worker thread: records key, then waits for a pass or the open gate.
  void Enter(Key key) {
    std::unique_lock lock(mutex_);
    started_.push_back(std::move(key));
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_ || passes_ > 0; });
    if (!open_) --passes_;
  }
  void Let(int count) {
    std::lock_guard lock(mutex_);
    passes_ += count;
    changed_.notify_all();
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void WaitStarted(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
  }
  std::vector<Key> started() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Key> started_;
  int passes_ = 0;
  bool open_ = false;
};

}  // namespace mivu_test
