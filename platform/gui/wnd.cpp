#include "platform/gui/wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/gui/host_widget.h"

namespace win {

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

// The message being dispatched, innermost last, for Default().
struct MessageContext {
  CWnd* wnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool default_requested;
};
std::vector<MessageContext*> message_stack;

CWnd* capture_window = nullptr;

// A control's events pass through the program's handlers first.
class ControlFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    CWnd* wnd = host::FromWidget(widget);
    if (wnd == nullptr || host::OuterWidget(wnd) != widget) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return host::HandleKey(wnd, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress, false);
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return host::HandleMouse(wnd, static_cast<QMouseEvent*>(event), widget);
      case QEvent::FocusIn: return host::HandleFocus(wnd, true);
      case QEvent::FocusOut: return host::HandleFocus(wnd, false);
      case QEvent::Resize:
      case QEvent::Move: host::SyncGeometry(host::State(wnd)); return false;
      default:
        if (event->type() == PostedMessageEvent::EventType()) {
          auto* posted = static_cast<PostedMessageEvent*>(event);
          host::Dispatch(wnd, posted->message, posted->wparam, posted->lparam, nullptr);
          return true;
        }
        return false;
    }
  }
};

ControlFilter* TheControlFilter() {
  static auto* filter = new ControlFilter;
  return filter;
}

