// The input as the contents of an APP1 segment, for the EXIF orientation reader.
// It is copied into a block of its exact length, so that a read past the end
// faults.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "thumbs/exif_orientation.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto block = std::make_unique<unsigned char[]>(size);
  for (std::size_t i = 0; i < size; ++i) block[i] = data[i];
  const int orientation = ReadExifOrientation(block.get(), size);
  mivu_fuzz::Check(orientation >= 0 && orientation <= 8, "orientation out of range");
  const int code = OrientationCodeForExif(orientation);
  mivu_fuzz::Check(code >= 0 && code < 16, "orientation code out of range");
  return 0;
}
