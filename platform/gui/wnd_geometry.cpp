// Window geometry: showing, placing, sizing and stacking windows, their
// rectangles and coordinate conversions, and the desktop's metrics.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/gui/host_widget.h"
#include "platform/gui/wnd.h"

namespace win {

// The four sentinels are told apart by address in SetWindowPos, never by content, so a copy of one
// loses its meaning.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

// The desktop window: only its rectangles are used.
CWnd& Desktop() {
  // Built on the first call and kept. GetWindowRect and GetClientRect compare their own address
  // with it before they look for a widget.
  static CWnd desktop;
  return desktop;
}

// Top-level windows go through the layer's own stacking order, which keeps the
// topmost ones above the others.
void Raise(QWidget* widget) {
  // QWidget::raise is enough for a child, which is only stacked among its siblings.
  if (widget->isWindow())
    host::RaiseTopLevel(widget);
  else
    widget->raise();
}

QRect ScreenRect() {
  // Qt knows its screens only once the application object exists, so this comes before
  // primaryScreen().
  host::EnsureApplication();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

QRect host::OuterFrame(const QWidget* outer) {
  if (!outer->isWindow()) return QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
  const auto* host_widget = dynamic_cast<const HostWidget*>(outer);
  WndState* state = host_widget != nullptr ? State(host_widget->wnd()) : nullptr;
  const QRect frame = outer->frameGeometry(), client = outer->geometry();
  if (FrameKnown(outer)) {
    if (state != nullptr) {
      state->seen_frame = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                   frame.right() - client.right(), frame.bottom() - client.bottom());
      state->frame_seen = true;
    }
    return frame;
  }
  // As GetWindowRect on Windows: the frame is part of the window, told or not.
  if (state != nullptr && state->frame_seen && !outer->windowFlags().testFlag(Qt::FramelessWindowHint))
    return client.marginsAdded(state->seen_frame);
  // Before a window manager has framed the window Qt may tell a 1 × 1 frame: a
  // window is never smaller than its client area.
  return frame.contains(client) ? frame : client;
}

BOOL CWnd::ShowWindow(int cmd) {
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  bool was_visible = !outer->isHidden();
  bool show = cmd != SW_HIDE && cmd != SW_MINIMIZE;
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
    outer->showMinimized();
    return was_visible;
  }
  QPointer<QWidget> alive = outer;
  if (show != was_visible) host::Dispatch(this, WM_SHOWWINDOW, show ? TRUE : FALSE, 0, nullptr);
  if (alive.isNull() || state_ == nullptr) return was_visible;
  if (!show) {
    // Windows leaves the focus on a control that is hidden, so the dialog's keys go
    // on acting as before (Enter on the default button, not on the next control
    // Qt would hand the focus to): the window holds it until the control is back.
    QWidget* focus = QApplication::focusWidget();
    const bool had_focus = !outer->isWindow() && focus != nullptr && (focus == outer || outer->isAncestorOf(focus));
    outer->hide();
    if (had_focus && !alive.isNull()) {
      QWidget* window = outer->window();
      if (WndState* top = host::State(host::FromWidget(window))) {
        top->hidden_focus = outer;
        window->setFocus(Qt::OtherFocusReason);
      }
    }
    return was_visible;
  }
  if (outer->isWindow() && !state_->shown_once) {
    state_->shown_once = true;
    // The first time on the screen at the size asked for: the window system may
    // have told the hidden window the size it was made with meanwhile (Qt's
    // 100 x 30, from before the window was sized), which showed a sliver.
    if (state_->requested_outer.isValid()) {
      const QSize client = state_->requested_size_is_client ? state_->requested_outer
                                                            : state_->requested_outer - state_->frame_margins;
      if (client.width() > 0 && client.height() > 0 && outer->size() != client) outer->resize(client);
    }
  }
  if (outer->isWindow() && !was_visible) state_->drawn_since_shown = false;
  bool activate = outer->isWindow() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
  outer->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (cmd == SW_SHOWMAXIMIZED) outer->showMaximized();
  else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) outer->showNormal();
  else outer->show();
  if (!outer->isWindow()) {
    QWidget* window = outer->window();
    WndState* top = host::State(host::FromWidget(window));
    if (top != nullptr && top->hidden_focus == outer) {
      top->hidden_focus = nullptr;
      if (QApplication::focusWidget() == window) outer->setFocus(Qt::OtherFocusReason);
    }
  }
  // A window mapped again comes up above everything on X, activated or not.
  if (activate || (outer->isWindow() && !was_visible)) Raise(outer);
  if (activate) outer->activateWindow();
  return was_visible;
}