Qt::WindowFlags TopLevelFlags(DWORD style, DWORD ex_style) {
  Qt::WindowFlags flags = (ex_style & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  if ((style & WS_CAPTION) != WS_CAPTION) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (ex_style & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void RemoveChild(CWnd* parent, CWnd* child) {
  if (WndState* state = host::State(parent)) {
    auto& list = state->children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
  }
}

void ReplaceChild(CWnd* parent, CWnd* from, CWnd* to) {
  if (WndState* state = host::State(parent)) std::replace(state->children.begin(), state->children.end(), from, to);
}

QRect OuterFrame(const QWidget* outer) {
  if (outer->isWindow()) return outer->frameGeometry();
  return QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
}

// The desktop window: only its rectangles are used.
CWnd& Desktop() {
  static CWnd desktop;
  return desktop;
}

// Top-level windows go through the layer's own stacking order, which keeps the
// topmost ones above the others.
void Raise(QWidget* widget) {
  if (widget->isWindow())
    host::RaiseTopLevel(widget);
  else
    widget->raise();
}

QRect ScreenRect() {
  host::EnsureApplication();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// --- host functions ---

WndState* host::State(const CWnd* wnd) { return wnd != nullptr ? wnd->state() : nullptr; }

QWidget* host::OuterWidget(const CWnd* wnd) {
  WndState* state = State(wnd);
  return state != nullptr ? state->outer.data() : nullptr;
}

QWidget* host::ClientWidget(const CWnd* wnd) {
  WndState* state = State(wnd);
  return state != nullptr ? state->client.data() : nullptr;
}

CWnd* host::FromWidget(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  QVariant value = widget->property("mivuWnd");
  return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}

LRESULT host::Dispatch(CWnd* wnd, UINT message, WPARAM wparam, LPARAM lparam, bool* default_requested) {
  MessageContext context{wnd, message, wparam, lparam, false};
  message_stack.push_back(&context);
  LRESULT result = wnd->WindowProc(message, wparam, lparam);
  message_stack.pop_back();
  if (default_requested != nullptr) *default_requested = context.default_requested;
  return result;
}

void host::AttachControl(CWnd* wnd, QWidget* widget, CWnd* parent, int id) {
  auto& slot = HostAccess::Slot(wnd);
  if (slot != nullptr || widget == nullptr) return;
  auto state = std::make_unique<WndState>();
  state->wnd = wnd;
  state->kind = WindowKind::kControl;
  state->outer = widget;
  state->client = widget;
  state->parent = parent;
  state->id = id;
  state->style = WS_CHILD | (widget->isVisibleTo(widget->parentWidget()) ? WS_VISIBLE : 0);
  state->sent_size = widget->size();
  state->sent_pos = widget->pos();
  state->created = true;
  widget->setProperty("mivuWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
  widget->installEventFilter(TheControlFilter());
  slot = std::move(state);
  if (WndState* parent_state = State(parent)) parent_state->children.push_back(wnd);
}

void host::TransferWindow(CWnd* from, CWnd* to) {
  auto& source = HostAccess::Slot(from);
  auto& target = HostAccess::Slot(to);
  if (source == nullptr || target != nullptr) return;
  target = std::move(source);
  WndState* state = target.get();
  state->wnd = to;
  for (QWidget* widget : {state->outer.data(), state->client.data()}) {
    if (widget == nullptr) continue;
    if (auto* host_widget = dynamic_cast<HostWidget*>(widget)) host_widget->Rebind(to);
    else widget->setProperty("mivuWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(to)));
  }
  ReplaceChild(state->parent, from, to);
  for (CWnd* child : state->children) {
    if (WndState* child_state = State(child)) child_state->parent = to;
  }
  if (capture_window == from) capture_window = to;
  host::ForgetWindow(from);
}

// --- CWnd ---

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (state_ != nullptr) CWnd::DestroyWindow();
}

HWND CWnd::GetSafeHwnd() const {
  return state_ != nullptr && !state_->outer.isNull() ? const_cast<CWnd*>(this) : nullptr;
}

BOOL CWnd::Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD ex_style) {
  if (state_ != nullptr) return FALSE;
  host::EnsureApplication();
  CREATESTRUCT cs;
  cs.hwndParent = parent;
  cs.id = id;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = style;
  cs.dwExStyle = ex_style;
  cs.lpszName = window_name != nullptr ? window_name : "";
  if (!PreCreateWindow(cs)) return FALSE;
  return host::CreateFromStruct(this, cs, (cs.style & WS_VSCROLL) != 0, nullptr);
}

BOOL host::CreateFromStruct(CWnd* wnd, CREATESTRUCT& cs, bool split, const std::function<void(WndState*)>& prepare) {
  auto& slot = HostAccess::Slot(wnd);
  if (slot != nullptr) return FALSE;
  EnsureApplication();
  bool child = (cs.style & WS_CHILD) != 0;
  QWidget* parent_widget = child ? ClientWidget(cs.hwndParent) : OuterWidget(cs.hwndParent);
  if (child && parent_widget == nullptr) return FALSE;
  Qt::WindowFlags flags = child ? Qt::Widget : TopLevelFlags(cs.style, cs.dwExStyle);

  auto state = std::make_unique<WndState>();
  WndState* s = state.get();
  s->wnd = wnd;
  s->parent = cs.hwndParent;
  s->id = static_cast<int>(cs.id);
  s->style = cs.style & ~WS_VISIBLE;
  s->ex_style = cs.dwExStyle;
  s->topmost = (cs.dwExStyle & WS_EX_TOPMOST) != 0;
  s->text = cs.lpszName;
  auto* outer = new HostWidget(wnd, parent_widget, flags, true, !split);
  s->outer = outer;
  s->client = split ? new HostWidget(wnd, outer, Qt::Widget, false, true) : outer;
  if (cs.style & WS_VSCROLL) {
    auto* bar = new QScrollBar(Qt::Vertical, outer);
    bar->hide();
    s->vscroll = bar;
  }
  if (!child) outer->setWindowTitle(ToQString(s->text));
  if (cs.style & WS_DISABLED) outer->setEnabled(false);
  slot = std::move(state);
  if (WndState* parent_state = State(cs.hwndParent)) parent_state->children.push_back(wnd);

  int width = cs.cx == CW_USEDEFAULT ? 640 : std::max(0, cs.cx);
  int height = cs.cy == CW_USEDEFAULT ? 480 : std::max(0, cs.cy);
  QSize margins(0, 0);
  if (!child) {
    // The rectangle is the outer one, frame included, as far as the host knows the
    // frame before the window is shown.
    outer->winId();
    margins = OuterFrame(outer).size() - outer->size();
  }
  if (child || cs.x != CW_USEDEFAULT) outer->move(cs.x == CW_USEDEFAULT ? 0 : cs.x, cs.y == CW_USEDEFAULT ? 0 : cs.y);
  outer->resize(std::max(0, width - margins.width()), std::max(0, height - margins.height()));
  if (!child) {
    s->requested_outer = QSize(width, height);
    s->frame_margins = margins;
  }
  if (prepare) prepare(s);
  outer->LayoutParts();
  if (!split) SyncGeometry(s);

  QPointer<QWidget> alive = outer;
  if (Dispatch(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), nullptr) == -1) {
    if (!alive.isNull() && wnd->state() != nullptr) wnd->DestroyWindow();
    return FALSE;
  }
  if (wnd->state() == nullptr) return FALSE;
  wnd->state()->created = true;
  SyncGeometry(wnd->state());
  wnd->Invalidate(TRUE);
  if (cs.style & WS_VISIBLE) wnd->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  WndState* state = state_.get();
  if (state == nullptr || state->destroying) return FALSE;
  state->destroying = true;
  if (capture_window == this) ReleaseCapture();
  host::ForgetWindow(this);
  if (!state->outer.isNull()) host::Dispatch(this, WM_DESTROY, 0, 0, nullptr);
  // A child's WM_DESTROY may destroy, or delete, its siblings: only a child still
  // listed is alive.
  std::vector<CWnd*> children = state->children;
  for (CWnd* child : children) {
    if (std::find(state->children.begin(), state->children.end(), child) != state->children.end())
      child->DestroyWindow();
  }
  for (auto& [id, timer] : state->timers) {
    timer->stop();
    timer->deleteLater();
  }
  state->timers.clear();
  RemoveChild(state->parent, this);
  QPointer<QWidget> outer = state->outer;
  for (QWidget* widget : {state->outer.data(), state->client.data()}) {
    if (widget == nullptr) continue;
    if (auto* host_widget = dynamic_cast<HostWidget*>(widget)) host_widget->Rebind(nullptr);
    else {
      widget->removeEventFilter(TheControlFilter());
      widget->setProperty("mivuWnd", QVariant());
    }
  }
  if (!outer.isNull()) {
    outer->hide();
    // Later, not now: this may run inside one of the widget's own events.
    outer->deleteLater();
  }
  state_.reset();
  PostNcDestroy();
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  return TRUE;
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
    outer->hide();
    return was_visible;
  }
  bool activate = outer->isWindow() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
  outer->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (cmd == SW_SHOWMAXIMIZED) outer->showMaximized();
  else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) outer->showNormal();
  else outer->show();
  // A window mapped again comes up above everything on X, activated or not.
  if (activate || (outer->isWindow() && !was_visible)) Raise(outer);
  if (activate) outer->activateWindow();
  return was_visible;
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  WndState* state = state_.get();
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  QPointer<QWidget> alive = outer;
  bool top_level = outer->isWindow();
  if (!(flags & SWP_NOZORDER) && top_level) {
    bool topmost = after == &wndTopMost ? true : after == &wndNoTopMost ? false : state->topmost;
    if (topmost != state->topmost) {
      state->topmost = topmost;
      bool visible = outer->isVisible();
      outer->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);  // hides the window
      if (visible) {
        outer->setAttribute(Qt::WA_ShowWithoutActivating, true);
        outer->show();
      }
    }
  }
  if (!(flags & SWP_NOSIZE) || !(flags & SWP_NOMOVE)) {
    QRect frame = OuterFrame(outer);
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
        MINMAXINFO info{};
        QRect available = outer->screen() != nullptr ? outer->screen()->availableGeometry() : ScreenRect();
        QRect whole = outer->screen() != nullptr ? outer->screen()->virtualGeometry() : ScreenRect();
        info.ptMaxSize = {available.width() + 2 * kBorder, available.height() + 2 * kBorder};
        info.ptMaxPosition = {available.left() - kBorder, available.top() - kBorder};
        info.ptMinTrackSize = {112 + margins.width(), 27 + margins.height()};
        info.ptMaxTrackSize = {whole.width() + 2 * kBorder, whole.height() + 2 * kBorder};
        host::Dispatch(this, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), nullptr);
        if (alive.isNull() || state_ == nullptr) return FALSE;
        width = std::clamp<int>(width, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        height =
            std::clamp<int>(height, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
      }
    }
    QPoint pos = (flags & SWP_NOMOVE) ? (top_level ? frame.topLeft() : outer->pos()) : QPoint(x, y);
    QSize size(std::max(0, width - margins.width()), std::max(0, height - margins.height()));
    if (top_level) {
      if (!(flags & SWP_NOMOVE)) outer->move(pos);
      if (!(flags & SWP_NOSIZE)) {
        state->requested_outer = QSize(width, height);
        state->frame_margins = margins;
        outer->resize(size);
      }
    } else {
      outer->setGeometry(QRect(pos, size));
    }
    if (auto* host_widget = dynamic_cast<HostWidget*>(outer); host_widget != nullptr && state_ != nullptr)
      host_widget->LayoutParts();
    if (state_ != nullptr) host::SyncGeometry(state_.get());
    if (alive.isNull() || state_ == nullptr) return TRUE;
  }
  if (flags & SWP_HIDEWINDOW) outer->hide();
  if (flags & SWP_SHOWWINDOW) {
    const bool was_hidden = outer->isHidden();
    outer->setAttribute(Qt::WA_ShowWithoutActivating, (flags & SWP_NOACTIVATE) != 0);
    outer->show();
    if (top_level && was_hidden && (flags & SWP_NOZORDER)) Raise(outer);
  }
  if (!(flags & SWP_NOZORDER)) {
    if (after != &wndBottom) Raise(outer);
    else if (top_level) host::LowerTopLevel(outer);
    else outer->lower();
  }
  if (top_level && !(flags & SWP_NOACTIVATE) && outer->isVisible()) outer->activateWindow();
  if (!(flags & SWP_NOREDRAW) && !((flags & SWP_NOSIZE) && (flags & SWP_NOMOVE))) Invalidate(TRUE);
  return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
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

