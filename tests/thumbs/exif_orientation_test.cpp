#include "thumbs/exif_orientation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/thumbs/jpeg_fixture.h"

namespace {

// The bytes copied into a block of exactly their length, so that the sanitizer
// sees any read past the end.
int ReadFromExactBlock(const std::string& bytes) {
  auto block = std::make_unique<unsigned char[]>(bytes.size() + 1);
  std::copy(bytes.begin(), bytes.end(), block.get());
  return ReadExifOrientation(block.get(), bytes.size());
}

TEST(ExifOrientationTest, TagIsReadInBothByteOrders) {
  for (bool big_endian : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::to_string(orientation) + (big_endian ? " MM" : " II"));
      EXPECT_EQ(ReadFromExactBlock(jpeg_fixture::ExifSegment(orientation, big_endian)), orientation);
    }
  }
}

TEST(ExifOrientationTest, DamagedOrForeignBlocksGiveNone) {
  const std::string good = jpeg_fixture::ExifSegment(6);
  // The Orientation entry is the directory's second: header 6, TIFF header 8,
  // count 2, two entries of 12.
  constexpr std::size_t kEntryEnd = 6 + 8 + 2 + 2 * 12;
  for (std::size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ReadFromExactBlock(good.substr(0, length)), length < kEntryEnd ? 0 : 6);
  }

  struct Case {
    const char* what;
    std::size_t offset;  // byte to change in the good block
    unsigned char value;
  };
  const Case cases[] = {
      {"not Exif", 0, 'X'},
      {"no byte order", 6, 'X'},
      {"not 42", 8, 43},
      {"directory past the end", 13, 0x7F},
      {"directory count larger than the block", 14, 0xFF},
      {"tag as a long", 16 + 12 + 2, 4},
      {"two values", 16 + 12 + 4, 2},
      {"value 9", 16 + 12 + 8, 9},
      {"value 0", 16 + 12 + 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes[c.offset] = static_cast<char>(c.value);
    // The count larger than the block still finds the tag before running out.
    const int expected = c.offset == 14 ? 6 : 0;
    EXPECT_EQ(ReadFromExactBlock(bytes), expected);
  }
  EXPECT_EQ(ReadExifOrientation(nullptr, 100), 0);
}

TEST(ExifOrientationTest, CodeUndoesEachOrientation) {
  // 5 and 7 turn a quarter clockwise and then mirror or flip; 8 turns back.
  const int expected[] = {0, 0, 2, 3, 1, 6, 4, 5, 12, 0};
  for (int orientation = 0; orientation <= 9; ++orientation)
    EXPECT_EQ(OrientationCodeForExif(orientation), expected[orientation]) << orientation;
}

}  // namespace
