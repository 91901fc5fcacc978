// The input as the contents of an APP1 segment, for the EXIF orientation and
// facts readers, and as the head of a JPEG file for the facts reader. It is
// copied into a block of its exact length, so that a read past the end faults.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "thumbs/exif_facts.h"
#include "thumbs/exif_orientation.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto block = std::make_unique<unsigned char[]>(size);
  for (std::size_t i = 0; i < size; ++i) block[i] = data[i];
  const int orientation = ReadExifOrientation(block.get(), size);
  mivu_fuzz::Check(orientation >= 0 && orientation <= 8, "orientation out of range");
  const int code = OrientationCodeForExif(orientation);
  mivu_fuzz::Check(code >= 0 && code < 16, "orientation code out of range");
  for (const ExifFacts& facts : {ReadExifFacts(block.get(), size), ReadExifFactsOfJpeg(block.get(), size)}) {
    for (const std::string* text : {&facts.maker, &facts.model, &facts.lens})
      mivu_fuzz::Check(text->size() <= 64, "camera text too long");
    mivu_fuzz::Check(facts.taken.empty() || !TakenText(facts.taken).empty(), "a date taken that is no date");
    mivu_fuzz::Check(!ExifFactLines(facts).empty(), "no line for the details");
  }
  return 0;
}