// The steps run in a fixed order: topmost state, rectangle, hiding or showing, stacking,
// activation, repaint. For a top-level window x, y, cx and cy describe the frame in screen
// coordinates, for a child its place in the parent.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  WndState* state = state_.get();
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  QPointer<QWidget> alive = outer;
  bool top_level = outer->isWindow();
  if (!(flags & SWP_NOZORDER) && top_level) {
    // Only the two topmost sentinels change the state; any other value keeps what the window had.
    bool topmost = after == &wndTopMost ? true : after == &wndNoTopMost ? false : state->topmost;
    if (topmost != state->topmost) {
      state->topmost = topmost;
      // Read before the flag changes, because afterwards the window is hidden and would not be
      // shown again.
      bool visible = outer->isVisible();
      outer->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);  // hides the window
      if (visible) {
        outer->setAttribute(Qt::WA_ShowWithoutActivating, true);
        outer->show();
      }
    }
  }
  if (!(flags & SWP_NOSIZE) || !(flags & SWP_NOMOVE)) {
    QRect frame = host::OuterFrame(outer);
    // What the frame adds to the client: a frame of 408 x 327 around a client of 400 x 300 gives 8
    // x 27. For a child it is 0 x 0.
    QSize margins = frame.size() - outer->size();
    int width = frame.width(), height = frame.height();
    if (!(flags & SWP_NOSIZE)) {
      width = std::max(0, cx);
      height = std::max(0, cy);
      if (top_level) {
        // DefWindowProc asks the window for its limits before every sizing.
        // A maximized window covers the work area of its screen with its sizing
        // border, Windows' 4 pixels, outside it on every side.
        constexpr int kBorder = 4;
        // These are defaults that the handler may overwrite through the pointer. A work area of
        // 1920 x 1040 at (0, 0) gives a maximized size of 1928 x 1048 at (-4, -4). Only the two
        // track sizes are read back below.
        MINMAXINFO info{};
        QRect available = outer->screen() != nullptr ? outer->screen()->availableGeometry() : ScreenRect();
        QRect whole = outer->screen() != nullptr ? outer->screen()->virtualGeometry() : ScreenRect();
        info.ptMaxSize = {available.width() + 2 * kBorder, available.height() + 2 * kBorder};
        info.ptMaxPosition = {available.left() - kBorder, available.top() - kBorder};
        info.ptMinTrackSize = {112 + margins.width(), 27 + margins.height()};
        info.ptMaxTrackSize = {whole.width() + 2 * kBorder, whole.height() + 2 * kBorder};
        host::Dispatch(this, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), nullptr);
        // The handler may have destroyed the window, and state would then dangle.
        if (alive.isNull() || state_ == nullptr) return FALSE;
        // std::clamp needs an upper limit no lower than the lower one, so the minimum wins a
        // conflict: with a minimum of 300 and a maximum of 200, the width becomes 300.
        width = std::clamp<int>(width, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        height =
            std::clamp<int>(height, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
      }
    }
    // An unmoved child keeps its parent-relative corner, since OuterFrame gave its corner in
    // screen coordinates.
    QPoint pos = (flags & SWP_NOMOVE) ? (top_level ? frame.topLeft() : outer->pos()) : QPoint(x, y);
    // Qt sizes the client without its frame: 500 x 400 with margins of 8 x 27 becomes 492 x 373.
    QSize size(std::max(0, width - margins.width()), std::max(0, height - margins.height()));
    // One change, as on Windows: WM_MOVE and WM_SIZE go out once the window has its
    // final rectangle, never a new corner with the old size.
    state->placing = true;
    if (top_level) {
      if (!(flags & SWP_NOSIZE)) {
        // The remembered size includes the frame, hence the false below; the margins are kept with
        // it.
        state->requested_outer = QSize(width, height);
        state->requested_size_is_client = false;
        state->frame_margins = margins;
      }
      // Until the window manager tells the frame, the client goes where the frame
      // was asked to, and the window moves once the frame is known.
      const bool frame_known = host::FrameKnown(outer);
      // INT_MIN in both coordinates stands for no pending place. One is recorded only while the
      // frame is unknown and the window is going to have one.
      if (!(flags & SWP_NOMOVE)) {
        // A place asked for before and not reached yet gives way to this one.
        state->requested_frame_pos = QPoint(INT_MIN, INT_MIN);
        state->frame_place_tries = 0;
        if (!frame_known && !outer->windowFlags().testFlag(Qt::FramelessWindowHint)) state->requested_frame_pos = pos;
      }
      // setGeometry places the client, not the frame. With the frame at (100, 100) and the client
      // at (104, 123), a request for (200, 50) puts the client at (204, 73).
      const QPoint frame_offset = outer->geometry().topLeft() - frame.topLeft();
      // One request to the window system for both.
      outer->setGeometry(QRect((flags & SWP_NOMOVE) ? outer->geometry().topLeft() : pos + frame_offset,
                               (flags & SWP_NOSIZE) ? outer->size() : size));
      host::KeepOwnGeometry(outer, state);
    } else {
      outer->setGeometry(QRect(pos, size));
    }
    if (alive.isNull() || state_ == nullptr) return TRUE;
    // Lowered only after setGeometry has returned, so LayoutParts and SyncGeometry work on a
    // settled rectangle.
    state_->placing = false;
    if (auto* host_widget = dynamic_cast<HostWidget*>(outer)) host_widget->LayoutParts();
    // Each call from here on may end in the program's handlers, so the state is checked before and
    // after.
    if (state_ != nullptr) host::SyncGeometry(state_.get());
    if (alive.isNull() || state_ == nullptr) return TRUE;
  }
  if (flags & SWP_HIDEWINDOW) outer->hide();
  if (flags & SWP_SHOWWINDOW) {
    const bool was_hidden = outer->isHidden();
    outer->setAttribute(Qt::WA_ShowWithoutActivating, (flags & SWP_NOACTIVATE) != 0);
    outer->show();
    // With SWP_NOZORDER the stacking step below is skipped, so a newly mapped window is raised
    // here.
    if (top_level && was_hidden && (flags & SWP_NOZORDER)) Raise(outer);
  }
  if (!(flags & SWP_NOZORDER)) {
    if (after != &wndBottom) Raise(outer);
    else if (top_level) host::LowerTopLevel(outer);
    else outer->lower();
  }
  if (top_level && !(flags & SWP_NOACTIVATE) && outer->isVisible()) outer->activateWindow();
  // A call that neither moves nor sizes the window leaves its content valid.
  if (!(flags & SWP_NOREDRAW) && !((flags & SWP_NOSIZE) && (flags & SWP_NOMOVE))) Invalidate(TRUE);
  return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null window argument irrelevant.
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* outer = host::OuterWidget(this);
  return outer != nullptr && outer->isVisible();
}

