#include "thumbs/jpeg_loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/wait_cursor.h"

namespace {

using jpeg_fixture::EncodeJpeg;
using jpeg_fixture::EncodeOptions;
using jpeg_fixture::Samples;

// Quality 100 without chroma subsampling still loses a few levels in the fast
// integer inverse DCT.
constexpr int kTolerance = 10;

struct Rgb {
  int r, g, b;
};

// The 4 × 2 fixture: every pixel a clearly different colour.
Rgb SourceColor(int x, int y) { return {20 + 70 * x, 50 + 150 * y, 230 - 40 * x - 60 * y}; }

std::vector<unsigned char> FourByTwo() {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Rgb c = SourceColor(x, y);
      rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                             static_cast<unsigned char>(c.b)});
    }
  }
  return rgb;
}

// The pixel in column x, row y from the top, of a bottom-up DIB.
Rgb DibPixel(const unsigned char* pixels, int width, int height, int bytes_per_pixel, int x, int y) {
  const unsigned char* p = pixels + (static_cast<std::size_t>(height - 1 - y) * width + x) * bytes_per_pixel;
  return {p[2], p[1], p[0]};
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = kTolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << actual.r << "," << actual.g << "," << actual.b << " expected "
                                       << expected.r << "," << expected.g << "," << expected.b;
}

// A small picture through both loaders at full size: 24-bit for thumbnails and
// 32-bit for display in the given mode; null display picture on failure.
struct BothDecodes {
  bool thumbnail_ok = false;
  std::vector<unsigned char> thumbnail = std::vector<unsigned char>(691'200);
  std::unique_ptr<unsigned char[]> display;
};
BothDecodes DecodeWithBoth(const std::string& path, int mode) {
  BothDecodes both;
  win::SIZE full, decoded, size{0, 0};
  both.thumbnail_ok = DecodeJpegForThumbnail(path.c_str(), &full, &decoded, both.thumbnail) == 1;
  both.display = LoadJpegImage(path.c_str(), &full, &size, mode);
  return both;
}

class JpegLoaderTest : public ::testing::Test {
 protected:
  // Writes bytes as C:\name and returns the program path.
  std::string Put(const std::string& name, const std::string& bytes) {
    mivu_test::WriteHostFile(config_.Host("c") + "/" + name, bytes);
    return "C:\\" + name;
  }
  std::string PutPicture(const std::string& name, int width, int height, EncodeOptions options = {}) {
    return Put(name, EncodeJpeg(width, height, jpeg_fixture::GradientPicture(width, height), options));
  }

  mivu_test::TempConfig config_;
};

// Large fixtures only need the right header: low quality and subsampled for speed.
constexpr EncodeOptions kQuick{Samples::kRgb, 30, false, false};

TEST_F(JpegLoaderTest, InitBitmapInfoHeaderFillsEveryField) {
  win::BITMAPINFOHEADER header;
  InitBitmapInfoHeader(&header, 120, 120, 24);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 120);
  EXPECT_EQ(header.biHeight, 120);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression, win::BI_RGB);
  EXPECT_EQ(header.biSizeImage, 120u * 120 * 3);
  EXPECT_EQ(header.biXPelsPerMeter, 0);
  EXPECT_EQ(header.biYPelsPerMeter, 0);
  EXPECT_EQ(header.biClrUsed, 0u);
  EXPECT_EQ(header.biClrImportant, 0u);

  InitBitmapInfoHeader(&header, 640, 480, 32);
  EXPECT_EQ(header.biSizeImage, 640u * 480 * 4);
  EXPECT_EQ(header.biClrUsed, 0u);
  InitBitmapInfoHeader(&header, 120, 120, 8);
  EXPECT_EQ(header.biSizeImage, 120u * 120);
  EXPECT_EQ(header.biClrUsed, 256u);
}

TEST_F(JpegLoaderTest, ThumbnailDecodeWritesBottomUpBgrRows) {
  const std::string path = Put("four.jpg", EncodeJpeg(4, 2, FourByTwo()));
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded;
  ASSERT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer), 1);
  EXPECT_EQ(full.cx, 4);
  EXPECT_EQ(full.cy, 2);
  EXPECT_EQ(decoded.cx, 4);
  EXPECT_EQ(decoded.cy, 2);
  EXPECT_EQ(buffer.size(), 691'200u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_TRUE(Near(DibPixel(buffer.data(), 4, 2, 3, x, y), SourceColor(x, y))) << x << "," << y;
    }
  }
}

