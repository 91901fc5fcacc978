/*
 * Checks the GDI-style device context by drawing into a small grey window and reading its pixels
 * back. Canvas supplies the window along with a pixel probe and a bounding box of everything that
 * is no longer grey, and MakeFont builds fonts from UTF-8 face names. Tests draw through a
 * short-lived client DC, then compare the resulting ink with the exact or approximate place GDI
 * would put it. Text tests measure first with DT_CALCRECT and derive the expected positions from
 * that result.
 */
#include "platform/gui/dc.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/gui/wnd.h"
#include "tests/platform/gui/gui_test_util.h"

namespace {

using win::COLORREF;
using win::RECT;
using win::RGB;

// The background must differ from every colour the tests draw, since Ink treats any grey pixel as
// untouched.
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 200 × 100 window filled grey, drawn on outside of any paint.
class Canvas {
 public:
  Canvas() {
    EXPECT_TRUE(wnd.Create("", win::WS_POPUP, RECT{0, 0, 200, 100}, nullptr));
    win::CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 200, 100, kGrey);
  }
  // Opens a new DC for each read, so the result shows what the window retains and not the state of
  // the DC that drew it.
  COLORREF At(int x, int y) {
    win::CClientDC dc(&wnd);
    return dc.GetPixel(x, y);
  }
  // The bounding box of pixels that differ from the background.
  RECT Ink() {
    // The box starts inside out, so the first differing pixel sets all four sides. If nothing was
    // drawn it is returned unchanged, and a right of -1 tells the caller so. Right and bottom are
    // exclusive: ink in columns 10 to 19 gives left 10 and right 20.
    RECT box{1000, 1000, -1, -1};
    win::CClientDC dc(&wnd);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (dc.GetPixel(x, y) == kGrey) continue;
        box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1), box.bottom = std::max<int>(box.bottom, y + 1);
      }
    }
    return box;
  }
  win::CWnd wnd;
};

// Starts from the stock system font so that fields not set here hold usable values. In Win32 a
// positive height means the cell height and a negative one the character height; a width of 0 lets
// the font choose its normal proportions.
void MakeFont(win::CFont& font, const char* face_utf8, int height) {
  win::LOGFONT lf;
  win::GetStockLogFont(win::SYSTEM_FONT, &lf);
  std::string face = win::Utf8ToCp932Lossy(face_utf8);
  // strncpy pads a shorter name with zeros, which also wipes the rest of the stock face name.
  std::strncpy(lf.lfFaceName, face.c_str(), win::LF_FACESIZE - 1);
  lf.lfHeight = height;
  lf.lfWidth = 0;
  font.CreateFontIndirect(&lf);
}

