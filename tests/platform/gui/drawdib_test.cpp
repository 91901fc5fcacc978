#include "platform/gui/drawdib.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <vector>

#include "platform/gui/dc.h"
#include "platform/gui/wnd.h"
#include "tests/platform/gui/gui_test_util.h"

namespace {

using win::COLORREF;
using win::RGB;

constexpr COLORREF kGrey = RGB(128, 128, 128);

// The picture every test draws, 4 × 2, as the eye sees it (top row first).
const COLORREF kPicture[2][4] = {
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)},
    {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 255), RGB(10, 20, 30)},
};

// A DIB of the picture: header, palette for 8 bits, then bottom-up rows.
struct Dib {
  std::vector<unsigned char> memory;
  const win::BITMAPINFOHEADER* header() const {
    return reinterpret_cast<const win::BITMAPINFOHEADER*>(memory.data());
  }
};

Dib MakeDib(int bits) {
  win::BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 4;
  // A positive height marks the rows as stored bottom-up, which is the order the loop below writes
  // them in.
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = static_cast<win::WORD>(bits);
  h.biClrUsed = bits == 8 ? 256 : 0;
  Dib dib;
  dib.memory.resize(40);
  std::memcpy(dib.memory.data(), &h, 40);
  if (bits == 8) {
    // Palette entry k + 1 holds the k-th pixel of the picture; entry 0 is unused black.
    std::vector<win::RGBQUAD> palette(256, win::RGBQUAD{0, 0, 0, 0});
    // For k = 5 the colour is kPicture[1][1] and goes into entry 6. The pixel loop stores the same
    // index, as row 1 * 4 + column 1 + 1 = 6.
    for (int k = 0; k < 8; ++k) {
      COLORREF c = kPicture[k / 4][k % 4];
      palette[static_cast<std::size_t>(k + 1)] = {win::GetBValue(c), win::GetGValue(c), win::GetRValue(c), 0};
    }
    auto* p = reinterpret_cast<const unsigned char*>(palette.data());
    dib.memory.insert(dib.memory.end(), p, p + 256 * 4);
  }
  for (int row = 1; row >= 0; --row) {  // bottom row first
    std::vector<unsigned char> line;
    for (int x = 0; x < 4; ++x) {
      COLORREF c = kPicture[row][x];
      if (bits == 8) {
        line.push_back(static_cast<unsigned char>(row * 4 + x + 1));
      } else {
        // DIB pixels hold blue first, then green and red.
        line.insert(line.end(), {win::GetBValue(c), win::GetGValue(c), win::GetRValue(c)});
        if (bits == 32) line.push_back(0x55);  // the unused byte must not show
      }
    }
    while (line.size() % 4 != 0) line.push_back(0);
    // DIB rows must fill whole groups of four bytes. Four pixels take 4, 12 or 16 bytes at the
    // three depths, so padding starts to matter when the width changes.
    dib.memory.insert(dib.memory.end(), line.begin(), line.end());
  }
  return dib;
}

// Skips the 40-byte header and, at 8 bits, the palette of 256 entries of four bytes. The pointer
// refers to the memory of dib, so dib must outlive it.
const void* PixelsOf(const Dib& dib, int bits) { return dib.memory.data() + 40 + (bits == 8 ? 1024 : 0); }

// The window is much larger than the picture, which leaves grey pixels around a drawing to show
// whether it spilled over.
class Surface {
 public:
  Surface() {
    EXPECT_TRUE(wnd.Create("", win::WS_POPUP, win::RECT{0, 0, 40, 30}, nullptr));
    win::CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 40, 30, kGrey);
  }
  COLORREF At(int x, int y) {
    win::CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
  }
  win::CWnd wnd;
};

class DrawDibTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { hdd = win::DrawDibOpen(); }
  void TearDown() override { win::DrawDibClose(hdd); }
  win::HDRAWDIB hdd = nullptr;
};