void CWnd::GetWindowRect(RECT* rect) const {
  QRect r;
  if (this == &Desktop()) r = ScreenRect();
  else if (QWidget* outer = host::OuterWidget(this)) r = OuterFrame(outer);
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
  QSize size;
  if (this == &Desktop()) size = ScreenRect().size();
  else if (QWidget* client = host::ClientWidget(this)) size = client->size();
  *rect = RECT{0, 0, size.width(), size.height()};
}

void CWnd::ClientToScreen(POINT* point) const {
  if (QWidget* client = host::ClientWidget(this)) {
    QPoint p = client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
  }
}

void CWnd::ClientToScreen(RECT* rect) const {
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
    if (outer->isWindow() && outer->isVisible()) outer->activateWindow();
  }
}

void CWnd::SetWindowText(const char* text) {
  WndState* state = state_.get();
  if (state == nullptr) return;
  state->text = text != nullptr ? text : "";
  QString shown = host::ToQString(state->text);
  if (state->apply_text) state->apply_text(shown);
  else if (!state->outer.isNull() && state->outer->isWindow()) state->outer->setWindowTitle(shown);
}

std::string CWnd::GetWindowText() const {
  WndState* state = state_.get();
  if (state == nullptr) return {};
  if (state->read_text) return host::FromQString(state->read_text());
  return state->text;
}

