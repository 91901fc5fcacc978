#pragma once
// The thumbnail creator: decodes a JPEG at a reduced scale, shrinks it to 120 × 120,
// quantizes it to 256 colours and writes the thumbnail file with its info trailer,
// guarded by a ".Failed" marker so that a picture whose decode never returns (a
// crash, a kill) gets a black placeholder at the next attempt instead of another try.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "folder/folder_table.h"
#include "platform/bitmap.h"
#include "platform/wintypes.h"
#include "thumbs/thumbnail_store.h"

// What creating one thumbnail needs of the document, the settings and the view.
class ThumbMakerHost {
 public:
  virtual ~ThumbMakerHost() = default;
  // The main store ("THUMBNAIL" / "FOLDER").
  virtual std::string MainStore() = 0;
  // "USE_LOCAL_FOLDER" as the settings dialog currently holds it.
  virtual bool UseLocalFolder() = 0;
  // The document's local-store flag, raised when the creator makes a local store; may be null.
  virtual int* LocalStoreFlag() = 0;
  // Whether a new thumbnail takes its orientation code from the picture's EXIF
  // Orientation tag: "SETTINGS" / "EXIF_ORIENTATION" (default 1), read at each call.
  virtual bool SeedOrientationFromExif();
};

// What the background step needs of the view besides the table.
class ThumbStepView {
 public:
  virtual ~ThumbStepView() = default;
  // SelectEntry: makes the entry current, updates the status line, scrolls the
  // entry into view and redraws its cell.
  virtual void SelectEntry(int index) = 0;
};

enum class ThumbResult {
  kWritten,      // a thumbnail of the picture
  kPlaceholder,  // an earlier attempt had not finished: a black placeholder
  kBroken,       // the picture cannot be decoded: a black placeholder, made at once
  kNotWritten,   // the store refused the file (no sub-folder, a name too long …), or the picture has gone
};

// Work storage whose bytes start undefined: filling megabytes that a small
// picture never reaches would only fault them in, page by page, in every thread
// that makes thumbnails.
class WorkBuffer {
 public:
  // Holds at least bytes from now on; the contents do not survive growing.
  void Reserve(std::size_t bytes) {
    if (bytes <= size_) return;
    data_ = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    size_ = bytes;
  }
  unsigned char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<unsigned char[]> data_;
  std::size_t size_ = 0;
};

class CThumbMaker {
 public:
  // Work buffers hold this many pixels; a bigger decode grows them once.
  static constexpr int kWorkPixels = 230'400;

  explicit CThumbMaker(ThumbMakerHost* host = nullptr);
  CThumbMaker(const CThumbMaker&) = delete;
  CThumbMaker& operator=(const CThumbMaker&) = delete;

  void SetHost(ThumbMakerHost* host) { host_ = host; }

  // Makes and writes the thumbnail of the picture at jpeg_path under the store the
  // creator chooses; relative_name is "\c\name-tag.bmp".
  ThumbResult MakeThumbnail(const char* jpeg_path, const char* relative_name);

  // The background step over the open folder's table: makes at most one missing
  // thumbnail per call while the creator is active.
  void MakeNextThumbnail(FolderTable& table, ThumbStepView& view);

  // Writes the thumbnail file (header, palette, indices, trailer with the full size
  // and the seeded orientation code of the last picture, −1 when failed) and
  // gives it the JPEG's times. 0 when the file could not
  // be written whole.
  int WriteThumbnailBmp(const char* jpeg_path, const char* thumbnail_path,
                        const win::BITMAPINFO256& palette_header, const unsigned char* index_pixels,
                        bool failed);

  bool active() const { return active_ != 0; }
  void set_active(bool active) { active_ = active ? 1 : 0; }
  int next_entry() const { return next_entry_; }
  win::SIZE full_size() const { return {full_width_, full_height_}; }
  // The orientation code the last picture's EXIF tag gave (0 without one).
  win::LONG seeded_orientation() const { return orientation_; }
  // Pixels each work buffer holds now.
  std::size_t work_capacity() const { return planes_a_[0].size(); }

 private:
  ThumbResult MakePlaceholder(const char* jpeg_path, const std::string& thumbnail_path);
  void EnsureWorkCapacity(std::size_t pixels);
  // The decoded picture in picture_ (current size) to 120 × 120 in picture_.
  void ShrinkToThumbnail();
  ThumbResult QuantizeAndWrite(const char* jpeg_path, const std::string& thumbnail_path, bool failed);

  ThumbMakerHost* host_;
  ThumbnailStoreChoice store_choice_;
  win::LONG full_width_ = 0;
  win::LONG full_height_ = 0;
  win::LONG orientation_ = 0;
  int active_ = 0;
  int next_entry_ = 0;
  int current_width_ = 0;
  int current_height_ = 0;
  std::array<WorkBuffer, 3> planes_a_;
  std::array<WorkBuffer, 3> planes_b_;
  WorkBuffer scratch_;  // two planes' worth, for turning rows into columns
  std::vector<unsigned char> picture_;  // blue, green, red; decoder output, then the result
  std::vector<unsigned char> indices_;
  win::BITMAPINFO256 true_colour_header_{};
  win::BITMAPINFO256 palette_header_{};
};

// The program's one creator, made with its buffers at the first call.
CThumbMaker& ProgramThumbMaker();
