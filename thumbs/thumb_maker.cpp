#include "thumbs/thumb_maker.h"

#include <algorithm>

#include "platform/cfile.h"
#include "platform/filesystem.h"
#include "platform/profile.h"
#include "thumbs/color_quantizer.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/resample.h"
#include "thumbs/thumbnail_file.h"

namespace {

constexpr char kMarkerSuffix[] = ".Failed";

// An empty file; it exists only while a decode is in progress or after one that
// did not complete.
bool CreateMarker(const std::string& marker_path) {
  win::CFile marker;
  if (!marker.Open(marker_path.c_str(),
                   win::CFile::modeCreate | win::CFile::modeWrite | win::CFile::modeExactName))
    return false;
  marker.Close();
  return true;
}

}  // namespace

bool ThumbMakerHost::SeedOrientationFromExif() {
  return win::GetProfileInt("SETTINGS", "EXIF_ORIENTATION", 1) != 0;
}

CThumbMaker::CThumbMaker(ThumbMakerHost* host)
    : host_(host), picture_(static_cast<std::size_t>(kWorkPixels) * 3), indices_(kThumbPixelBytes) {
  EnsureWorkCapacity(kWorkPixels);
}

CThumbMaker& ProgramThumbMaker() {
  static CThumbMaker maker;
  return maker;
}

void CThumbMaker::EnsureWorkCapacity(std::size_t pixels) {
  for (auto& plane : planes_a_) plane.Reserve(pixels);
  for (auto& plane : planes_b_) plane.Reserve(pixels);
  scratch_.Reserve(2 * pixels);
}

ThumbResult CThumbMaker::MakeThumbnail(const char* jpeg_path, const char* relative_name) {
  // Without a host there is no store to write into and nobody to tell.
  if (host_ == nullptr) return ThumbResult::kNotWritten;
  const std::string store = store_choice_.ChooseStore(jpeg_path, host_->MainStore(), host_->UseLocalFolder(),
                                                      host_->LocalStoreFlag());
  const std::string thumbnail_path = store + relative_name;
  const std::string marker_path = thumbnail_path + kMarkerSuffix;
  // A removable disk's store whose sub-folder is a link off the disk.
  if (!win::StaysOnRemovableDrive(thumbnail_path.c_str())) return ThumbResult::kNotWritten;

  // An earlier attempt on this picture did not finish: do not decode it again.
  if (win::AccessExactName(marker_path.c_str()) == 0) return MakePlaceholder(jpeg_path, thumbnail_path);

  const bool marked = CreateMarker(marker_path);
  win::SIZE full_size, decoded_size;
  int exif_orientation = 0;
  const bool seed = host_->SeedOrientationFromExif();
  if (!DecodeJpegForThumbnail(jpeg_path, &full_size, &decoded_size, picture_,
                              seed ? &exif_orientation : nullptr)) {
    // A picture moved or deleted since it was listed is not broken: nothing to make.
    if (win::_access(jpeg_path, 0) != 0) {
      if (marked) win::UnlinkExactName(marker_path.c_str());
      return ThumbResult::kNotWritten;
    }
    // The decoder came back with an error: the placeholder the next attempt would
    // write is written now, so that one broken picture costs nothing more. The
    // marker is for a decode that never comes back.
    const ThumbResult placeholder = MakePlaceholder(jpeg_path, thumbnail_path);
    return placeholder == ThumbResult::kPlaceholder ? ThumbResult::kBroken : placeholder;
  }
  if (marked) win::UnlinkExactName(marker_path.c_str());

  full_width_ = full_size.cx;
  full_height_ = full_size.cy;
  // Only the code is seeded; the pixels stay as stored, turned when drawn.
  orientation_ = OrientationCodeForExif(exif_orientation);
  current_width_ = decoded_size.cx;
  current_height_ = decoded_size.cy;
  ShrinkToThumbnail();
  return QuantizeAndWrite(jpeg_path, thumbnail_path, false);
}

ThumbResult CThumbMaker::MakePlaceholder(const char* jpeg_path, const std::string& thumbnail_path) {
  full_width_ = kPlaceholderWidth;
  full_height_ = kPlaceholderHeight;
  orientation_ = 0;
  current_width_ = kThumbSize;
  current_height_ = kThumbSize;
  std::fill_n(picture_.begin(), kThumbPixelBytes * 3, 0);
  win::UnlinkExactName((thumbnail_path + kMarkerSuffix).c_str());
  return QuantizeAndWrite(jpeg_path, thumbnail_path, true);
}