int CWnd::GetWindowText(char* buffer, int max_count) const {
  if (buffer == nullptr || max_count <= 0) return 0;
  std::string text = GetWindowText();
  int n = std::min<int>(static_cast<int>(text.size()), max_count - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  WndState* state = state_.get();
  if (state == nullptr || state->client.isNull() || state->kind != WindowKind::kSurface) {
    if (QWidget* widget = host::OuterWidget(this)) widget->update();
    return;
  }
  QRect all(QPoint(0, 0), state->client->size());
  QRect area = rect != nullptr ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & all
                               : all;
  if (area.isEmpty()) return;
  state->invalid |= area;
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
    state->invalid -= QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  }
}

void CWnd::UpdateWindow() { host::PaintNow(state_.get()); }

void CWnd::ScrollWindow(int dx, int dy) {
  WndState* state = state_.get();
  if (state == nullptr || state->surface == nullptr || (dx == 0 && dy == 0)) return;
  QImage& surface = *state->surface;
  QRect all = surface.rect();
  QRect moved = all.translated(dx, dy) & all;
  if (!moved.isEmpty()) {
    QImage copy = surface.copy(moved.translated(-dx, -dy));
    QPainter painter(&surface);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(moved.topLeft(), copy);
  }
  // The pending invalid area moves with the content; what scrolled in is invalid.
  state->invalid.translate(dx, dy);
  state->invalid &= all;
  state->invalid |= QRegion(all) - QRegion(moved);
  state->erase_pending = true;
  host::SurfaceChanged(this, all);
  host::PostPaint(state);
}

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  QWidget* client = host::ClientWidget(this);
  if (client == nullptr) return old;
  QWidget* window = client->window();
  if (window->isVisible() && !window->isActiveWindow()) window->activateWindow();
  client->setFocus(Qt::OtherFocusReason);
  return old;
}

CWnd* CWnd::GetFocus() {
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (CWnd* wnd = host::FromWidget(w)) return wnd;
  }
  return nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  BOOL was_disabled = outer->testAttribute(Qt::WA_ForceDisabled);
  outer->setEnabled(enable != FALSE);
  return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* outer = host::OuterWidget(this);
  return outer != nullptr && !outer->testAttribute(Qt::WA_ForceDisabled);
}

CWnd* CWnd::SetCapture() {
  CWnd* old = capture_window;
  if (QWidget* client = host::ClientWidget(this)) {
    capture_window = this;
    if (client->isVisible()) client->grabMouse();
  }
  return old;
}

CWnd* CWnd::GetCapture() { return capture_window; }

