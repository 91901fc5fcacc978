#pragma once
// The background creator of the open folder's thumbnails: worker threads, each
// with a creator of its own, make the pictures the user-interface thread orders,
// those on the screen first. The threads touch no window and no folder table:
// they take copies of paths and hand back results, which the user-interface
// thread takes at its timer's ticks.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "thumbs/thumb_maker.h"

// Where new thumbnails go, as the settings stood when the pictures were ordered.
struct ThumbStore {
  std::string main_store;
  bool use_local_folder = false;
};

// One picture to make.
struct ThumbOrder {
  int index = 0;              // the entry's index when ordered; sets the order of work
  std::string name;           // the entry's file name, which finds it again if entries moved
  std::string jpeg_path;      // "folder\name.jpg"
  std::string relative_name;  // "\c\name-tag.bmp"
};

// One picture made, its file finished (a picture that cannot be decoded has its
// black placeholder).
struct ThumbDone {
  int index = 0;
  std::string name;
  ThumbResult result = ThumbResult::kNotWritten;
  bool local_store_made = false;  // the creator made the drive's local store
};

class ThumbWorkers {
 public:
  // Called on a worker just before it makes a picture (tests hold the workers there).
  using StartHook = std::function<void(const ThumbOrder&)>;

  // As many threads as the processors this process may run on.
  static int DefaultThreadCount();

  // The threads start with the first order.
  explicit ThumbWorkers(int threads = DefaultThreadCount(), StartHook on_start = {});
  ThumbWorkers(const ThumbWorkers&) = delete;
  ThumbWorkers& operator=(const ThumbWorkers&) = delete;
  // Cancels what has not started and waits for the pictures in progress.
  ~ThumbWorkers();

  // Adds pictures to make; a name already ordered and not yet taken back is skipped.
  void Order(std::vector<ThumbOrder> orders, const ThumbStore& store);
  // Entries first … last are on the screen: those still waiting are made next,
  // the rest then follow in index order. An empty range (last < first) has no effect.
  void SetVisible(int first, int last);
  // The pictures finished since the last call, in the order they finished. Never waits
  // for a picture, only for the brief hand-over from the threads.
  std::vector<ThumbDone> TakeFinished();
  // Drops every picture not started and every result not taken, and waits for the
  // pictures in progress (at most one per thread), whose results are dropped too.
  void Cancel();

  // Called on a worker, with the workers' lock held, whenever a result is ready
  // to take: it must not call back into the workers.
  void NotifyWhenFinished(std::function<void()> notify);
  // A result is ready to take.
  bool HasFinished() const;

  // Nothing waits, nothing is in progress and nothing is left to take.
  bool idle() const;
  int thread_count() const { return thread_count_; }

 private:
  struct Waiting {
    ThumbOrder order;
    std::shared_ptr<const ThumbStore> store;
  };
  void Run();
  void StartThreads();
  // The next picture by the order of work; waiting_ is not empty.
  std::multimap<int, Waiting>::iterator NextWaiting();

  const int thread_count_;
  const StartHook on_start_;

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // a picture waits, or the threads are to end
  std::condition_variable work_done_;   // a picture in progress has finished
  std::multimap<int, Waiting> waiting_;  // by entry index
  std::unordered_set<std::string> ordered_names_;  // waiting, in progress or finished, not yet taken
  std::vector<ThumbDone> finished_;
  std::function<void()> on_finished_;
  int visible_first_ = 0;
  int visible_last_ = -1;
  int in_progress_ = 0;
  // Raised by every cancel: a picture in progress across it hands in no result.
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
