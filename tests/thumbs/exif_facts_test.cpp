/*
 * Checks how camera facts are read from an EXIF block or a whole JPEG and how they become lines of
 * text. A test states the facts, has jpeg_fixture::CameraExifSegment turn them into bytes and
 * compares what the reader gives back. Blocks read directly pass through FromExactBlock, while the
 * JPEG test embeds one with EncodeJpeg and calls ReadExifFactsOfJpeg. Damage is made by cutting or
 * overwriting those bytes, so it depends on the fixture's layout.
 */
#include "thumbs/exif_facts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/thumbs/jpeg_fixture.h"

namespace {

// A block of the segment's exact length, so that a read past its end faults
// under the address sanitizer.
ExifFacts FromExactBlock(const std::string& bytes) {
  auto block = std::make_unique<unsigned char[]>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) block[i] = static_cast<unsigned char>(bytes[i]);
  return ReadExifFacts(block.get(), bytes.size());
}

// The two dates differ, which shows a test which one the reader chose. Maker, model and date_time
// fill three entries of the first directory; the damage test's offset counts on exactly these
// three.
jpeg_fixture::CameraFacts Camera() {
  jpeg_fixture::CameraFacts c;
  c.maker = "Canon";
  c.model = "Canon EOS R5";
  c.lens = "RF24-105mm F4 L IS USM";
  c.date_time = "2024:06:02 08:00:00";
  c.date_time_original = "2024:05:01 10:20:30";
  c.exposure_numerator = 1, c.exposure_denominator = 250;
  c.f_number_numerator = 56, c.f_number_denominator = 10;
  c.focal_numerator = 50, c.focal_denominator = 1;
  c.iso = 200;
  c.pixel_width = 8192, c.pixel_height = 5464;
  return c;
}

TEST(ExifFactsTest, EveryFactIsReadInBothByteOrdersAndShownInThreeLines) {
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "MM" : "II");
    const ExifFacts facts = FromExactBlock(jpeg_fixture::CameraExifSegment(Camera(), big_endian));
    EXPECT_EQ(facts.taken, "2024:05:01 10:20:30");  // the original, not the file's change
    EXPECT_EQ(facts.maker, "Canon");
    EXPECT_EQ(facts.lens, "RF24-105mm F4 L IS USM");
    EXPECT_EQ(facts.iso, 200u);
    EXPECT_EQ(facts.pixel_width, 8192u);
    EXPECT_EQ(facts.pixel_height, 5464u);
    // Fractions are resolved for display: 56/10 becomes F5.6 and 50/1 becomes 50mm, while 1/250
    // stays a fraction.
    EXPECT_EQ(ExifFactLines(facts),
              (std::vector<std::string>{"撮影：2024/05/01 10:20:30  Canon EOS R5", "ﾚﾝｽﾞ：RF24-105mm F4 L IS USM  50mm",
                                        "1/250秒  F5.6  ISO 200  8192x5464"}));
  }
}

TEST(ExifFactsTest, WhatIsMissingOrNoDateIsLeftOut) {
  struct Case {
    const char* what;
    jpeg_fixture::CameraFacts camera;
    std::vector<std::string> lines;
  };
  jpeg_fixture::CameraFacts only_file_date;
  only_file_date.date_time = "2001:02:03 04:05:06";
  jpeg_fixture::CameraFacts unset_clock;
  unset_clock.date_time_original = "0000:00:00 00:00:00";
  unset_clock.model = "PHONE";
  unset_clock.exposure_numerator = 2, unset_clock.exposure_denominator = 1;
  jpeg_fixture::CameraFacts control_bytes;
  // The bytes 01, 8E and CA each become a question mark and the two spaces at the end are dropped.
  // The space after \xca also ends the hex escape, which would otherwise take in the B.
  control_bytes.model = std::string("A\x01\x8e\xca B  ");
  const Case cases[] = {
      {"nothing", {}, {"撮影情報（EXIF）はありません"}},
      {"only the file's date", only_file_date, {"撮影：2001/02/03 04:05:06"}},
      {"a clock never set", unset_clock, {"PHONE", "2秒"}},
      {"bytes that are no ASCII", control_bytes, {"A??? B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExifFactLines(FromExactBlock(jpeg_fixture::CameraExifSegment(c.camera))), c.lines);
  }
}

TEST(ExifFactsTest, ACutOrDamagedBlockGivesWhatLiesWithinIt) {
  const std::string whole = jpeg_fixture::CameraExifSegment(Camera());
  // Every cut: never a read outside the bytes given, and never more than the whole.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const ExifFacts cut = FromExactBlock(whole.substr(0, length));
    // "Canon" has five letters, so a longer maker would hold bytes from outside its value.
    EXPECT_LE(cut.maker.size(), 5u);
  }
  std::string pointing_away = whole;
  // The EXIF directory pointer (the last entry of the first directory) far outside.
  const std::size_t pointer = 6 + 8 + 2 + 3 * 12 + 8;
  // Four equal bytes give 0x7F7F7F7F in either byte order, far past the end of this block.
  for (int i = 0; i < 4; ++i) pointing_away[pointer + i] = '\x7f';
  const ExifFacts facts = FromExactBlock(pointing_away);
  EXPECT_EQ(facts.model, "Canon EOS R5");
  EXPECT_EQ(facts.iso, 0u);
  EXPECT_EQ(facts.taken, "2024:06:02 08:00:00");  // the first directory's date stands in
}

TEST(ExifFactsTest, AJpegIsReadOnlyWithinItsFirst64KilobytesUpToItsFrame) {
  jpeg_fixture::EncodeOptions options;
  options.app1 = jpeg_fixture::CameraExifSegment(Camera());
  const std::string jpeg = jpeg_fixture::EncodeJpeg(8, 8, jpeg_fixture::GradientPicture(8, 8), options);
  auto read = [](const std::string& bytes) {
    return ReadExifFactsOfJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  EXPECT_EQ(read(jpeg).model, "Canon EOS R5");
  // An APP2 segment of 65,530 bytes first: the EXIF block starts at the limit.
  const std::string padded =
      jpeg.substr(0, 2) + "\xFF\xE2" + std::string("\xFF\xFC", 2) + std::string(65530, 'p') + jpeg.substr(2);
  // The marker and length take 4 bytes, so with the 2 of the file's start and 65,530 of filling,
  // the rest begins at 65,536.
  EXPECT_TRUE(read(padded).empty());
  EXPECT_TRUE(read("not a jpeg").empty());
  // Three bytes end in the middle of the second marker.
  EXPECT_TRUE(read(jpeg.substr(0, 3)).empty());
}

}  // namespace