TEST_P(DrawDibTest, BottomUpRowsShowTopRowFirst) {
  int bits = GetParam();
  Dib dib = MakeDib(bits);
  Surface s;
  win::CClientDC dc(&s.wnd);
  // The destination rectangle comes first, then the source rectangle, each as position and size.
  ASSERT_TRUE(win::DrawDibDraw(hdd, &dc, 5, 6, 4, 2, dib.header(), PixelsOf(dib, bits), 0, 0, 4, 2, 0));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dc.GetPixel(5 + x, 6 + y), kPicture[y][x]) << bits << " " << x << "," << y;
  }
  // The picture covers columns 5 to 8 and rows 6 to 7, so these three pixels lie just outside its
  // left, right and bottom edges.
  EXPECT_EQ(dc.GetPixel(4, 6), kGrey);
  EXPECT_EQ(dc.GetPixel(9, 6), kGrey);
  EXPECT_EQ(dc.GetPixel(5, 8), kGrey);
}

// Enlarged, a palette picture (a thumbnail) is smoothed; pictures of more bits
// (the picture window's) keep their pixels, nearest neighbour.
TEST_P(DrawDibTest, StretchesFromASourceRectangleWithItsOriginTopLeft) {
  int bits = GetParam();
  Dib dib = MakeDib(bits);
  Surface s;
  win::CClientDC dc(&s.wnd);
  // The right half of the top row (2 × 1 pixels) blown up three times.
  ASSERT_TRUE(win::DrawDibDraw(hdd, &dc, 0, 0, 6, 3, dib.header(), PixelsOf(dib, bits), 2, 0, 2, 1, 0));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      // The centre of each block is its source pixel's centre, smoothed or not.
      if (bits != 8) {
        EXPECT_EQ(dc.GetPixel(x, y), kPicture[0][2 + x / 3]) << x << "," << y;
      } else if (x % 3 == 1) {
        // The filter's fixed-point arithmetic may round a channel by one.
        const COLORREF shown = dc.GetPixel(x, y), source = kPicture[0][2 + x / 3];
        for (int shift : {0, 8, 16})
          EXPECT_LE(std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((source >> shift) & 0xFF)), 1)
              << x << "," << y;
      }
    }
  }
  if (bits == 8) {
    // Where the two pixels meet: between the two, neither of them.
    ASSERT_NE(kPicture[0][2], kPicture[0][3]);
    EXPECT_NE(dc.GetPixel(2, 1), kPicture[0][2]);
    EXPECT_NE(dc.GetPixel(3, 1), kPicture[0][3]);
  }
  // Shrunk to 2 × 1: the pixel under each destination pixel's centre, no blending.
  ASSERT_TRUE(win::DrawDibDraw(hdd, &dc, 10, 10, 2, 1, dib.header(), PixelsOf(dib, bits), 0, 0, 4, 2, 0));
  EXPECT_EQ(dc.GetPixel(10, 10), kPicture[1][1]);
  EXPECT_EQ(dc.GetPixel(11, 10), kPicture[1][3]);
}

TEST_P(DrawDibTest, ClipsToTheSurfaceAndTheSourceNeverReadsOutsideThePicture) {
  int bits = GetParam();
  Dib dib = MakeDib(bits);
  Surface s;
  win::CClientDC dc(&s.wnd);
  // Half off the surface on the left and the top.
  ASSERT_TRUE(win::DrawDibDraw(hdd, &dc, -2, -1, 4, 2, dib.header(), PixelsOf(dib, bits), 0, 0, 4, 2, 0));
  // Two columns and one row are cut off, so the corner shows column 2 of the bottom row.
  EXPECT_EQ(dc.GetPixel(0, 0), kPicture[1][2]);
  EXPECT_EQ(dc.GetPixel(1, 0), kPicture[1][3]);
  // A source rectangle reaching past the picture draws only the part inside it.
  ASSERT_TRUE(win::DrawDibDraw(hdd, &dc, 20, 20, 8, 4, dib.header(), PixelsOf(dib, bits), 2, 0, 4, 2, 0));
  // The scale stays at two, as if all four source columns existed. Columns 2 and 3 fill 20 to 23,
  // and the two missing ones leave 24 to 27 grey.
  EXPECT_EQ(dc.GetPixel(20, 20), kPicture[0][2]);
  EXPECT_EQ(dc.GetPixel(23, 23), kPicture[1][3]);
  EXPECT_EQ(dc.GetPixel(24, 20), kGrey);
  EXPECT_EQ(dc.GetPixel(27, 23), kGrey);
  // Far outside: nothing at all.
  EXPECT_TRUE(win::DrawDibDraw(hdd, &dc, 500, 500, 100, 100, dib.header(), PixelsOf(dib, bits), 0, 0, 4, 2, 0));
}