BOOL ReleaseCapture() {
  if (QWidget* client = host::ClientWidget(capture_window)) client->releaseMouse();
  capture_window = nullptr;
  return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept) {
  WndState* state = state_.get();
  if (state == nullptr) return;
  state->accept_files = accept != FALSE;
  if (!state->client.isNull()) state->client->setAcceptDrops(state->accept_files);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, void*) {
  WndState* state = state_.get();
  if (state == nullptr || state->outer.isNull()) return 0;
  QTimer*& timer = state->timers[id];
  if (timer == nullptr) {
    timer = new QTimer(state->outer);
    // Through the widget, not this: the window may be handed to another CWnd (TransferWindow).
    QObject::connect(timer, &QTimer::timeout, timer, [owner = QPointer<QWidget>(state->outer), id] {
      if (CWnd* wnd = host::FromWidget(owner.data())) host::Dispatch(wnd, WM_TIMER, id, 0, nullptr);
    });
  }
  timer->start(static_cast<int>(std::min<UINT>(elapse_ms, 0x7FFFFFFF)));
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  WndState* state = state_.get();
  if (state == nullptr) return FALSE;
  auto it = state->timers.find(id);
  if (it == state->timers.end()) return FALSE;
  it->second->stop();
  it->second->deleteLater();  // may be inside its own timeout
  state->timers.erase(it);
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (state_ == nullptr) return 0;
  return host::Dispatch(this, message, wparam, lparam, nullptr);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  QCoreApplication::postEvent(outer, new PostedMessageEvent(message, wparam, lparam));
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
  auto key_repeat = static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
  auto key_flags = static_cast<UINT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
  auto flags = static_cast<UINT>(wparam);
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lparam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wparam));
    case WM_SIZE: OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lparam)), HIWORD(static_cast<std::uintptr_t>(lparam))); return 0;
    case WM_MOVE: OnMove(point.x, point.y); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wparam), static_cast<UINT>(lparam)); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lparam)); return 0;
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<CWnd*>(wparam)); return 0;
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<CWnd*>(wparam)); return 0;
    case WM_KEYDOWN: OnKeyDown(flags, key_repeat, key_flags); return 0;
    case WM_KEYUP: OnKeyUp(flags, key_repeat, key_flags); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(flags, key_repeat, key_flags); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(flags, key_repeat, key_flags); return 0;
    case WM_CHAR: OnChar(flags, key_repeat, key_flags); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wparam), static_cast<short>(HIWORD(wparam)), point);
    case WM_TIMER: OnTimer(wparam); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<CWnd*>(lparam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<CWnd*>(lparam)); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wparam)); return 0;
    case WM_COMMAND: return OnCommand(wparam, lparam) ? 0 : Default();
    default: return Default();
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::Default() {
  if (message_stack.empty()) return 0;
  MessageContext* context = message_stack.back();
  if (context->wnd == this) context->default_requested = true;
  return DefWindowProc(context->message, context->wparam, context->lparam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<CDC*>(wparam);
      WndState* state = state_.get();
      if (dc == nullptr || state == nullptr) return 0;
      CRect box;
      dc->GetClipBox(&box);
      CBrush brush(state->background);
      dc->FillRect(&box, &brush);
      return 1;
    }
    case WM_PAINT: {
      CPaintDC dc(this);  // validates
      return 0;
    }
    case WM_CLOSE: DestroyWindow(); return 0;
    default: return 0;
  }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  UINT id = LOWORD(wparam);
  int code = HIWORD(wparam);
  if (lparam == 0) {
    // A menu item or accelerator: a command its update handler disabled is dropped.
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
    if (!state.enabled()) return TRUE;
    code = CN_COMMAND;
  }
  return OnCmdMsg(id, code, nullptr);
}

CWnd* CWnd::GetParent() const { return state_ != nullptr ? state_->parent : nullptr; }

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (w->state_ != nullptr && (w->state_->style & WS_CHILD) && w->state_->parent != nullptr) w = w->state_->parent;
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (state_ == nullptr) return nullptr;
  for (CWnd* child : state_->children) {
    if (child->state_ != nullptr && child->state_->id == id) return child;
  }
  return nullptr;
}

int CWnd::GetDlgCtrlID() const { return state_ != nullptr ? state_->id : 0; }

void CWnd::SetDlgCtrlID(int id) {
  if (state_ != nullptr) state_->id = id;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  WndState* state = state_.get();
  if (state == nullptr) return;
  state->font = font;
  if (!state->outer.isNull()) {
    state->outer->setFont(host::ToQFont(font));
    if (redraw) state->outer->update();
  }
}

CFont* CWnd::GetFont() const { return state_ != nullptr ? state_->font : nullptr; }

CWnd* GetDesktopWindow() { return &Desktop(); }

int GetSystemMetrics(int index) {
  QRect screen = ScreenRect();
  switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
  }
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.right <= r.left || r.bottom <= r.top) {
    *out = RECT{};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

}  // namespace win