BOOL CWnd::IsIconic() const {
  QWidget* outer = host::OuterWidget(this);
  return outer != nullptr && outer->isMinimized();
}

BOOL CWnd::IsZoomed() const {
  QWidget* outer = host::OuterWidget(this);
  return outer != nullptr && outer->isMaximized();
}

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, so the edges are computed from the size: left 10 and width 100 give 110, not 109.
// Without a widget all four are 0.
void CWnd::GetWindowRect(RECT* rect) const {
  QRect r;
  if (this == &Desktop()) r = ScreenRect();
  else if (QWidget* outer = host::OuterWidget(this)) r = host::OuterFrame(outer);
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
  QSize size;
  if (this == &Desktop()) size = ScreenRect().size();
  else if (QWidget* client = host::ClientWidget(this)) size = client->size();
  *rect = RECT{0, 0, size.width(), size.height()};
}

void CWnd::ClientToScreen(POINT* point) const {
  // Without a client widget the point stays as it was.
  if (QWidget* client = host::ClientWidget(this)) {
    QPoint p = client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
  }
}

void CWnd::ClientToScreen(RECT* rect) const {
  // Both corners go through the same conversion, so the rectangle keeps its size.
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ClientToScreen(&a);
  ClientToScreen(&b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(POINT* point) const {
  if (QWidget* client = host::ClientWidget(this)) {
    QPoint p = client->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
  }
}

void CWnd::ScreenToClient(RECT* rect) const {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ScreenToClient(&a);
  ScreenToClient(&b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::BringWindowToTop() {
  if (QWidget* outer = host::OuterWidget(this)) {
    Raise(outer);
    // A hidden window is raised but not activated.
    if (outer->isWindow() && outer->isVisible()) outer->activateWindow();
  }
}

CWnd* GetDesktopWindow() { return &Desktop(); }

int CaptionClientWidth(const CWnd* wnd) {
  // The title bar's font is the window manager's; the application's stands in
  // for it. The window menu's icon, the boxes a window manager draws whether the
  // window asks for them or not (openbox: minimize, maximize, close) and the
  // margins between them take about eight lines' height.
  constexpr int kButtonsInLines = 8;
  const QFontMetrics metrics(QApplication::font());
  const QString caption = wnd != nullptr ? host::ToQString(wnd->GetWindowText()) : QString();
  return metrics.horizontalAdvance(caption) + kButtonsInLines * metrics.height();
}

int GetSystemMetrics(int index) {
  QRect screen = ScreenRect();
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  // Computed in a local first, so out may be the same rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10,
  // which is empty.
  if (r.right <= r.left || r.bottom <= r.top) {
    *out = RECT{};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

}  // namespace win
