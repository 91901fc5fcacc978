// The input as a thumbnail file: the checked reader must accept only files whose
// trailer lies inside them, the trailer accessors must stay inside its 320 bytes,
// reading the file from disk must agree with checking it in memory, and the
// drawing routines must find header, palette and pixels inside the image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "thumbs/dib_draw.h"
#include "thumbs/thumbnail_file.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mivu_fuzz::SetUpDriveC();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  // A copy of exactly the input's length, so that reading one byte past it is caught.
  std::vector<unsigned char> file(data, data + size);
  const std::size_t trailer_offset = ThumbnailTrailerOffset(file.data(), file.size());

  if (trailer_offset != 0) {
    Check(trailer_offset >= 14 + 40 + kThumbPixelBytes, "trailer overlaps headers or pixels");
    Check(trailer_offset + kTrailerSize <= size, "trailer past the end of the file");
    // Drawing takes the pixels at bfOffBits: they must lie before the trailer.
    std::uint32_t pixel_offset;
    std::memcpy(&pixel_offset, file.data() + 10, 4);
    Check(pixel_offset + static_cast<std::size_t>(kThumbPixelBytes) <= trailer_offset,
          "pixels past the trailer");

    unsigned char* trailer = file.data() + trailer_offset;
    TrailerFullWidth(trailer);
    TrailerFullHeight(trailer);
    const std::string comment = TrailerComment(trailer);
    Check(comment.size() < kTrailerCommentSize && comment.find('\0') == std::string::npos, "comment");

    const win::LONG orientation = ~TrailerOrientation(trailer);
    SetTrailerOrientation(trailer, orientation);
    Check(TrailerOrientation(trailer) == orientation, "orientation round trip");
    const std::string longer = comment + "+" + comment;
    SetTrailerComment(trailer, longer);
    Check(TrailerComment(trailer) == longer.substr(0, kTrailerCommentSize - 1), "comment round trip");
    // Only the orientation and the comment may have changed.
    const auto same = [&](std::size_t from, std::size_t to) {
      return std::equal(file.begin() + static_cast<std::ptrdiff_t>(from),
                        file.begin() + static_cast<std::ptrdiff_t>(to), data + from);
    };
    Check(same(0, trailer_offset + kTrailerOrientation) &&
              same(trailer_offset + kTrailerOrientation + 4, trailer_offset + kTrailerComment) &&
              same(trailer_offset + kTrailerSize, size),
          "trailer setters wrote outside their fields");
  }

  win::BITMAPINFO256 info;
  const unsigned char* bits = nullptr;
  if (LocatePackedBmp(file.data(), size, &info, &bits)) {
    // DrawDib reads |biHeight| rows of the header's row length from bits.
    const win::BITMAPINFOHEADER& h = info.bmiHeader;
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const std::uint64_t rows = h.biHeight < 0 ? 0 - static_cast<std::uint64_t>(h.biHeight) : h.biHeight;
    const std::uint64_t available = static_cast<std::uint64_t>(file.data() + size - bits);
    Check(bits >= file.data() + 14 + 40 && bits <= file.data() + size, "packed BMP pixels outside the image");
    Check(row_bytes > 0 && rows > 0 && rows <= available / row_bytes, "packed BMP pixels run past the image");
  }

  if (size <= kMaxThumbFileLength) {
    mivu_fuzz::WriteHostFile(mivu_fuzz::SetUpDriveC() + "/input.bmp", data, size);
    std::vector<unsigned char> picture;
    const std::size_t loaded_offset = LoadThumbnailFile("C:\\input.bmp", picture);
    Check(loaded_offset == trailer_offset, "file reader disagrees with the check in memory");
    Check(
        loaded_offset == 0 ? picture.empty() : std::equal(picture.begin(), picture.end(), data, data + size),
        "file reader's picture");
  }
  return 0;
}
