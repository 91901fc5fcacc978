#pragma once
// The two JPEG loaders (display and thumbnail creation) and the DIB header helper.
// Pictures come back as DIBs: rows bottom-up, pixels blue-green-red, rows unpadded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/wintypes.h"

// The largest picture, in pixels, whose header the loaders accept. A header that
// declares more fails like a broken file, so that a few bytes claiming 65000 × 65000
// cannot exhaust memory. 120,000,000 pixels still shows a 100-megapixel photograph
// (for example 12240 × 8160) at full size: 480 MB as 32-bit pixels.
constexpr unsigned long long kMaxJpegPixels = 120'000'000ULL;

// Fills a header for a bottom-up, uncompressed DIB of the given size and depth.
void InitBitmapInfoHeader(win::BITMAPINFOHEADER* header, int width, int height, int bit_count);

// What a display decode found besides the pixels, so that the picture window
// can say why it shows nothing, or only part of the picture.
struct JpegLoadReport {
  bool opened = false;     // the file could be opened as a regular file
  bool cut_short = false;  // the data ended before the picture did: the rest is grey
  std::string error;       // why it could not be decoded, in the library's words (ASCII)
};

// Decodes a picture for display: 32-bit pixels (blue, green, red, unused), rows
// bottom-up, turned by orientation mode 0 … 7 (modes 4 … 7 swap width and height
// of the picture). size: requested width × height in (0 × 0: full size), decoded
// width × height out, never swapped. Mode −1 reads no file and gives a black
// 320 × 240 picture. Null when the file cannot be opened or decoded; report,
// when given, tells which and why.
std::unique_ptr<unsigned char[]> LoadJpegImage(const char* path, win::SIZE* full_size, win::SIZE* size,
                                               int orientation, JpegLoadReport* report = nullptr);

// Picks the reduction of a display decode from the picture's full size (never
// swapped): 1, 2, 4 or 8 (any other value decodes at full size).
using JpegScaleChoice = std::function<unsigned(win::SIZE full_size)>;

// The pages a decoded picture is held in: kHuge asks the kernel for huge pages,
// faster to fault in but, where memory must first be compacted for them, slower
// at times by far. For decodes no one waits on.
enum class PicturePages { kSmall, kHuge };

// As LoadJpegImage for orientation modes 0 … 7, at the reduction choose picks (the
// requested size's when null), and without the wait cursor: safe on any thread,
// one load at a time per thread. choose runs on the calling thread after the
// header is read and before the decode. report as LoadJpegImage's.
std::unique_ptr<unsigned char[]> LoadJpegImageAtScale(const char* path, win::SIZE* full_size, win::SIZE* size,
                                                      int orientation, const JpegScaleChoice* choose,
                                                      PicturePages pages = PicturePages::kSmall,
                                                      JpegLoadReport* report = nullptr);

// Decodes a picture for thumbnail creation, reduced by a factor taken from its pixel
// count: 24-bit pixels (blue, green, red), rows bottom-up and contiguous, each
// decoded width × 3 bytes. buffer is the caller's work buffer; it is grown (and then
// kept) only when the decoded picture does not fit. exif_orientation, when given,
// receives the EXIF Orientation tag (1 … 8, 0 without a readable one). 1 on
// success, 0 on failure.
int DecodeJpegForThumbnail(const char* path, win::SIZE* full_size, win::SIZE* decoded_size,
                           std::vector<unsigned char>& buffer, int* exif_orientation = nullptr);