TEST_F(JpegLoaderTest, ThumbnailReductionFollowsPixelCount) {
  struct Case {
    int width, height, decoded_width, decoded_height;
  };
  const Case cases[] = {
      {640, 360, 640, 360},    // 230,400 pixels: full size
      {641, 360, 321, 180},    // one more column: half
      {1280, 720, 640, 360},   // 921,600 pixels: half
      {1281, 720, 321, 180},   // quarter
      {2560, 1440, 640, 360},  // 3,686,400 pixels: still a quarter
      {2561, 1440, 321, 180},  // above: an eighth
  };
  for (const Case& c : cases) {
    const std::string path = PutPicture("size.jpg", c.width, c.height, kQuick);
    std::vector<unsigned char> buffer(691'200);
    win::SIZE full, decoded;
    ASSERT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer), 1) << c.width << "x" << c.height;
    EXPECT_EQ(full.cx, c.width);
    EXPECT_EQ(full.cy, c.height);
    EXPECT_EQ(decoded.cx, c.decoded_width) << c.width << "x" << c.height;
    EXPECT_EQ(decoded.cy, c.decoded_height) << c.width << "x" << c.height;
    EXPECT_EQ(buffer.size(), 691'200u);
  }
}

TEST_F(JpegLoaderTest, ThumbnailBufferGrowsOnlyWhenTheDecodedPictureExceedsIt) {
  // 921,039 pixels decode at half size to 641 × 360, just over 230,400 pixels.
  const std::string big = PutPicture("odd.jpg", 1281, 719, kQuick);
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded;
  ASSERT_EQ(DecodeJpegForThumbnail(big.c_str(), &full, &decoded, buffer), 1);
  EXPECT_EQ(decoded.cx, 641);
  EXPECT_EQ(decoded.cy, 360);
  EXPECT_EQ(buffer.size(), 641u * 360 * 3);

  // A grown buffer is kept for the next, smaller picture.
  const unsigned char* kept = buffer.data();
  const std::string small = PutPicture("small.jpg", 100, 80);
  ASSERT_EQ(DecodeJpegForThumbnail(small.c_str(), &full, &decoded, buffer), 1);
  EXPECT_EQ(buffer.data(), kept);
  EXPECT_EQ(buffer.size(), 641u * 360 * 3);
}

TEST_F(JpegLoaderTest, DisplayReductionKeepsMorePixelsThanRequested) {
  struct Case {
    int width, height, requested_width, requested_height, decoded_width, decoded_height;
  };
  const Case cases[] = {
      {640, 360, 0, 0, 640, 360},      // no requested area: full size
      {640, 360, 640, 0, 640, 360},    // area 0
      {640, 360, 320, 180, 640, 360},  // N = 4 × A: full size
      {640, 360, 319, 180, 320, 180},  // N just over 4 × A: half
      {640, 360, 160, 90, 320, 180},   // N = 16 × A: half
      {641, 360, 160, 90, 161, 90},    // N over 16 × A: quarter
  };
  for (const Case& c : cases) {
    const std::string path = PutPicture("display.jpg", c.width, c.height, kQuick);
    win::SIZE full;
    win::SIZE size{c.requested_width, c.requested_height};
    auto picture = LoadJpegImage(path.c_str(), &full, &size, 0);
    ASSERT_TRUE(picture) << c.requested_width << "x" << c.requested_height;
    EXPECT_EQ(full.cx, c.width);
    EXPECT_EQ(full.cy, c.height);
    EXPECT_EQ(size.cx, c.decoded_width) << c.requested_width << "x" << c.requested_height;
    EXPECT_EQ(size.cy, c.decoded_height) << c.requested_width << "x" << c.requested_height;
  }
}

