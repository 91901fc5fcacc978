#include "thumbs/exif_orientation.h"

#include <cstdint>

#include "thumbs/tiff_reader.h"

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

}  // namespace

int ReadExifOrientation(const unsigned char* segment, std::size_t length) {
  TiffReader reader(nullptr, 0, false);
  if (!TiffReader::FromSegment(segment, length, &reader)) return 0;
  const std::size_t directory = reader.FirstDirectory();
  if (!reader.Has(directory, 2)) return 0;
  const std::size_t entries = reader.U16(directory);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + i * TiffReader::kDirectoryEntrySize;
    // The bounds end the walk: a count larger than the block stops at its end.
    if (!reader.Has(entry, TiffReader::kDirectoryEntrySize)) return 0;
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
