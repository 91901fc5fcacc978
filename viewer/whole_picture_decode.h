#pragma once
// The whole picture decoded on a thread of its own while the image window shows
// a reduced decode of it: the user-interface thread asks for a picture and later
// takes it, never waiting for the decode. One thread serves the window; a picture
// asked for while another is decoding waits for that one to end, which is then
// thrown away.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/wintypes.h"

class WholePictureDecode {
 public:
  struct Picture {
    std::unique_ptr<unsigned char[]> pixels;  // as LoadJpegImage gives them; null when the decode failed
    win::SIZE size{0, 0};                     // as decoded, never swapped
  };

  // on_ready runs on the decoding thread whenever a picture asked for is ready to take.
  explicit WholePictureDecode(std::function<void()> on_ready);
  WholePictureDecode(const WholePictureDecode&) = delete;
  WholePictureDecode& operator=(const WholePictureDecode&) = delete;
  // Waits for a decode under way (its picture is thrown away).
  ~WholePictureDecode();

  // Decodes path (a program path) at full size in orientation mode 0 … 7; what an
  // earlier Start asked for is no longer wanted.
  void Start(std::string path, int orientation);
  // Nothing asked for is wanted any more.
  void Drop();
  // The picture last asked for is decoded and not yet taken.
  bool Ready() const;
  // That picture, once Ready; otherwise nothing.
  std::optional<Picture> Take();

 private:
  void Run();

  const std::function<void()> on_ready_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::uint64_t asked_ = 0;  // the number of the newest Start (or Drop)
  std::string path_;
  int orientation_ = 0;
  bool job_waiting_ = false;
  std::optional<Picture> done_;  // the picture of ask number done_ask_
  std::uint64_t done_ask_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // started by the first Start
};

// Pictures up to this many pixels are decoded whole at once: a reduced decode
// first would gain little on them.
constexpr long long kPreviewAbovePixels = 4'000'000;

// The reduction (2, 4 or 8) of the decode shown first of a picture of this size
// (as shown, turned) drawn at zoom percent: the largest whose pixels are still
// no fewer than the screen's where the picture is drawn, or 2 where none is
// (shown a little soft until the whole picture comes). 1: decode whole at once.
unsigned PreviewDenominator(win::SIZE picture, int zoom_percent);