// Another depth here also needs its own pixel format in MakeDib and its offset in PixelsOf.
INSTANTIATE_TEST_SUITE_P(Depths, DrawDibTest, ::testing::Values(8, 24, 32));

TEST(DrawDib, PaintClipAndViewportOriginApply) {
  class PaintedWnd : public win::CWnd {
   public:
    win::HDRAWDIB hdd = win::DrawDibOpen();
    Dib dib = MakeDib(32);
    bool painted = false;
    ~PaintedWnd() override { win::DrawDibClose(hdd); }

   protected:
    // Returning TRUE says the background is dealt with, so the grey the test lays down is not
    // erased before painting.
    win::BOOL OnEraseBkgnd(win::CDC*) override { return win::TRUE; }
    void OnPaint() override {
      win::CPaintDC dc(this);
      dc.SetViewportOrg(1, 1);
      // Stretching 4 × 2 to 40 × 30 makes each source pixel 10 × 15. With the origin at (1, 1),
      // the first one covers columns 1 to 10, which is why (9, 9) still has its colour.
      win::DrawDibDraw(hdd, &dc, 0, 0, 40, 30, dib.header(), PixelsOf(dib, 32), 0, 0, 4, 2, 0);
      painted = true;
    }
  };
  PaintedWnd wnd;
  ASSERT_TRUE(wnd.Create("", win::WS_POPUP, win::RECT{0, 0, 40, 30}, nullptr));
  wnd.ShowWindow(win::SW_SHOWNA);
  // The first paint must be over before the grey fill, or it could come later and cover the grey.
  ASSERT_TRUE(gui_test::PumpUntil([&] { return wnd.painted; }));
  {
    win::CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 40, 30, kGrey);
  }
  // Cleared before the new request, so the next wait ends on the second paint and not on the
  // first.
  wnd.painted = false;
  win::RECT part{0, 0, 10, 10};
  wnd.InvalidateRect(&part, win::FALSE);
  ASSERT_TRUE(gui_test::PumpUntil([&] { return wnd.painted; }));
  win::CClientDC dc(&wnd);
  EXPECT_EQ(dc.GetPixel(0, 0), kGrey) << "the viewport origin moved the picture by (1, 1)";
  EXPECT_EQ(dc.GetPixel(1, 1), kPicture[0][0]);
  EXPECT_EQ(dc.GetPixel(9, 9), kPicture[0][0]);
  // Without the clip this pixel would show the second picture column, which starts at 11.
  EXPECT_EQ(dc.GetPixel(12, 2), kGrey) << "outside the invalid area nothing changed";
}

TEST(DrawDib, RefusesWhatItCannotDraw) {
  win::HDRAWDIB hdd = win::DrawDibOpen();
  Dib dib = MakeDib(24);
  // Points into the DIB's own memory, so each change below alters the header that is passed to the
  // draw call.
  auto* header = reinterpret_cast<win::BITMAPINFOHEADER*>(dib.memory.data());
  Surface s;
  win::CClientDC dc(&s.wnd);
  header->biBitCount = 16;
  EXPECT_FALSE(win::DrawDibDraw(hdd, &dc, 0, 0, 4, 2, header, PixelsOf(dib, 24), 0, 0, 4, 2, 0));
  // The depth is put back so that the compression field alone is the reason for the next refusal.
  header->biBitCount = 24;
  header->biCompression = 1;
  EXPECT_FALSE(win::DrawDibDraw(hdd, &dc, 0, 0, 4, 2, header, PixelsOf(dib, 24), 0, 0, 4, 2, 0));
  EXPECT_FALSE(win::DrawDibDraw(nullptr, &dc, 0, 0, 4, 2, header, PixelsOf(dib, 24), 0, 0, 4, 2, 0));
  // A refused call must leave the surface as it was, not just return false.
  EXPECT_EQ(s.At(0, 0), kGrey);
  win::DrawDibClose(hdd);
}

}  // namespace
