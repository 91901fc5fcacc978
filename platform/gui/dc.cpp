/*
 * Carries out GDI drawing with QPainter on a window's stored client surface. Pens, brushes and
 * fonts hold shared, read-only GdiData; a context keeps its own reference to the data it draws
 * with. Drawing calls take logical coordinates, add the viewport origin, clip, paint through a
 * painter made on first use and record the touched area. Flush, run by the destructors, ends the
 * painter and reports that area to the host. A context without a surface takes the same calls and
 * draws nothing.
 */
#include "platform/gui/dc.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

#include "platform/gui/host_widget.h"
#include "platform/gui/qt_dc_internal.h"

namespace win {

namespace {

// Any style but PS_NULL gives a solid pen. A width of 0 or less becomes 1.
std::shared_ptr<const GdiData> MakePen(int style, int width, COLORREF color) {
  auto data = std::make_shared<GdiData>();
  data->kind = GdiData::Kind::kPen;
  data->color = color;
  data->null = style == PS_NULL;
  data->width = std::max(1, width);
  return data;
}

std::shared_ptr<const GdiData> MakeBrush(bool null, COLORREF color) {
  auto data = std::make_shared<GdiData>();
  data->kind = GdiData::Kind::kBrush;
  data->color = color;
  data->null = null;
  return data;
}

std::shared_ptr<const GdiData> MakeFont(const LOGFONT& logfont) {
  auto data = std::make_shared<GdiData>();
  data->kind = GdiData::Kind::kFont;
  data->logfont = logfont;
  data->font = host::ToQFont(logfont);
  return data;
}

// Keeps at most LF_FACESIZE - 1 = 31 bytes; the cleared buffer supplies the terminating zero that
// strncpy leaves out for a longer name.
void SetFace(LOGFONT* font, const char* face) {
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  std::strncpy(font->lfFaceName, face, LF_FACESIZE - 1);
}

// Edges may come in either order, and right and bottom are exclusive: (10, 0, 4, 8) gives x 4,
// width 6, height 8. QRect's own right() and bottom() name the last pixel inside, hence the + 1
// and - 1 corrections further down.
QRect FromLtrb(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

BOOL GetStockLogFont(int index, LOGFONT* font) {
  if (index != SYSTEM_FONT && index != DEFAULT_GUI_FONT) return FALSE;
  *font = LOGFONT{};
  // The Japanese system font: a 16-pixel cell; the GUI font: 12 pixels, as "ＭＳ Ｐゴシック" 9 point.
  font->lfHeight = index == SYSTEM_FONT ? 16 : -12;
  font->lfWeight = FW_NORMAL;
  font->lfCharSet = SHIFTJIS_CHARSET;
  SetFace(font, index == SYSTEM_FONT ? "System" : "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
  return TRUE;
}

BOOL CGdiObject::DeleteObject() {
  if (data_ == nullptr) return FALSE;
  data_.reset();
  return TRUE;
}

// Puts new data in place rather than changing the old, so a context that already selected this pen
// keeps the former look until the pen is selected again. CreateSolidBrush and CreateFontIndirect
// work the same way.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  data_ = MakePen(style, width, color);
  return TRUE;
}

BOOL CPen::CreateStockObject(int index) {
  switch (index) {
    case WHITE_PEN: data_ = MakePen(PS_SOLID, 1, 0xFFFFFF); return TRUE;
    case BLACK_PEN: data_ = MakePen(PS_SOLID, 1, 0x000000); return TRUE;
    case NULL_PEN: data_ = MakePen(PS_NULL, 1, 0); return TRUE;
    default: return FALSE;
  }
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  data_ = MakeBrush(false, color);
  return TRUE;
}

BOOL CBrush::CreateStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH: data_ = MakeBrush(false, 0xFFFFFF); return TRUE;
    case LTGRAY_BRUSH: data_ = MakeBrush(false, 0xC0C0C0); return TRUE;
    case GRAY_BRUSH: data_ = MakeBrush(false, 0x808080); return TRUE;
    case DKGRAY_BRUSH: data_ = MakeBrush(false, 0x404040); return TRUE;
    case BLACK_BRUSH: data_ = MakeBrush(false, 0x000000); return TRUE;
    case NULL_BRUSH: data_ = MakeBrush(true, 0); return TRUE;
    default: return FALSE;
  }
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) return FALSE;
  data_ = MakeFont(*font);
  return TRUE;
}

