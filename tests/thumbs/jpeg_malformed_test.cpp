#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "thumbs/jpeg_loader.h"

namespace {

// Every file in malformed/ goes through both loaders. Files named "fail-…" must be
// refused; "any-…" files are damaged but decodable, and must give a sane picture.
TEST(JpegMalformedTest, BrokenFilesNeverCrashTheLoaders) {
  mivu_test::TempConfig config;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MIVU_MALFORMED_DIR)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    mivu_test::WriteHostFile(config.Host("c") + "/" + name, mivu_test::ReadHostFile(entry.path().string()));
    const std::string path = "C:\\" + name;
    const bool must_fail = name.starts_with("fail-");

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
