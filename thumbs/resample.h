#pragma once
// The steps that shrink one picture component (a plane of one byte per pixel, rows
// contiguous, in the decoder's bottom-up memory order) to the 120 × 120 thumbnail:
// a 2 × 2 pre-reduction with sharpening, then passes of a cubic resampler that
// shrink by at most 30 % at a time.
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"
#include "thumbs/thumbnail_file.h"

// Pictures at least this large in both directions are halved before the passes.
constexpr int kPreReduceMinimum = 240;

// The sizes a decoded picture goes through: after the optional pre-reduction, and
// after each resampling pass (the last is always 120 × 120).
struct ThumbnailPlan {
  bool pre_reduce = false;
  win::SIZE reduced;              // the size the passes start from
  std::vector<win::SIZE> passes;  // one size per pass, at least one
};
ThumbnailPlan PlanThumbnail(int width, int height);

// The size after one pass from width × height: 70 %, but never below 120.
win::SIZE NextPassSize(int width, int height);

// The three components of blue-green-red pixels as planes, and back.
void SplitPlanes(const std::uint8_t* bgr, std::size_t pixels, std::uint8_t* const planes[3]);
void MergePlanes(const std::uint8_t* const planes[3], std::size_t pixels, std::uint8_t* bgr);

// The pre-reduction's first half: each component of a width × height picture of
// blue-green-red pixels averaged over 2 × 2 pixels into its plane of
// (width / 2) × (height / 2), an odd last column or row dropped.
void HalvePicture(const std::uint8_t* bgr, int width, int height, std::uint8_t* const halves[3]);
// Its second half: src sharpened into dst, the border copied.
void SharpenPlane(const std::uint8_t* src, int width, int height, std::uint8_t* dst);

// Resamples every one of the height rows of src (row length width) to length
// new_width into dst (row length new_width). scratch holds (width + new_width) ×
// height bytes.
void ResampleRows(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_width,
                  std::uint8_t* scratch);

// Resamples every one of the width columns of src (height rows) to new_height
// samples into dst (new_height rows of width bytes). Position 0 of a column is
// the first row in memory.
void ResampleColumns(const std::uint8_t* src, int width, int height, std::uint8_t* dst, int new_height);
