#pragma once
// The host side of device contexts and drawing objects, for platform/gui/*.cpp only.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

#include "platform/gui/dc.h"

namespace win {

struct GdiData {
  enum class Kind { kPen, kBrush, kFont } kind;
  COLORREF color = 0;
  bool null = false;  // the null pen or the null brush
  int width = 1;      // pens
  LOGFONT logfont{};  // fonts
  QFont font;         // fonts, resolved once
};

// A window's client surface holds the screen's pixels: on a high-density screen
// (a device pixel ratio above 1) more than its client pixels, so that text and
// pictures are drawn at the screen's density. Client pixels are logical; these
// give the surface's extent in them and a client rectangle in its own pixels.
inline QRect SurfaceRect(const QImage& surface) {
  return QRect(QPoint(0, 0), surface.deviceIndependentSize().toSize());
}
inline QRect DevicePixels(const QImage& surface, const QRect& client) {
  const qreal ratio = surface.devicePixelRatio();
  if (ratio == 1.0) return client;
  return QRectF(client.x() * ratio, client.y() * ratio, client.width() * ratio, client.height() * ratio)
      .toAlignedRect()
      .intersected(surface.rect());
}

struct DcState {
  CWnd* wnd = nullptr;
  std::shared_ptr<QImage> surface;  // null: drawing does nothing
  QRect clip;                       // client pixels, inside the surface
  QPoint origin;                    // viewport origin
  std::unique_ptr<QPainter> painter;  // opened on first use; closed before raw pixel access
  QRect touched;                      // client pixels drawn since the last flush

  std::shared_ptr<const GdiData> pen, brush, font;
  CPen* pen_object = nullptr;
  CBrush* brush_object = nullptr;
  CFont* font_object = nullptr;
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  QPoint position;  // MoveTo

  QPainter& Painter();
  void EndPainter() { painter.reset(); }
  // A rectangle in logical coordinates to client pixels, clipped; empty when nothing shows.
  QRect ToClient(const QRect& logical) const { return logical.translated(origin) & clip; }
  void Touch(const QRect& client_area) { touched |= client_area; }
  void Flush();  // shows what was drawn
};

// The stock objects, created on first use and alive until the program ends.
CPen* StockPen(int index);
CBrush* StockBrush(int index);
CFont* StockFont(int index);

}  // namespace win
