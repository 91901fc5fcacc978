/*
 * Draws a hand-built four-colour BMP into a 20 × 10 window and reads pixels back, to check
 * scaling, row order, the shared drawing handle and the refusal of damaged images. Each test
 * starts on a grey client area with the handle closed: SetUp paints the one and TearDown takes
 * care of the other, so a pixel that is still grey was not drawn.
 */
#include "thumbs/dib_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using win::COLORREF;
using win::RGB;

constexpr COLORREF kGrey = RGB(128, 128, 128);

// A packed 8-bit BMP of 2 × 2 pixels: top row red, green; bottom row blue, white.
std::vector<unsigned char> PackedBmp() {
  win::BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 256;
  std::vector<unsigned char> image(14 + 40 + 1024 + 2 * 4, 0);
  image[0] = 'B', image[1] = 'M';
  std::uint32_t off = 14 + 40 + 1024;
  // Offset 10 is not aligned for a 32-bit store, hence memcpy.
  std::memcpy(&image[10], &off, 4);
  std::memcpy(&image[14], &h, 40);
  // RGBQUAD starts with blue, so {0, 0, 255, 0} is red.
  const win::RGBQUAD palette[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(&image[54], palette, sizeof palette);
  const unsigned char rows[8] = {2, 3, 0, 0, 0, 1, 0, 0};  // bottom row first, padded to 4 bytes
  std::memcpy(&image[off], rows, sizeof rows);
  return image;
}

class DibDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.Create("", win::WS_POPUP, win::RECT{0, 0, 20, 10}, nullptr));
    win::CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 20, 10, kGrey);
  }
  void TearDown() override { CloseDrawDib(); }
  COLORREF At(int x, int y) {
    win::CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
  }
  win::CWnd wnd;
};

TEST_F(DibDrawTest, APackedImageFillsTheClientAreaAndOpensTheHandle) {
  std::vector<unsigned char> image = PackedBmp();
  ASSERT_EQ(DrawDibHandle(), nullptr);
  DrawBmpImage(&wnd, nullptr, image.data(), image.size());
  EXPECT_NE(DrawDibHandle(), nullptr);
  EXPECT_EQ(At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(At(19, 0), RGB(0, 255, 0));
  EXPECT_EQ(At(0, 9), RGB(0, 0, 255));
  EXPECT_EQ(At(19, 9), RGB(255, 255, 255));
  CloseDrawDib();
  EXPECT_EQ(DrawDibHandle(), nullptr);
}

TEST_F(DibDrawTest, PartsNeedTheOpenHandleAndTakeTheSourceFromTheTopLeft) {
  std::vector<unsigned char> image = PackedBmp();
  win::CClientDC dc(&wnd);
  // The source is the lower right pixel, white; counted from the bottom it would be green. Right
  // and bottom edges are exclusive, so (7, 5) is the last pixel painted and (8, 5) stays grey.
  win::RECT source{1, 1, 2, 2}, target{4, 2, 8, 6};
  EXPECT_FALSE(DrawBmpImagePart(&dc, source, target, image.data(), image.size())) << "the handle is closed";
  OpenDrawDib();
  EXPECT_TRUE(DrawBmpImagePart(&dc, source, target, image.data(), image.size()));
  EXPECT_EQ(dc.GetPixel(4, 2), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(7, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(8, 5), kGrey);
}

TEST_F(DibDrawTest, ImagesShorterThanTheirHeadersSayAreNotDrawn) {
  std::vector<unsigned char> whole = PackedBmp();
  win::BITMAPINFO256 info;
  const unsigned char* bits;
  // The intact image must pass first, so that a refusal below is due to the damage.
  EXPECT_TRUE(LocatePackedBmp(whole.data(), whole.size(), &info, &bits));
  struct Case {
    const char* what;
    std::size_t size;
    std::size_t patch_at;
    std::uint32_t patch;
  };
  const Case cases[] = {
      {"cut in the pixels", whole.size() - 1, 0, 0},
      {"cut in the palette", 14 + 40 + 100, 0, 0},
      {"only a file header", 20, 0, 0},
      {"pixels past the end", whole.size(), 10, 0xFFFFFFF0u},
      {"pixels inside the palette", whole.size(), 10, 60},
      {"huge width", whole.size(), 18, 0x40000000u},
      {"16 bits", whole.size(), 28, 16},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> image = whole;
    // Offset 0 means no patch. The bit count at 28 is two bytes wide; four would spill into the
    // compression field behind it.
    if (c.patch_at != 0) std::memcpy(&image[c.patch_at], &c.patch, c.patch_at == 28 ? 2 : 4);
    EXPECT_FALSE(LocatePackedBmp(image.data(), c.size, &info, &bits)) << c.what;
    DrawBmpImage(&wnd, nullptr, image.data(), c.size);
    EXPECT_EQ(At(0, 0), kGrey) << c.what;
  }
}

}  // namespace
