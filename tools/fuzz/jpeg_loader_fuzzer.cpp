// The input as a JPEG file through both loaders: the thumbnail decode into a buffer
// that must grow to fit, and the display decode in orientation modes that take
// each of its copy paths (rows kept, reversed, transposed), full size and reduced.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "thumbs/jpeg_loader.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr char kPath[] = "C:\\input.jpg";

// A few header bytes may declare a picture of 100 million pixels, which the
// loaders decode as they should, but too slowly for fuzzing: above the first
// limit the display decode is asked for a reduced picture, above the second it is
// left to the thumbnail decode, which reduces by 8.
constexpr long long kFullSizeLimit = 1LL << 18;
constexpr long long kDisplayLimit = 1LL << 24;

struct DisplayRequest {
  int mode;
  win::SIZE size;
};
constexpr DisplayRequest kRequests[] = {
    {0, {0, 0}}, {1, {160, 120}}, {3, {0, 0}}, {5, {40, 30}}, {7, {0, 0}},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mivu_fuzz::SetUpDriveC();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  mivu_fuzz::WriteHostFile(mivu_fuzz::SetUpDriveC() + "/input.jpg", data, size);

  std::vector<unsigned char> buffer;
  win::SIZE full{}, decoded{};
  int exif_orientation = -1;
  if (DecodeJpegForThumbnail(kPath, &full, &decoded, buffer, &exif_orientation)) {
    Check(exif_orientation >= 0 && exif_orientation <= 8, "EXIF orientation out of range");
    Check(decoded.cx > 0 && decoded.cy > 0, "thumbnail decode gave an empty picture");
    Check(decoded.cx <= full.cx && decoded.cy <= full.cy, "thumbnail decode enlarged the picture");
    Check(static_cast<std::size_t>(decoded.cx) * decoded.cy * 3 <= buffer.size(),
          "buffer smaller than picture");
  }
  const long long pixels = static_cast<long long>(full.cx) * full.cy;
  if (pixels > kDisplayLimit) return 0;

  for (const DisplayRequest& request : kRequests) {
    win::SIZE size = request.size;
    if (pixels > kFullSizeLimit && size.cx == 0) size = {160, 120};
    win::SIZE display_full{};
    const auto picture = LoadJpegImage(kPath, &display_full, &size, request.mode);
    if (!picture) continue;
    Check(size.cx > 0 && size.cy > 0 && size.cx <= display_full.cx && size.cy <= display_full.cy,
          "display decode size");
    // The caller reads width × height 32-bit pixels; the last one must be there.
    const std::size_t last = static_cast<std::size_t>(size.cx) * size.cy * 4 - 1;
    volatile unsigned char sink = picture[last];
    (void)sink;
  }
  // The picture window's reduced decode: 1/8 of whatever the header says, turned.
  const JpegScaleChoice eighth = [](win::SIZE) { return 8u; };
  win::SIZE reduced{}, reduced_full{};
  if (const auto picture = LoadJpegImageAtScale(kPath, &reduced_full, &reduced, 5, &eighth)) {
    Check(reduced.cx > 0 && reduced.cy > 0 && reduced.cx <= reduced_full.cx && reduced.cy <= reduced_full.cy,
          "reduced decode size");
    volatile unsigned char sink = picture[static_cast<std::size_t>(reduced.cx) * reduced.cy * 4 - 1];
    (void)sink;
  }
  return 0;
}
