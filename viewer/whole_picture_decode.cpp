/*
 * Hands one picture at a time from a worker thread to the thread that asks for it. The request,
 * the result and the counter asked_ are shared under mutex_. Start and Drop raise the counter, and
 * Run compares it with the number it noted before decoding, so an outdated result is never stored.
 */
#include "viewer/whole_picture_decode.h"

#include "thumbs/jpeg_loader.h"

WholePictureDecode::WholePictureDecode(std::function<void()> on_ready) : on_ready_(std::move(on_ready)) {}

WholePictureDecode::~WholePictureDecode() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // stopping_ was set under the lock, so Run cannot miss it between testing its condition and
  // going to sleep.
  work_ready_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WholePictureDecode::Start(std::string path, int orientation) {
  {
    std::lock_guard lock(mutex_);
    ++asked_;
    path_ = std::move(path);
    orientation_ = orientation;
    job_waiting_ = true;
    done_.reset();
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  work_ready_.notify_all();
}

void WholePictureDecode::Drop() {
  std::lock_guard lock(mutex_);
  // A decode under way is not interrupted; the new number makes Run discard its result.
  ++asked_;
  job_waiting_ = false;
  done_.reset();
}

bool WholePictureDecode::Ready() const {
  std::lock_guard lock(mutex_);
  return done_.has_value() && done_ask_ == asked_;
}

std::optional<WholePictureDecode::Picture> WholePictureDecode::Take() {
  std::lock_guard lock(mutex_);
  if (!done_.has_value() || done_ask_ != asked_) return std::nullopt;
  std::optional<Picture> taken = std::move(done_);
  done_.reset();
  return taken;
}

void WholePictureDecode::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return stopping_ || job_waiting_; });
    if (stopping_) return;
    job_waiting_ = false;
    // Copied while locked, since Start may overwrite the members during the decode.
    const std::uint64_t ask = asked_;
    const std::string path = path_;
    const int orientation = orientation_;
    lock.unlock();

    Picture picture;
    win::SIZE full{0, 0};
    // No one waits on this decode: a stall for huge pages delays only the sharpening.
    picture.pixels =
        LoadJpegImageAtScale(path.c_str(), &full, &picture.size, orientation, nullptr, PicturePages::kHuge);

    lock.lock();
    // A picture no longer wanted is thrown away here, on this thread.
    if (ask != asked_) continue;
    done_ = std::move(picture);
    done_ask_ = ask;
    // Runs with mutex_ held: a callback that calls Ready, Take, Start or Drop itself would lock
    // the same mutex twice.
    if (on_ready_) on_ready_();
  }
}

unsigned PreviewDenominator(win::SIZE picture, int zoom_percent) {
  if (static_cast<long long>(picture.cx) * picture.cy <= kPreviewAbovePixels) return 1;
  for (unsigned denominator : {8u, 4u}) {
    // At 12 % the test gives 8 × 12 = 96, so 8 is chosen; at 25 %, 8 fails and 4 × 25 = 100 just
    // passes.
    if (static_cast<long long>(denominator) * zoom_percent <= 100) return denominator;
  }
  return 2;
}