TEST_F(JpegLoaderTest, ModeSevenTurnsClockwise) {
  const std::string path = Put("four.jpg", EncodeJpeg(4, 2, FourByTwo()));
  win::SIZE full, size{0, 0};
  auto picture = LoadJpegImage(path.c_str(), &full, &size, 7);
  ASSERT_TRUE(picture);
  // The size output is not swapped; the picture is 2 wide and 4 high.
  EXPECT_EQ(size.cx, 4);
  EXPECT_EQ(size.cy, 2);
  // Its top row is the source's left column read from the bottom up.
  EXPECT_TRUE(Near(DibPixel(picture.get(), 2, 4, 4, 0, 0), SourceColor(0, 1)));
  EXPECT_TRUE(Near(DibPixel(picture.get(), 2, 4, 4, 1, 0), SourceColor(0, 0)));
  EXPECT_TRUE(Near(DibPixel(picture.get(), 2, 4, 4, 0, 3), SourceColor(3, 1)));
  EXPECT_TRUE(Near(DibPixel(picture.get(), 2, 4, 4, 1, 3), SourceColor(3, 0)));
}

TEST_F(JpegLoaderTest, EveryModePlacesEveryPixel) {
  constexpr int W = 4, H = 2;
  struct Placement {
    int column, row;
  };
  // The placement of source pixel (x, y) in each mode, as (column, row from the top).
  using Rule = Placement (*)(int x, int y);
  const std::array<Rule, 8> rules = {
      [](int x, int y) { return Placement{x, y}; },
      [](int x, int y) { return Placement{x, H - 1 - y}; },
      [](int x, int y) { return Placement{W - 1 - x, y}; },
      [](int x, int y) { return Placement{W - 1 - x, H - 1 - y}; },
      [](int x, int y) { return Placement{y, W - 1 - x}; },
      [](int x, int y) { return Placement{H - 1 - y, W - 1 - x}; },
      [](int x, int y) { return Placement{y, x}; },
      [](int x, int y) { return Placement{H - 1 - y, x}; },
  };
  const std::string path = Put("four.jpg", EncodeJpeg(W, H, FourByTwo()));
  for (int mode = 0; mode < 8; ++mode) {
    win::SIZE full, size{0, 0};
    auto picture = LoadJpegImage(path.c_str(), &full, &size, mode);
    ASSERT_TRUE(picture) << "mode " << mode;
    EXPECT_EQ(size.cx, W);
    EXPECT_EQ(size.cy, H);
    const int out_width = mode < 4 ? W : H;
    const int out_height = mode < 4 ? H : W;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const Placement at = rules[mode](x, y);
        EXPECT_TRUE(Near(DibPixel(picture.get(), out_width, out_height, 4, at.column, at.row), SourceColor(x, y)))
            << "mode " << mode << " pixel " << x << "," << y;
      }
    }
  }
}

// A larger picture whose height is not a multiple of the rows the loader turns at
// once: every mode must place each pixel exactly where mode 0 has it, turned.
TEST_F(JpegLoaderTest, EveryModeAgreesWithModeZeroOnALargerPicture) {
  constexpr int W = 37, H = 21;
  const std::string path = PutPicture("large.jpg", W, H);
  win::SIZE full, size{0, 0};
  auto upright = LoadJpegImage(path.c_str(), &full, &size, 0);
  ASSERT_TRUE(upright);
  auto pixel = [](const unsigned char* picture, int width, int height, int x, int y) {
    std::uint32_t value;
    std::memcpy(&value, picture + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4, 4);
    return value;
  };
  for (int mode = 1; mode < 8; ++mode) {
    win::SIZE turned_size{0, 0};
    auto turned = LoadJpegImage(path.c_str(), &full, &turned_size, mode);
    ASSERT_TRUE(turned) << "mode " << mode;
    const bool quarter = mode >= 4;
    const bool reverse_rows = quarter ? (mode == 5 || mode == 7) : (mode & 1) != 0;
    const bool reverse_columns = quarter ? (mode == 4 || mode == 5) : (mode & 2) != 0;
    int mismatches = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // The table's placement written out: for quarter turns column and row swap.
        int column = reverse_columns && !quarter ? W - 1 - x : x;
        int row = reverse_rows && !quarter ? H - 1 - y : y;
        if (quarter) {
          column = reverse_rows ? H - 1 - y : y;
          row = reverse_columns ? W - 1 - x : x;
        }
        mismatches += pixel(turned.get(), quarter ? H : W, quarter ? W : H, column, row) !=
                      pixel(upright.get(), W, H, x, y);
      }
    }
    EXPECT_EQ(mismatches, 0) << "mode " << mode;
  }
}