ThumbResult CThumbMaker::QuantizeAndWrite(const char* jpeg_path, const std::string& thumbnail_path,
                                          bool failed) {
  InitBitmapInfoHeader(&true_colour_header_.bmiHeader, kThumbSize, kThumbSize, 24);
  QuantizeColors(&true_colour_header_.bmiHeader, picture_.data(), &palette_header_, indices_.data());
  if (!WriteThumbnailBmp(jpeg_path, thumbnail_path.c_str(), palette_header_, indices_.data(), failed))
    return ThumbResult::kNotWritten;
  return failed ? ThumbResult::kPlaceholder : ThumbResult::kWritten;
}

void CThumbMaker::ShrinkToThumbnail() {
  int width = current_width_;
  int height = current_height_;
  // Enlarging a side below 120 makes the first pass wider or higher than the
  // decoded picture.
  EnsureWorkCapacity(static_cast<std::size_t>(std::max(width, kThumbSize)) *
                     static_cast<std::size_t>(std::max(height, kThumbSize)));
  std::uint8_t* const a[3] = {planes_a_[0].data(), planes_a_[1].data(), planes_a_[2].data()};
  std::uint8_t* const b[3] = {planes_b_[0].data(), planes_b_[1].data(), planes_b_[2].data()};

  // The planes stay in the decoder's bottom-up order throughout: an odd row the
  // pre-reduction drops is the picture's top row, and the column pass runs from
  // the bottom row upwards.
  const ThumbnailPlan plan = PlanThumbnail(width, height);
  if (plan.pre_reduce) {
    HalvePicture(picture_.data(), width, height, b);
    width = plan.reduced.cx;
    height = plan.reduced.cy;
    for (int c = 0; c < 3; ++c) SharpenPlane(b[c], width, height, a[c]);
  } else {
    SplitPlanes(picture_.data(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height), a);
  }
  for (const win::SIZE& next : plan.passes) {
    for (int c = 0; c < 3; ++c) {
      ResampleRows(a[c], width, height, b[c], next.cx, scratch_.data());
      ResampleColumns(b[c], next.cx, height, a[c], next.cy);
    }
    width = next.cx;
    height = next.cy;
  }
  current_width_ = width;
  current_height_ = height;

  if (picture_.size() < static_cast<std::size_t>(kThumbPixelBytes) * 3) picture_.resize(kThumbPixelBytes * 3);
  MergePlanes(a, kThumbPixelBytes, picture_.data());
}

int CThumbMaker::WriteThumbnailBmp(const char* jpeg_path, const char* thumbnail_path,
                                   const win::BITMAPINFO256& palette_header,
                                   const unsigned char* index_pixels, bool failed) {
  const std::string file = BuildThumbnailFile(palette_header, index_pixels, full_width_, full_height_,
                                              failed ? kOrientationFailed : orientation_);
  return PutNewThumbnailFile(thumbnail_path, file, jpeg_path) ? 1 : 0;
}

void CThumbMaker::MakeNextThumbnail(FolderTable& table, ThumbStepView& view) {
  if (!active_) {
    next_entry_ = 0;
    return;
  }
  if (next_entry_ >= table.count) {
    active_ = 0;
    next_entry_ = 0;
    return;
  }
  while (next_entry_ < table.count - 1 && table.entries[static_cast<std::size_t>(next_entry_)].thumbnail_made)
    ++next_entry_;

  ImageEntry& entry = table.entries[static_cast<std::size_t>(next_entry_)];
  if (!entry.thumbnail_made) {
    const std::string jpeg_path = table.open_folder + "\\" + EntryFileName(entry);
    MakeThumbnail(jpeg_path.c_str(), ThumbnailRelativeName(entry).c_str());
    // Also after a failure, so that the step does not retry the picture in this run.
    entry.thumbnail_made = 1;
    view.SelectEntry(next_entry_);
  }

  if (++next_entry_ >= table.count) {
    active_ = 0;
    next_entry_ = 0;
  }
}
