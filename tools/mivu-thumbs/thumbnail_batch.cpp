#include "tools/mivu-thumbs/thumbnail_batch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The tool writes into the main store only and reports failures itself.
class BatchHost : public ThumbMakerHost {
 public:
  explicit BatchHost(const std::string& store) : store_(store) {}
  std::string MainStore() override { return store_; }
  bool UseLocalFolder() override { return false; }
  int* LocalStoreFlag() override { return nullptr; }
  void SetPendingFatalMessage(const std::string&) override {}

 private:
  std::string store_;
};

}  // namespace

BatchCounts MakeThumbnailBatch(const std::vector<PictureCheck>& pictures, const std::string& store, int jobs,
                               const BatchProgress& progress, const std::atomic<bool>* stop) {
  BatchCounts counts;
  std::mutex mutex;  // guards counts and the progress calls
  int done = 0;
  std::atomic<std::size_t> next{0};

  auto work = [&] {
    BatchHost host(store);
    // A creator's buffers are large: on the heap, one per thread.
    auto maker = std::make_unique<CThumbMaker>(&host);
    while (!(stop && stop->load())) {
      const std::size_t i = next++;
      if (i >= pictures.size()) break;
      const PictureCheck& picture = pictures[i];
      const ThumbResult result = maker->MakeThumbnail(picture.jpeg_path.c_str(), picture.relative_name.c_str());
      std::lock_guard<std::mutex> lock(mutex);
      switch (result) {
        case ThumbResult::kWritten: ++counts.made; break;
        case ThumbResult::kPlaceholder: ++counts.placeholders; break;
        case ThumbResult::kDecodeFailed: ++counts.failed; break;
        case ThumbResult::kNotWritten: ++counts.not_written; break;
      }
      ++done;
      if (progress) progress(done, picture, result);
    }
  };

  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(pictures.size())));
  if (threads == 1) {
    work();
  } else {
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
  }
  // Every picture a thread took is done before the threads end.
  counts.not_started = static_cast<int>(pictures.size()) - done;
  return counts;
}