TEST_F(JpegLoaderTest, ModeMinusOneGivesBlackPlaceholderWithoutReadingTheFile) {
  const std::string real = Put("four.jpg", EncodeJpeg(4, 2, FourByTwo()));
  for (const std::string& path : {std::string("C:\\missing.jpg"), real}) {
    win::SIZE full, size{4, 4};
    auto picture = LoadJpegImage(path.c_str(), &full, &size, -1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(full.cx, 320);
    EXPECT_EQ(full.cy, 240);
    EXPECT_EQ(size.cx, 320);
    EXPECT_EQ(size.cy, 240);
    const std::vector<unsigned char> black(320 * 240 * 4, 0);
    EXPECT_TRUE(std::equal(black.begin(), black.end(), picture.get()));
  }
}

TEST_F(JpegLoaderTest, FilesThatAreNotPicturesFail) {
  const std::string text = Put("text.jpg", "this is not a JPEG file at all");
  const std::string empty = Put("empty.jpg", "");
  for (const std::string& path : {text, empty, std::string("C:\\missing.jpg"), std::string("Q:\\unmapped.jpg")}) {
    win::SIZE full, size{0, 0};
    EXPECT_FALSE(LoadJpegImage(path.c_str(), &full, &size, 0)) << path;
    std::vector<unsigned char> buffer(16);
    EXPECT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &size, buffer), 0) << path;
  }
  // An orientation outside −1 … 7 is refused rather than misplacing pixels.
  const std::string good = Put("four.jpg", EncodeJpeg(4, 2, FourByTwo()));
  win::SIZE full, size{0, 0};
  EXPECT_FALSE(LoadJpegImage(good.c_str(), &full, &size, 8));
}

TEST_F(JpegLoaderTest, TruncatedFileDecodesWithTheMissingPartGrey) {
  const std::string whole = EncodeJpeg(64, 64, jpeg_fixture::GradientPicture(64, 64));
  const std::string path = Put("cut.jpg", whole.substr(0, whole.size() / 2));
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded;
  ASSERT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer), 1);
  EXPECT_EQ(decoded.cx, 64);
  EXPECT_EQ(decoded.cy, 64);
  // The bottom row (first in memory) lies in the missing half.
  EXPECT_TRUE(Near(DibPixel(buffer.data(), 64, 64, 3, 10, 63), Rgb{128, 128, 128}, 2));
  win::SIZE size{0, 0};
  EXPECT_TRUE(LoadJpegImage(path.c_str(), &full, &size, 3));

  // Cut before the first scan, nothing of the picture is left: a failure.
  const std::string header_only = Put("header.jpg", whole.substr(0, 200));
  EXPECT_EQ(DecodeJpegForThumbnail(header_only.c_str(), &full, &decoded, buffer), 0);
}

TEST_F(JpegLoaderTest, GreyscaleGivesThreeEqualComponents) {
  std::vector<unsigned char> grey = {0, 40, 80, 120, 160, 200, 240, 255};
  const BothDecodes both = DecodeWithBoth(Put("grey.jpg", EncodeJpeg(4, 2, grey, {Samples::kGrey})), 0);
  ASSERT_TRUE(both.thumbnail_ok);
  ASSERT_TRUE(both.display);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int level = grey[y * 4 + x];
      for (const Rgb& p : {DibPixel(both.thumbnail.data(), 4, 2, 3, x, y), DibPixel(both.display.get(), 4, 2, 4, x, y)}) {
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
        EXPECT_NEAR(p.r, level, kTolerance);
      }
    }
  }
}

