// Invalidation and scrolling of a window's client surface.
#include <QPainter>

#include "platform/gui/host_widget.h"
#include "platform/gui/qt_dc_internal.h"
#include "platform/gui/wnd.h"

namespace win {

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  WndState* state = state_.get();
  // Windows without a client surface of their own are redrawn whole by Qt; rect and erase play no
  // part.
  if (state == nullptr || state->client.isNull() || state->kind != WindowKind::kSurface) {
    if (QWidget* widget = host::OuterWidget(this)) widget->update();
    return;
  }
  QRect all(QPoint(0, 0), state->client->size());
  // RECT excludes its right and bottom edges, QRect's corners are inclusive: 10 to 20 becomes 10
  // to 19, still 10 wide.
  QRect area = rect != nullptr ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & all
                               : all;
  if (area.isEmpty()) return;
  state->invalid |= area;
  // Only ever set here: a later call without erase does not cancel an erase already due.
  if (erase) state->erase_pending = true;
  host::PostPaint(state);
}

void CWnd::ValidateRect(const RECT* rect) {
  WndState* state = state_.get();
  if (state == nullptr) return;
  if (rect == nullptr) {
    state->invalid = QRegion();
    state->erase_pending = false;
  } else {
    // A partial validation leaves a pending erase for the area that remains.
    state->invalid -= QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  }
}

void CWnd::UpdateWindow() { host::PaintNow(state_.get()); }

void CWnd::ScrollWindow(int dx, int dy) {
  WndState* state = state_.get();
  if (state == nullptr || state->surface == nullptr || (dx == 0 && dy == 0)) return;
  QImage& surface = *state->surface;
  QRect all = SurfaceRect(surface);
  QRect moved = all.translated(dx, dy) & all;
  if (!moved.isEmpty()) {
    // Copied out first, since source and target overlap in the same image.
    QImage copy = surface.copy(DevicePixels(surface, moved.translated(-dx, -dy)));
    copy.setDevicePixelRatio(surface.devicePixelRatio());
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(moved.topLeft(), copy);
  }
  // The pending invalid area moves with the content; what scrolled in is invalid.
  state->invalid.translate(dx, dy);
  state->invalid &= all;
  // Scrolling a surface 100 high by dy = -10 keeps rows 0 to 89 and invalidates 90 to 99.
  state->invalid |= QRegion(all) - QRegion(moved);
  state->erase_pending = true;
  host::SurfaceChanged(this, all);
  host::PostPaint(state);
}

}  // namespace win
