#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "thumbs/dib_draw.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/thumbnail_file.h"

namespace {

// What the readers of packed BMP images (thumbnail files) make of the bytes: an
// image they accept has its trailer, or the pixels it declares, inside the bytes.
// true when any of them accepts it.
bool ReadAsThumbnail(const std::string& bytes) {
  const auto* image = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t trailer = ThumbnailTrailerOffset(image, bytes.size());
  if (trailer != 0) {
    EXPECT_LE(trailer + kTrailerSize, bytes.size());
  }
  win::BITMAPINFO256 info;
  const unsigned char* bits = nullptr;
  const bool located = LocatePackedBmp(image, bytes.size(), &info, &bits);
  if (located) {
    const win::BITMAPINFOHEADER& h = info.bmiHeader;
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const std::uint64_t rows = h.biHeight < 0 ? 0 - static_cast<std::uint64_t>(h.biHeight) : h.biHeight;
    EXPECT_LE(rows, static_cast<std::uint64_t>(image + bytes.size() - bits) / row_bytes);
  }
  return trailer != 0 || located;
}

// Every file in malformed/ goes through both loaders and the thumbnail file's
// readers. Files named "fail-…" must be refused; "any-…" files are damaged but
// decodable, and must give a sane picture.
TEST(JpegMalformedTest, BrokenFilesNeverCrashTheLoaders) {
  mivu_test::TempConfig config;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MIVU_MALFORMED_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    const std::string bytes = mivu_test::ReadHostFile(entry.path().string());
    mivu_test::WriteHostFile(config.Host("c") + "/" + name, bytes);
    const std::string path = "C:\\" + name;
    const bool must_fail = name.starts_with("fail-");
    const bool read_as_thumbnail = ReadAsThumbnail(bytes);
    if (must_fail) {
      EXPECT_FALSE(read_as_thumbnail);
    }

    std::vector<unsigned char> buffer(691'200);
    win::SIZE full, decoded;
    const int thumbnail = DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer);
    win::SIZE size{0, 0};
    const auto picture = LoadJpegImage(path.c_str(), &full, &size, 5);
    if (must_fail) {
      EXPECT_EQ(thumbnail, 0);
      EXPECT_FALSE(picture);
    } else {
      EXPECT_EQ(thumbnail, 1);
      EXPECT_GT(decoded.cx, 0);
      EXPECT_GT(decoded.cy, 0);
      EXPECT_LE(static_cast<std::size_t>(decoded.cx) * decoded.cy * 3, buffer.size());
      EXPECT_TRUE(picture);
      EXPECT_EQ(size.cx, full.cx);
      EXPECT_EQ(size.cy, full.cy);
    }
  }
  EXPECT_GE(files, 10);
}

}  // namespace