TEST_F(JpegLoaderTest, CmykConvertsFromAdobeInvertedInk) {
  // Stored as Adobe writes it: 255 is no ink. Blue, green and red are the stored
  // yellow, magenta and cyan times the stored black / 255.
  const std::vector<unsigned char> cmyk = {
      255, 128, 0, 255,  0, 255, 128, 255,  200, 100, 50, 128,  255, 255, 255, 0,
      255, 255, 255, 255,  60, 120, 240, 255,  0, 0, 0, 255,  128, 128, 128, 128,
  };
  const BothDecodes both = DecodeWithBoth(Put("cmyk.jpg", EncodeJpeg(4, 2, cmyk, {Samples::kCmyk})), 2);
  ASSERT_TRUE(both.thumbnail_ok);
  ASSERT_TRUE(both.display);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const unsigned char* ink = &cmyk[(y * 4 + x) * 4];
      const Rgb expected{ink[0] * ink[3] / 255, ink[1] * ink[3] / 255, ink[2] * ink[3] / 255};
      EXPECT_TRUE(Near(DibPixel(both.thumbnail.data(), 4, 2, 3, x, y), expected)) << x << "," << y;
      EXPECT_TRUE(Near(DibPixel(both.display.get(), 4, 2, 4, 3 - x, y), expected)) << x << "," << y;
    }
  }
}

TEST_F(JpegLoaderTest, ProgressiveDecodesLikeBaseline) {
  const auto rgb = jpeg_fixture::GradientPicture(48, 32);
  const std::string baseline = Put("base.jpg", EncodeJpeg(48, 32, rgb));
  const std::string progressive = Put("prog.jpg", EncodeJpeg(48, 32, rgb, {Samples::kRgb, 100, true, true}));
  std::vector<unsigned char> a(691'200), b(691'200);
  win::SIZE full, decoded;
  ASSERT_EQ(DecodeJpegForThumbnail(baseline.c_str(), &full, &decoded, a), 1);
  ASSERT_EQ(DecodeJpegForThumbnail(progressive.c_str(), &full, &decoded, b), 1);
  EXPECT_EQ(decoded.cx, 48);
  EXPECT_EQ(decoded.cy, 32);
  for (int y = 0; y < 32; y += 5) {
    for (int x = 0; x < 48; x += 5) {
      EXPECT_TRUE(Near(DibPixel(b.data(), 48, 32, 3, x, y), DibPixel(a.data(), 48, 32, 3, x, y), 3));
      const unsigned char* s = &rgb[(y * 48 + x) * 3];
      EXPECT_TRUE(Near(DibPixel(b.data(), 48, 32, 3, x, y), Rgb{s[0], s[1], s[2]}));
    }
  }
}

// Rewrites the size in a baseline file's SOF0 segment.
std::string WithDeclaredSize(std::string jpeg, int width, int height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

TEST_F(JpegLoaderTest, DeclaredSizeBeyondTheBoundFailsWithoutAllocating) {
  const std::string small = EncodeJpeg(16, 16, jpeg_fixture::GradientPicture(16, 16), kQuick);
  const std::string path = Put("bomb.jpg", WithDeclaredSize(small, 65000, 65000));
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded{7, 7};
  EXPECT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer), 0);
  EXPECT_EQ(full.cx, 65000);
  EXPECT_EQ(decoded.cx, 7);
  EXPECT_EQ(buffer.size(), 691'200u);
  win::SIZE size{0, 0};
  EXPECT_FALSE(LoadJpegImage(path.c_str(), &full, &size, 0));

  // Just over the bound.
  const std::string over = Put("over.jpg", WithDeclaredSize(small, 11000, 11000));
  EXPECT_EQ(DecodeJpegForThumbnail(over.c_str(), &full, &decoded, buffer), 0);
}

TEST_F(JpegLoaderTest, HundredMegapixelHeaderIsWithinTheBound) {
  static_assert(12240ULL * 8160 <= kMaxJpegPixels);
  // The data is that of a small picture: the rest decodes grey, at an eighth.
  const std::string small = EncodeJpeg(16, 16, jpeg_fixture::GradientPicture(16, 16), kQuick);
  const std::string path = Put("large.jpg", WithDeclaredSize(small, 12240, 8160));
  std::vector<unsigned char> buffer(691'200);
  win::SIZE full, decoded;
  ASSERT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer), 1);
  EXPECT_EQ(full.cx, 12240);
  EXPECT_EQ(full.cy, 8160);
  EXPECT_EQ(decoded.cx, 1530);
  EXPECT_EQ(decoded.cy, 1020);
}

