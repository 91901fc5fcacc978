// The input as a JPEG through the whole thumbnail creation: decode, pre-reduction,
// resampling passes, quantization and the file with its trailer. A creator is made
// per input, so that its work buffers start at their normal size and must grow for
// a picture that needs more.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "thumbs/thumb_maker.h"
#include "thumbs/thumbnail_file.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr char kJpegPath[] = "C:\\input.jpg";
constexpr char kRelativeName[] = "\\a\\input-aaa.bmp";
constexpr char kThumbnailPath[] = "C:\\Thumbnails\\a\\input-aaa.bmp";
constexpr char kMarkerPath[] = "C:\\Thumbnails\\a\\input-aaa.bmp.Failed";

class Host final : public ThumbMakerHost {
 public:
  std::string MainStore() override { return "C:\\Thumbnails"; }
  bool UseLocalFolder() override { return false; }
  int* LocalStoreFlag() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& drive = mivu_fuzz::SetUpDriveC();
  for (char letter = 'a'; letter <= 'z'; ++letter)
    std::filesystem::create_directories(drive + "/Thumbnails/" + letter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  mivu_fuzz::WriteHostFile(mivu_fuzz::SetUpDriveC() + "/input.jpg", data, size);
  // The marker of the last input's failure would make a placeholder of this one.
  win::_unlink(kMarkerPath);
  win::_unlink(kThumbnailPath);

  Host host;
  CThumbMaker maker(&host);
  const ThumbResult result = maker.MakeThumbnail(kJpegPath, kRelativeName);
  Check(result == ThumbResult::kWritten || result == ThumbResult::kBroken, "unexpected result");
  // A broken input gets its placeholder at once: no marker either way.
  Check(win::_access(kMarkerPath, 0) != 0, "a marker was left");
  std::vector<unsigned char> picture;
  const std::size_t trailer = LoadThumbnailFile(kThumbnailPath, picture);
  Check(trailer == kThumbBfSize && picture.size() == kThumbFileSize, "written thumbnail does not read back");
  if (result == ThumbResult::kBroken) {
    Check(TrailerOrientation(&picture[trailer]) == kOrientationFailed, "placeholder without the failed code");
    return 0;
  }
  Check(TrailerFullWidth(&picture[trailer]) == maker.full_size().cx &&
            TrailerFullHeight(&picture[trailer]) == maker.full_size().cy &&
            TrailerOrientation(&picture[trailer]) == maker.seeded_orientation(),
        "trailer fields");
  // An EXIF tag seeds a code the grid and the dialogs know: rotation × 4 + mirror × 2 + flip.
  Check(maker.seeded_orientation() >= 0 && maker.seeded_orientation() < 16, "seeded orientation out of range");
  return 0;
}
