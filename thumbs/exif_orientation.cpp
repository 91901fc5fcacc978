#include "thumbs/exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kDirectoryEntrySize = 12;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// The TIFF block after the EXIF header, read in its own byte order.
class TiffReader {
 public:
  TiffReader(const unsigned char* data, std::size_t length, bool big_endian)
      : data_(data), length_(length), big_endian_(big_endian) {}

  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= length_ && bytes <= length_ - offset; }
  std::uint16_t U16(std::size_t offset) const {
    const unsigned a = data_[offset], b = data_[offset + 1];
    return static_cast<std::uint16_t>(big_endian_ ? a << 8 | b : b << 8 | a);
  }
  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t high = U16(offset), low = U16(offset + 2);
    return big_endian_ ? high << 16 | low : low << 16 | high;
  }

 private:
  const unsigned char* data_;
  std::size_t length_;
  bool big_endian_;
};

}  // namespace

int ReadExifOrientation(const unsigned char* segment, std::size_t length) {
  if (segment == nullptr || length < sizeof kExifHeader + kTiffHeaderSize) return 0;
  if (std::memcmp(segment, kExifHeader, sizeof kExifHeader) != 0) return 0;
  const unsigned char* tiff = segment + sizeof kExifHeader;
  const std::size_t tiff_length = length - sizeof kExifHeader;
  bool big_endian;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    big_endian = true;
  } else if (tiff[0] == 'I' && tiff[1] == 'I') {
    big_endian = false;
  } else {
    return 0;
  }
  const TiffReader reader(tiff, tiff_length, big_endian);
  if (reader.U16(2) != 42) return 0;
  const std::size_t directory = reader.U32(4);
  if (!reader.Has(directory, 2)) return 0;
  const std::size_t entries = reader.U16(directory);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + i * kDirectoryEntrySize;
    // The bounds end the walk: a count larger than the block stops at its end.
    if (!reader.Has(entry, kDirectoryEntrySize)) return 0;
    if (reader.U16(entry) != kOrientationTag) continue;
    if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1) return 0;
    // A single short sits in the first two bytes of the value field.
    const int value = reader.U16(entry + 8);
    return value >= 1 && value <= 8 ? value : 0;
  }
  return 0;
}

int OrientationCodeForExif(int exif_orientation) {
  // EXIF 3 (a half turn) is given as both flips, which look the same and which
  // the details dialog's switches can show and undo; its half-turn button is
  // out of the user's reach.
  switch (exif_orientation) {
    case 2: return 2;   // mirror
    case 3: return 3;   // both flips: a half turn
    case 4: return 1;   // upside down
    case 5: return 6;   // a quarter turn clockwise, then mirror (transpose)
    case 6: return 4;   // a quarter turn clockwise
    case 7: return 5;   // a quarter turn clockwise, then upside down (transverse)
    case 8: return 12;  // a quarter turn counter-clockwise
    default: return 0;
  }
}
