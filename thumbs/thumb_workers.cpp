/*
 * Runs thumbnail creation on worker threads that share one mutex-guarded set of queues. A picture
 * moves from the waiting map through a worker's hands to the finished list, and its name stays
 * reserved until the result is taken or a cancel clears it. Creation itself runs unlocked, so
 * ordering, polling and taking results need not wait for a decode. A generation number separates
 * results still wanted from those a cancel has overtaken.
 */
#include "thumbs/thumb_workers.h"

#include <algorithm>
#include <utility>

#include "platform/process.h"

namespace {

// What one worker's creator needs: the store settings of the picture it makes,
// and whether the creator made a local store, handed back with the result.
class WorkerHost : public ThumbMakerHost {
 public:
  // The flag is cleared per picture, so a result reports a local store only if its own picture
  // raised it.
  void Begin(const ThumbStore& store) {
    store_ = store;
    local_store_made_ = 0;
  }
  std::string MainStore() override { return store_.main_store; }
  bool UseLocalFolder() override { return store_.use_local_folder; }
  int* LocalStoreFlag() override { return &local_store_made_; }

  bool local_store_made() const { return local_store_made_ != 0; }

 private:
  ThumbStore store_;
  int local_store_made_ = 0;
};

}  // namespace

int ThumbWorkers::DefaultThreadCount() { return win::ProcessorsForThisProcess(); }

ThumbWorkers::ThumbWorkers(int threads, StartHook on_start)
    : thread_count_(std::max(1, threads)), on_start_(std::move(on_start)) {}

// Cancel leaves the workers asleep or about to wait. The flag is set under the lock so that no
// worker can test it, miss the notification and sleep on, blocking the join.
ThumbWorkers::~ThumbWorkers() {
  Cancel();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ThumbWorkers::StartThreads() {
  threads_.reserve(static_cast<std::size_t>(thread_count_));
  for (int t = 0; t < thread_count_; ++t) threads_.emplace_back([this] { Run(); });
}

void ThumbWorkers::Order(std::vector<ThumbOrder> orders, const ThumbStore& store) {
  {
    std::lock_guard lock(mutex_);
    auto shared_store = std::make_shared<const ThumbStore>(store);
    for (ThumbOrder& order : orders) {
      if (!ordered_names_.insert(order.name).second) continue;
      const int index = order.index;
      // Two names may share an index if entries moved between orders; the multimap keeps both.
      waiting_.emplace(index, Waiting{std::move(order), shared_store});
    }
    if (threads_.empty() && !waiting_.empty()) StartThreads();
  }
  work_ready_.notify_all();
}

void ThumbWorkers::SetVisible(int first, int last) {
  std::lock_guard lock(mutex_);
  visible_first_ = first;
  visible_last_ = last;
}

// With 10 to 20 visible and 3, 15 and 30 waiting, lower_bound gives 15; after that it gives 30,
// past the range, so 3 is next.
std::multimap<int, ThumbWorkers::Waiting>::iterator ThumbWorkers::NextWaiting() {
  if (visible_first_ <= visible_last_) {
    auto on_screen = waiting_.lower_bound(visible_first_);
    if (on_screen != waiting_.end() && on_screen->first <= visible_last_) return on_screen;
  }
  return waiting_.begin();
}

void ThumbWorkers::NotifyWhenFinished(std::function<void()> notify) {
  std::lock_guard lock(mutex_);
  on_finished_ = std::move(notify);
}

bool ThumbWorkers::HasFinished() const {
  std::lock_guard lock(mutex_);
  return !finished_.empty();
}

void ThumbWorkers::Run() {
  // The user-interface thread comes first: its ticks, keys and paints are never
  // kept waiting behind a thumbnail.
  win::SetCurrentThreadPriority(win::THREAD_PRIORITY_BELOW_NORMAL);
  // Declared before the creator, which keeps a pointer to it, and so destroyed after it.
  WorkerHost host;
  // A creator's buffers are large: on the heap, one per thread, kept for the run.
  auto maker = std::make_unique<CThumbMaker>(&host);
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    const auto next = NextWaiting();
    Waiting job = std::move(next->second);
    waiting_.erase(next);
    // Copied under the lock, to be compared once the picture is made.
    const std::uint64_t generation = generation_;
    ++in_progress_;
    lock.unlock();

    if (on_start_) on_start_(job.order);
    host.Begin(*job.store);
    ThumbDone done;
    done.result = maker->MakeThumbnail(job.order.jpeg_path.c_str(), job.order.relative_name.c_str());
    done.index = job.order.index;
    done.name = std::move(job.order.name);
    done.local_store_made = host.local_store_made();

    lock.lock();
    --in_progress_;
    if (generation == generation_) {
      finished_.push_back(std::move(done));
      if (on_finished_) on_finished_();
    }
    // Signalled for dropped results too, since Cancel waits for the count to reach zero.
    work_done_.notify_all();
  }
}

std::vector<ThumbDone> ThumbWorkers::TakeFinished() {
  std::vector<ThumbDone> taken;
  std::lock_guard lock(mutex_);
  taken.swap(finished_);
  // From here the same name can be ordered again.
  for (const ThumbDone& done : taken) ordered_names_.erase(done.name);
  return taken;
}

void ThumbWorkers::Cancel() {
  std::unique_lock lock(mutex_);
  waiting_.clear();
  ordered_names_.clear();
  // Raised before the wait, which releases the mutex and lets workers hand in.
  ++generation_;
  finished_.clear();
  work_done_.wait(lock, [this] { return in_progress_ == 0; });
}

bool ThumbWorkers::idle() const {
  std::lock_guard lock(mutex_);
  return waiting_.empty() && in_progress_ == 0 && finished_.empty();
}
