#pragma once
// GDI device contexts and drawing objects. A device context draws into a
// window's persistent client surface (client pixels); CPaintDC additionally
// validates the window and clips to the area that needed painting.
#include <memory>
#include <string>

#include "platform/gui/rect.h"
#include "platform/wintypes.h"

namespace win {

class CWnd;
struct GdiData;  // the host side of a pen, brush or font
struct DcState;  // the host side of a device context

// Stock objects (GetStockObject / SelectStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;  // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x0008;   // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// LOGFONT: lfHeight > 0 is the cell height (ascent + descent) in pixels, < 0 the
// character height; lfFaceName is code page 932.
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = SHIFTJIS_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
  LONG tmHeight = 0;  // ascent + descent
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
};

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  BOOL DeleteObject();  // a device context that still has it selected keeps drawing with it
  bool IsCreated() const { return data_ != nullptr; }
  const std::shared_ptr<const GdiData>& data() const { return data_; }

 protected:
  std::shared_ptr<const GdiData> data_;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreateStockObject(int index);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateStockObject(int index);
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font);
  // height in tenths of a point (90 = 9 point) at 96 dots per inch, as dialogs measure fonts.
  BOOL CreatePointFont(int point_size_tenths, const char* face_name);
  BOOL CreateStockObject(int index);
  int GetLogFont(LOGFONT* font) const;  // sizeof(LOGFONT), or 0 when not created
};

// The LOGFONT of a stock font (SYSTEM_FONT, DEFAULT_GUI_FONT), as GetObject on it gives.
BOOL GetStockLogFont(int index, LOGFONT* font);

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // FALSE when the context has no surface (a window that does not exist).
  BOOL IsValid() const;

  CPen* SelectObject(CPen* pen);  // the pen selected before
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectStockObject(int index);  // the object of the same kind selected before

  COLORREF SetTextColor(COLORREF color);  // previous colour
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE; previous mode
  CPoint SetViewportOrg(int x, int y);  // logical (0, 0) lands at this client point
  CPoint GetViewportOrg() const;
  // The area drawing reaches, in logical coordinates; SIMPLEREGION (2) or NULLREGION (1).
  int GetClipBox(RECT* rect) const;

  // Outline with the pen, inside with the brush; right and bottom exclusive. With
  // the null pen the filled area is one pixel smaller on the right and bottom, as in GDI.
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  void FillRect(const RECT* rect, CBrush* brush);
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);  // the end point is not drawn
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside the surface
  COLORREF SetPixel(int x, int y, COLORREF color);

  // Text in code page 932. Returns the height of the text drawn (or measured with DT_CALCRECT,
  // which only updates rect: its right with a single line, its bottom in every case).
  int DrawText(const char* text, int count, RECT* rect, UINT format);
  int DrawText(const std::string& text, RECT* rect, UINT format) {
    return DrawText(text.data(), static_cast<int>(text.size()), rect, format);
  }
  BOOL TextOut(int x, int y, const char* text, int count);
  CSize GetTextExtent(const char* text, int count) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

  // The host side (for the platform layer only).
  DcState* state() const { return state_.get(); }

 protected:
  std::unique_ptr<DcState> state_;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Draws into the client area of a window.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
};

// The device context of WM_PAINT: BeginPaint validates the window's invalid area
// and clips drawing to it; rcPaint is that area in client pixels.
struct PAINTSTRUCT {
  RECT rcPaint{};
  BOOL fErase = FALSE;
};
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;
};

}  // namespace win