BOOL CFont::CreatePointFont(int point_size_tenths, const char* face_name) {
  // The system font supplies weight and character set; only height and face are replaced. A point
  // is 1/72 inch and the size is in tenths, hence the division by 720, with 360 added to round: 90
  // gives 9000 / 720 = 12, stored as -12.
  LOGFONT font;
  GetStockLogFont(SYSTEM_FONT, &font);
  // Points to pixels at 96 dots per inch, rounded, as a character (em) height.
  font.lfHeight = -((point_size_tenths * 96 + 360) / 720);
  SetFace(&font, face_name != nullptr ? face_name : "");
  return CreateFontIndirect(&font);
}

BOOL CFont::CreateStockObject(int index) {
  LOGFONT font;
  if (!GetStockLogFont(index, &font)) return FALSE;
  return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* font) const {
  if (data_ == nullptr || font == nullptr) return 0;
  *font = data_->logfont;
  return sizeof(LOGFONT);
}

CPen* StockPen(int index) {
  static CPen white, black, null;
  // The comma expression runs once, when the static is initialized, so later calls only pick a
  // pointer. The pens live as long as the program, which keeps the pointers held by contexts
  // valid.
  static bool made = (white.CreateStockObject(WHITE_PEN), black.CreateStockObject(BLACK_PEN),
                      null.CreateStockObject(NULL_PEN), true);
  (void)made;
  return index == WHITE_PEN ? &white : index == NULL_PEN ? &null : &black;
}

CBrush* StockBrush(int index) {
  static CBrush brushes[6];
  static bool made = [] {
    // The loop index doubles as the stock index: the brushes are numbered 0 (WHITE_BRUSH) to 5
    // (NULL_BRUSH), so the array size must follow those constants.
    for (int i = 0; i < 6; ++i) brushes[i].CreateStockObject(i);
    return true;
  }();
  (void)made;
  return (index >= 0 && index < 6) ? &brushes[index] : &brushes[WHITE_BRUSH];
}

CFont* StockFont(int index) {
  static CFont system, gui;
  static bool made = (system.CreateStockObject(SYSTEM_FONT), gui.CreateStockObject(DEFAULT_GUI_FONT), true);
  (void)made;
  return index == DEFAULT_GUI_FONT ? &gui : &system;
}

// --- DcState ---

QPainter& DcState::Painter() {
  // The surface must exist here; callers check it first. The clip is read only when the painter is
  // made, so a context has to set its clip before its first drawing.
  if (painter == nullptr) {
    painter = std::make_unique<QPainter>(surface.get());
    painter->setClipRect(clip);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
  }
  return *painter;
}

void DcState::Flush() {
  // The painter is ended before the host is told of the change. Clearing the touched area
  // afterwards makes a second Flush harmless, which matters because the derived destructor and
  // then ~CDC both call it.
  EndPainter();
  if (!touched.isEmpty()) host::SurfaceChanged(wnd, touched);
  touched = QRect();
}

// --- CDC ---

CDC::CDC() : state_(std::make_unique<DcState>()) {
  // The data is what drawing uses; the object pointers serve only as the return value of
  // SelectObject.
  state_->pen = StockPen(BLACK_PEN)->data();
  state_->brush = StockBrush(WHITE_BRUSH)->data();
  state_->font = StockFont(SYSTEM_FONT)->data();
  state_->pen_object = StockPen(BLACK_PEN);
  state_->brush_object = StockBrush(WHITE_BRUSH);
  state_->font_object = StockFont(SYSTEM_FONT);
}

CDC::~CDC() { state_->Flush(); }

BOOL CDC::IsValid() const { return state_->surface != nullptr; }

// A null or uncreated pen leaves the selection as it is, and the current pen is still returned.
// The context does not own the object, so the returned pointer is good only while that pen exists.
// Brushes and fonts follow the same rules.
CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = state_->pen_object;
  if (pen != nullptr && pen->data() != nullptr) {
    state_->pen = pen->data();
    state_->pen_object = pen;
  }
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = state_->brush_object;
  if (brush != nullptr && brush->data() != nullptr) {
    state_->brush = brush->data();
    state_->brush_object = brush;
  }
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* old = state_->font_object;
  if (font != nullptr && font->data() != nullptr) {
    state_->font = font->data();
    state_->font_object = font;
  }
  return old;
}

