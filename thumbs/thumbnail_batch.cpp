#include "thumbs/thumbnail_batch.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// One thread's view of the settings; the outcome is gathered after the batch.
class BatchHost : public ThumbMakerHost {
 public:
  explicit BatchHost(const BatchStores& stores)
      : stores_(stores), seed_(ThumbMakerHost::SeedOrientationFromExif()) {}
  std::string MainStore() override { return stores_.main_store; }
  bool UseLocalFolder() override { return stores_.use_local_folder; }
  int* LocalStoreFlag() override { return &local_store_made_; }
  // Read once per batch: the jobs would otherwise share the profile's lock for every picture.
  bool SeedOrientationFromExif() override { return seed_; }

  int local_store_made() const { return local_store_made_; }

 private:
  const BatchStores& stores_;
  bool seed_;
  int local_store_made_ = 0;
};

}  // namespace

BatchCounts MakeThumbnailBatch(const std::vector<PictureCheck>& pictures, const BatchStores& stores, int jobs,
                               const BatchProgress& progress, const std::atomic<bool>* stop) {
  BatchCounts counts;
  std::mutex mutex;  // guards counts and the progress calls
  int done = 0;
  std::atomic<std::size_t> next{0};

  auto work = [&] {
    BatchHost host(stores);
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
        case ThumbResult::kBroken:
          if (counts.broken++ == 0) counts.first_broken = picture.jpeg_path;
          break;
        case ThumbResult::kNotWritten: ++counts.not_written; break;
      }
      ++done;
      if (progress) progress(done, picture, result);
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (host.local_store_made()) counts.local_store_made = true;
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