int wait_cursor_calls = 0;

TEST_F(JpegLoaderTest, LoadersShowTheWaitCursor) {
  const std::string path = Put("four.jpg", EncodeJpeg(4, 2, FourByTwo()));
  wait_cursor_calls = 0;
  SetWaitCursorHandler([] { ++wait_cursor_calls; });
  win::SIZE full, size{0, 0};
  std::vector<unsigned char> buffer(691'200);
  EXPECT_TRUE(LoadJpegImage(path.c_str(), &full, &size, 0));
  EXPECT_EQ(DecodeJpegForThumbnail(path.c_str(), &full, &size, buffer), 1);
  EXPECT_TRUE(LoadJpegImage(path.c_str(), &full, &size, -1));  // the placeholder shows none
  // A decode on another thread (a thumbnail worker) leaves the cursor alone.
  std::thread([&] {
    std::vector<unsigned char> worker_buffer(691'200);
    win::SIZE worker_full, worker_size;
    EXPECT_EQ(DecodeJpegForThumbnail(path.c_str(), &worker_full, &worker_size, worker_buffer), 1);
  }).join();
  SetWaitCursorHandler(nullptr);
  EXPECT_TRUE(LoadJpegImage(path.c_str(), &full, &size, 0));
  EXPECT_EQ(wait_cursor_calls, 2);
}

}  // namespace

namespace {

// A named pipe named like a picture is refused at once (a blocking open would
// stop here for good).
TEST_F(JpegLoaderTest, APipeNamedLikeAPictureFailsWithoutWaiting) {
  ASSERT_EQ(mkfifo((config_.Host("c") + "/pipe.jpg").c_str(), 0666), 0);
  alarm(20);
  win::SIZE full, size{0, 0};
  EXPECT_FALSE(LoadJpegImage("C:\\pipe.jpg", &full, &size, 0));
  std::vector<unsigned char> buffer(16);
  EXPECT_EQ(DecodeJpegForThumbnail("C:\\pipe.jpg", &full, &size, buffer), 0);
  alarm(0);
}

// A picture whose file is larger than one read of the loader (here by markers
// the decoder steps over, 13 MB of them) decodes as the plain picture does.
TEST_F(JpegLoaderTest, APictureLargerThanOneReadDecodesAsTheSamePictureDoes) {
  const std::string plain = EncodeJpeg(96, 64, jpeg_fixture::GradientPicture(96, 64));
  std::string padded = plain.substr(0, 2);
  const std::string segment = std::string("\xFF\xEF\xFF\xFF", 4) + std::string(65533, '\x5A');
  for (int i = 0; i < 200; ++i) padded += segment;
  padded += plain.substr(2);
  const BothDecodes expected = DecodeWithBoth(Put("plain.jpg", plain), 0);
  const BothDecodes got = DecodeWithBoth(Put("padded.jpg", padded), 0);
  ASSERT_TRUE(expected.thumbnail_ok && got.thumbnail_ok && expected.display && got.display);
  EXPECT_EQ(got.thumbnail, expected.thumbnail);
  EXPECT_TRUE(std::equal(got.display.get(), got.display.get() + 96 * 64 * 4, expected.display.get()));
}

// A small picture followed by 2 GB of other data costs no more memory than the
// picture: the loader reads only what the decoder takes. Measured in a child,
// whose peak resident size the parent reads.
TEST_F(JpegLoaderTest, DataAfterThePictureIsNeverRead) {
  const std::string path = PutPicture("tail.jpg", 64, 48);
  const std::string host = config_.Host("c") + "/tail.jpg";
  ASSERT_EQ(truncate(host.c_str(), off_t{2} << 30), 0);  // sparse: costs no disk
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::vector<unsigned char> buffer(691'200);
    win::SIZE full, decoded, size{0, 0};
    const bool ok = DecodeJpegForThumbnail(path.c_str(), &full, &decoded, buffer) == 1 &&
                    LoadJpegImage(path.c_str(), &full, &size, 0) != nullptr;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "peak resident kilobytes";
}

}  // namespace