CGdiObject* CDC::SelectStockObject(int index) {
  switch (index) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: return SelectObject(StockPen(index));
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: return SelectObject(StockFont(index));
    // Whatever is not a listed pen or font is taken as a brush, and StockBrush turns an unknown
    // index into the white brush.
    default: return SelectObject(StockBrush(index));
  }
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(state_->text_color, color); }
COLORREF CDC::GetTextColor() const { return state_->text_color; }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(state_->bk_color, color); }
COLORREF CDC::GetBkColor() const { return state_->bk_color; }
int CDC::SetBkMode(int mode) { return std::exchange(state_->bk_mode, mode); }

CPoint CDC::SetViewportOrg(int x, int y) {
  QPoint old = std::exchange(state_->origin, QPoint(x, y));
  return CPoint(old.x(), old.y());
}

CPoint CDC::GetViewportOrg() const { return CPoint(state_->origin.x(), state_->origin.y()); }

int CDC::GetClipBox(RECT* rect) const {
  // The clip is kept in client pixels, so moving the origin does not move it. With a clip of (0,
  // 0)-(100, 50) and the origin at (10, 5), the result is (-10, -5)-(90, 45).
  QRect box = state_->clip.translated(-state_->origin);
  *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  return box.isEmpty() ? 1 : 2;
}

namespace {

// Fills client pixels with a colour, clipped; direct pixel writes keep GDI's exact edges.
void FillClient(DcState& dc, const QRect& logical, COLORREF color) {
  if (dc.surface == nullptr) return;
  QRect area = dc.ToClient(logical);
  if (area.isEmpty()) return;
  dc.Painter().fillRect(area, host::ToQColor(color));
  // Without this record Flush would not report the pixels to the host.
  dc.Touch(area);
}

}  // namespace

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  DcState& dc = *state_;
  QRect r = FromLtrb(left, top, right, bottom);
  const GdiData& pen = *dc.pen;
  const GdiData& brush = *dc.brush;
  if (pen.null) {
    // GDI: without an outline the filled figure loses its right and bottom pixel.
    if (!brush.null) FillClient(dc, r.adjusted(0, 0, -1, -1), brush.color);
    return TRUE;
  }
  // The outline grows inwards and is at most half the shorter side, rounded up. A 5-pixel pen on a
  // 7 by 3 rectangle gives min(5, 4, 2) = 2, enough for the top and bottom strips to cover all
  // three rows. An empty rectangle gives 0 and draws nothing.
  int w = std::min({pen.width, (r.width() + 1) / 2, (r.height() + 1) / 2});
  if (w <= 0) return TRUE;
  if (!brush.null) FillClient(dc, r.adjusted(w, w, -w, -w), brush.color);
  FillClient(dc, QRect(r.left(), r.top(), r.width(), w), pen.color);
  // bottom() is the last row inside: for rows 0 to 9 and w = 2 the strip starts at 9 - 2 + 1 = 8.
  // The side strips below leave out the corners, already painted here and above.
  FillClient(dc, QRect(r.left(), r.bottom() - w + 1, r.width(), w), pen.color);
  FillClient(dc, QRect(r.left(), r.top() + w, w, r.height() - 2 * w), pen.color);
  FillClient(dc, QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), pen.color);
  return TRUE;
}

// Uses the brush passed in, not the selected one. A missing, uncreated or null brush draws
// nothing.
void CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (rect == nullptr || brush == nullptr || brush->data() == nullptr || brush->data()->null) return;
  FillClient(*state_, FromLtrb(rect->left, rect->top, rect->right, rect->bottom), brush->data()->color);
}