// File names in any script reach the screen as glyphs, from the fonts the
// Japanese face falls back to, never as empty boxes.
TEST(DeviceContext, NamesInOtherScriptsHaveGlyphs) {
  win::host::EnsureApplication();
  win::CFont font;
  MakeFont(font, "ＭＳ Ｐゴシック", -12);
  for (const char* text : {"사진", "风景", "Україна", "café", "😀"}) {
    // QTextLayout performs font fallback while shaping, so its glyph runs name the fonts really
    // used. Glyph index 0 is a font's missing-glyph slot.
    QTextLayout layout(QString::fromUtf8(text), win::host::ToQFont(&font));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
      for (quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << text << " in " << run.rawFont().familyName().toStdString();
  }
}

TEST(DeviceContext, RectangleOutlinesWithThePenFillsWithTheBrushRightAndBottomExclusive) {
  struct Case {
    int pen, brush;
    COLORREF edge, inside;
    RECT filled;  // the pixels changed, right and bottom exclusive
  };
  const Case cases[] = {
      {win::BLACK_PEN, win::WHITE_BRUSH, kBlack, kWhite, RECT{10, 10, 20, 15}},
      // Without an outline GDI fills one pixel less to the right and bottom.
      {win::NULL_PEN, win::WHITE_BRUSH, kWhite, kWhite, RECT{10, 10, 19, 14}},
      {win::BLACK_PEN, win::NULL_BRUSH, kBlack, kGrey, RECT{10, 10, 20, 15}},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, because Ink would otherwise include the previous rectangle.
    Canvas canvas;
    {
      win::CClientDC dc(&canvas.wnd);
      dc.SelectStockObject(c.pen);
      dc.SelectStockObject(c.brush);
      dc.Rectangle(10, 10, 20, 15);
    }
    RECT ink = canvas.Ink();
    EXPECT_EQ((std::vector<int>{ink.left, ink.top, ink.right, ink.bottom}),
              (std::vector<int>{c.filled.left, c.filled.top, c.filled.right, c.filled.bottom}))
        << c.pen << "/" << c.brush;
    // (10, 10) is the corner, which belongs to the pen if there is one, and (15, 12) lies inside,
    // where a null brush must leave the grey.
    EXPECT_EQ(canvas.At(10, 10), c.edge);
    EXPECT_EQ(canvas.At(15, 12), c.inside);
  }
}

TEST(DeviceContext, SolidBrushesSelectionAndViewportOrigin) {
  Canvas canvas;
  {
    win::CClientDC dc(&canvas.wnd);
    win::CBrush blue(kBlue);
    win::CPen white(win::PS_SOLID, 1, kWhite);
    win::CBrush* old_brush = dc.SelectObject(&blue);
    win::CPen* old_pen = dc.SelectObject(&white);
    dc.SetViewportOrg(50, 20);
    dc.Rectangle(0, 0, 10, 10);  // lands at (50, 20)
    // The local brush and pen are destroyed before dc, so the old ones are selected back first;
    // the next rectangle also relies on them.
    dc.SelectObject(old_brush);
    dc.SelectObject(old_pen);
    dc.SetViewportOrg(0, 0);
    dc.Rectangle(0, 0, 4, 4);  // the default black pen and white brush again
    RECT r{100, 0, 110, 10};
    dc.FillSolidRect(&r, kBlue);
    EXPECT_EQ(dc.GetBkColor(), kBlue) << "MFC's FillSolidRect leaves the background colour set";
  }
  EXPECT_EQ(canvas.At(50, 20), kWhite);
  EXPECT_EQ(canvas.At(55, 25), kBlue);
  // One pixel left of the moved origin stays grey, which pins the shift at exactly 50.
  EXPECT_EQ(canvas.At(49, 20), kGrey);
  EXPECT_EQ(canvas.At(0, 0), kBlack);
  // The 4 × 4 rectangle has its outline in columns and rows 0 and 3, so (2, 2) shows the brush.
  EXPECT_EQ(canvas.At(2, 2), kWhite);
  EXPECT_EQ(canvas.At(105, 5), kBlue);
}

TEST(DeviceContext, FacesMapToTheIpaFontsAndHeightsAreCellHeights) {
  for (auto [face, family] : {std::pair{"ＭＳ Ｐゴシック", "IPAPGothic"}, std::pair{"ＭＳ ゴシック", "IPAGothic"}}) {
    for (int height : {11, 16, 24}) {
      win::CFont font;
  MakeFont(font, face, height);
      Canvas canvas;
      win::CClientDC dc(&canvas.wnd);
      dc.SelectObject(&font);
      win::TEXTMETRIC tm;
      dc.GetTextMetrics(&tm);
      // The cell may come out one pixel short of the request but never taller, so rows laid out
      // for that height still fit.
      EXPECT_LE(tm.tmHeight, height) << face;
      EXPECT_GE(tm.tmHeight, height - 1) << face;
      // QFontInfo reports the font that was matched, not the one asked for, so a silent
      // substitution fails here.
      EXPECT_EQ(QFontInfo(win::host::ToQFont(&font)).family(), family);
    }
  }
}

TEST(DeviceContext, DrawTextAlignsMeasuresAndClips) {
  win::CFont font;
  MakeFont(font, "ＭＳ Ｐゴシック", 16);
  const std::string name = win::Utf8ToCp932Lossy("写真ABC");
  int width, height;
  {
    Canvas canvas;
    win::CClientDC dc(&canvas.wnd);
    dc.SelectObject(&font);
    win::CSize extent = dc.GetTextExtent(name.c_str(), static_cast<int>(name.size()));
    RECT calc{10, 10, 10, 10};
    // DT_CALCRECT resizes the rectangle to the text and draws nothing. The width and height kept
    // here feed the expected positions below.
    height = dc.DrawText(name, &calc, win::DT_CALCRECT | win::DT_SINGLELINE);
    width = calc.right - calc.left;
    EXPECT_EQ(width, extent.cx);
    EXPECT_EQ(height, extent.cy);
    EXPECT_EQ(calc.bottom - calc.top, height);
    EXPECT_EQ(canvas.Ink().right, -1) << "measuring draws nothing";
  }
  struct Case {
    win::UINT format;
    int left_min, left_max, top_min, top_max;  // where the ink may start
  };
  RECT box{20, 20, 180, 80};
  // The box is 160 × 60. With a width of 56, right-aligned ink could start from 124 to 127 and
  // centred ink from 72 to 75; the slack allows for blank space inside the glyph cells.
  const Case cases[] = {
      {win::DT_LEFT | win::DT_SINGLELINE, 20, 22, 20, 25},
      {win::DT_RIGHT | win::DT_SINGLELINE, 180 - width, 180 - width + 3, 20, 25},
      {win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, 20 + (160 - width) / 2, 20 + (160 - width) / 2 + 3,
       20 + (60 - height) / 2, 20 + (60 - height) / 2 + 5},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    {
      win::CClientDC dc(&canvas.wnd);
      dc.SelectObject(&font);
      // Opaque text would fill its cells, and Ink would then measure the background instead of the
      // glyphs.
      dc.SetBkMode(win::TRANSPARENT);
      dc.SetTextColor(kBlack);
      RECT r = box;
      dc.DrawText(name, &r, c.format);
    }
    RECT ink = canvas.Ink();
    EXPECT_GE(ink.left, c.left_min) << c.format;
    EXPECT_LE(ink.left, c.left_max) << c.format;
    EXPECT_GE(ink.top, c.top_min) << c.format;
    EXPECT_LE(ink.top, c.top_max) << c.format;
    EXPECT_LE(ink.right, 180);
  }

  // Opaque text fills its cells with the background colour; a box too small clips it.
  Canvas canvas;
  {
    win::CClientDC dc(&canvas.wnd);
    dc.SelectObject(&font);
    dc.SetBkColor(kBlue);
    RECT r{20, 20, 30, 28};
    dc.DrawText(name, &r, win::DT_LEFT | win::DT_SINGLELINE);
  }
  RECT ink = canvas.Ink();
  EXPECT_EQ((std::vector<int>{ink.left, ink.top, ink.right, ink.bottom}), (std::vector<int>{20, 20, 30, 28}));
}

TEST(DeviceContext, WordBreakWrapsJapaneseTextAndCalcRectCountsTheLines) {
  win::CFont font;
  MakeFont(font, "ＭＳ Ｐゴシック", 12);
  Canvas canvas;
  win::CClientDC dc(&canvas.wnd);
  dc.SelectObject(&font);
  const std::string one_line = win::Utf8ToCp932Lossy("海");
  const std::string comment = win::Utf8ToCp932Lossy("夏の海で撮った家族の写真です");
  // For DT_WORDBREAK the incoming width of 60 is the wrapping limit, while the bottom is computed.
  // The comment has no spaces, so lines must break between characters.
  RECT r{0, 0, 60, 0};
  int single = dc.DrawText(one_line, &r, win::DT_CALCRECT | win::DT_WORDBREAK);
  RECT wrapped{0, 0, 60, 0};
  int total = dc.DrawText(comment, &wrapped, win::DT_CALCRECT | win::DT_WORDBREAK);
  EXPECT_GE(total, 3 * single);
  // The total is a whole number of single-line heights, so callers can divide to get the line
  // count.
  EXPECT_EQ(total % single, 0);
  EXPECT_EQ(wrapped.bottom, total);
  EXPECT_LE(wrapped.right, 60);

  // "&" marks a mnemonic unless DT_NOPREFIX: "&&" shows one "&".
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
  // Both calls should show A&B. With left at 0, right is the text width, so equal values mean that
  // "&&" took the room of one "&".
  dc.DrawText("A&&B", 4, &a, win::DT_CALCRECT | win::DT_SINGLELINE);
  dc.DrawText("A&B", 3, &b, win::DT_CALCRECT | win::DT_SINGLELINE | win::DT_NOPREFIX);
  EXPECT_EQ(a.right, b.right);
}

}  // namespace