// Unlike FillRect, this needs a rect that is not null.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  // As MFC's, through the background colour, which it leaves set.
  SetBkColor(color);
  FillClient(*state_, FromLtrb(rect->left, rect->top, rect->right, rect->bottom), color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

CPoint CDC::MoveTo(int x, int y) {
  QPoint old = std::exchange(state_->position, QPoint(x, y));
  return CPoint(old.x(), old.y());
}

BOOL CDC::LineTo(int x, int y) {
  DcState& dc = *state_;
  QPoint from = dc.position, to(x, y);
  // The position moves even when nothing can be drawn, so a chain of LineTo calls stays connected.
  dc.position = to;
  if (dc.pen->null || dc.surface == nullptr) return TRUE;
  // Bresenham from the start up to, not including, the end point.
  int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
  int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
  int err = dx + dy;
  QPoint p = from;
  // From (0, 0) to (3, 1), err starts at 3 - 1 = 2 and the loop paints (0, 0), (1, 0) and (2, 1),
  // then stops on reaching the end point. A wide pen paints a square with its top left corner on
  // the line, so the line thickens to the right and downwards.
  while (p != to) {
    FillClient(dc, QRect(p, QSize(dc.pen->width, dc.pen->width)), dc.pen->color);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, p.rx() += sx;
    if (e2 <= dx) err += dx, p.ry() += sy;
  }
  return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
  DcState& dc = *state_;
  QPoint p = QPoint(x, y) + dc.origin;
  // Tested against the whole surface, not the clip, so pixels outside the area being painted can
  // be read too.
  if (dc.surface == nullptr || !SurfaceRect(*dc.surface).contains(p)) return CLR_INVALID;
  // Ends pending painting before the surface is read directly; the next drawing call makes a new
  // painter with the same clip and hints.
  dc.EndPainter();
  const QRgb c = dc.surface->pixel(DevicePixels(*dc.surface, QRect(p, QSize(1, 1))).topLeft());
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  FillClient(*state_, QRect(x, y, 1, 1), color);
  return color;
}

namespace {

struct TextLine {
  QString text;
  int width;
};

// "&x" shows x (the mnemonic), "&&" shows "&".
QString StripPrefixes(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // Whatever follows the "&" is copied unseen, which is how "&&" yields one "&". An "&" at the
      // very end is dropped.
      if (i + 1 < text.size()) out += text[++i];
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<TextLine> LayOutText(const QString& text, const QFont& font, int width, UINT format) {
  QFontMetrics metrics(font);
  std::vector<TextLine> lines;
  auto add = [&](const QString& line) { lines.push_back({line, metrics.horizontalAdvance(line)}); };
  // DT_SINGLELINE wins over DT_WORDBREAK. Line breaks are removed, not turned into blanks:
  // "a\r\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    QString line = text;
    line.remove('\r');
    line.remove('\n');
    add(line);
    return lines;
  }
  QString normalized = text;
  // The pair has to go first; otherwise its "\r" would become a second line break.
  normalized.replace("\r\n", "\n");
  normalized.replace('\r', '\n');
  for (const QString& paragraph : normalized.split('\n')) {
    // An empty paragraph still adds a line, so blank lines keep their height.
    if (!(format & DT_WORDBREAK) || paragraph.isEmpty()) {
      add(paragraph);
      continue;
    }
    // Breaks where Unicode allows one: between words, and between Japanese
    // characters, as DrawText on a Japanese system does.
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(std::max(1, width));
      // WordWrap does not split a word wider than the box, so a piece can exceed width. Blanks at
      // the break are cut off so that they do not shift centred or right-aligned lines.
      QString piece = paragraph.mid(line.textStart(), line.textLength());
      while (piece.endsWith(' ')) piece.chop(1);
      add(piece);
    }
    layout.endLayout();
  }
  return lines;
}

}  // namespace

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
  DcState& dc = *state_;
  if (text == nullptr || rect == nullptr) return 0;
  // A negative count means text runs to its terminating zero.
  QString shown = host::ToQString(text, count < 0 ? -1 : count);
  if (!(format & DT_NOPREFIX)) shown = StripPrefixes(shown);
  if (format & DT_EXPANDTABS) shown.replace('\t', "        ");
  const QFont& font = dc.font->font;
  QFontMetrics metrics(font);
  int line_height = metrics.ascent() + metrics.descent();
  QRect box = FromLtrb(rect->left, rect->top, rect->right, rect->bottom);
  std::vector<TextLine> lines = LayOutText(shown, font, box.width(), format);
  int total = line_height * static_cast<int>(lines.size());
  // Measuring returns before the surface is needed, so it works on a context without one.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    // With word wrapping the right edge only ever moves out, for a word wider than the box: width
    // 50 and widest 60 give 60, while widest 40 leaves 50. Without wrapping it is set to the text
    // width, even when that is narrower.
    if ((format & DT_SINGLELINE) || !(format & DT_WORDBREAK) || widest > box.width()) rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = box.top();
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = box.top() + (box.height() - line_height) / 2;
    else if (format & DT_BOTTOM) y = box.bottom() + 1 - line_height;
  }
  if (dc.surface == nullptr) return total;
  QPainter& painter = dc.Painter();
  QRect clip = dc.clip;
  // The box is logical and the clip is in client pixels, so the box is shifted by the origin
  // first.
  if (!(format & DT_NOCLIP)) clip &= box.translated(dc.origin);
  painter.setClipRect(clip);
  painter.setFont(font);
  painter.setPen(host::ToQColor(dc.text_color));
  for (const TextLine& line : lines) {
    int x = box.left();
    if (format & DT_CENTER) x = box.left() + (box.width() - line.width) / 2;
    else if (format & DT_RIGHT) x = box.right() + 1 - line.width;
    QPoint at = QPoint(x, y) + dc.origin;
    // The opaque background covers just the line's own width and height, not the whole box.
    if (dc.bk_mode == OPAQUE) painter.fillRect(QRect(at, QSize(line.width, line_height)), host::ToQColor(dc.bk_color));
    // QPainter places text by its baseline, hence the ascent added to the top of the line.
    painter.drawText(at + QPoint(0, metrics.ascent()), line.text);
    dc.Touch(QRect(at, QSize(line.width, line_height)) & clip);
    y += line_height;
  }
  // The painter is kept for later calls, which would otherwise stay confined to this text's box.
  painter.setClipRect(dc.clip);
  // For a vertically placed line the result runs from the top of the box to the bottom of the
  // text: a 16-pixel line centred in a box of 40 starts at 12 and returns 28.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - box.top() : total;
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
  // The size hardly matters, as the text is aligned to the top left and not clipped to the box.
  RECT r{x, y, x + 30000, y + 30000};
  DrawText(text, count, &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  return TRUE;
}

CSize CDC::GetTextExtent(const char* text, int count) const {
  QFontMetrics metrics(state_->font->font);
  // Measures the text as one run with each "&" counted, so a caption with a mnemonic comes out
  // wider than DrawText shows it.
  QString shown = host::ToQString(text, count);
  return CSize(metrics.horizontalAdvance(shown), metrics.ascent() + metrics.descent());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  QFontMetrics metrics(state_->font->font);
  tm->tmAscent = metrics.ascent();
  tm->tmDescent = metrics.descent();
  tm->tmHeight = metrics.ascent() + metrics.descent();
  // The part of the cell height beyond the character height, never below 0.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - state_->font->font.pixelSize());
  tm->tmExternalLeading = metrics.leading();
  tm->tmAveCharWidth = metrics.averageCharWidth();
  tm->tmMaxCharWidth = metrics.maxWidth();
  return TRUE;
}

// --- window device contexts ---

namespace {

void OpenOnWindow(DcState& dc, CWnd* wnd) {
  WndState* state = host::State(wnd);
  // The context then stays without a surface and IsValid gives FALSE.
  if (state == nullptr || state->surface == nullptr) return;
  dc.wnd = wnd;
  dc.surface = state->surface;
  dc.clip = SurfaceRect(*dc.surface);
  // A font set on the window replaces the system font chosen by the CDC constructor.
  if (state->font != nullptr && state->font->data() != nullptr) {
    dc.font = state->font->data();
    dc.font_object = state->font;
  }
}

}  // namespace

CClientDC::CClientDC(CWnd* wnd) { OpenOnWindow(*state_, wnd); }

CClientDC::~CClientDC() { state_->Flush(); }

CPaintDC::CPaintDC(CWnd* wnd) {
  OpenOnWindow(*state_, wnd);
  WndState* state = host::State(wnd);
  if (state == nullptr || state_->surface == nullptr) return;
  // BeginPaint: takes the invalid area, erases it if asked, and clips to it.
  QRect area = state->invalid.boundingRect() & SurfaceRect(*state_->surface);
  bool erase = state->erase_pending;
  // Cleared before WM_ERASEBKGND is sent, so that anything a handler invalidates meanwhile stays
  // pending for a later paint.
  state->invalid = QRegion();
  state->erase_pending = false;
  m_ps.rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  m_ps.fErase = erase ? TRUE : FALSE;
  // Set before the erase message, so the background is painted only within this area. It is the
  // bounding box of the invalid region, so two separate parts also bring in the space between
  // them.
  state_->clip = area;
  if (erase && !area.isEmpty()) {
    // The handler receives the context as a CDC pointer in wparam. A nonzero answer means the
    // background is done and clears fErase; zero leaves it TRUE for the painting code to see.
    m_ps.fErase = host::Dispatch(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0, nullptr)
                      ? FALSE
                      : TRUE;
  }
}

CPaintDC::~CPaintDC() { state_->Flush(); }

}  // namespace win
