// The window core: creating and destroying windows, the window tree, text,
// fonts, focus, capture and timers.
#include "platform/gui/wnd.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/gui/host_widget.h"

namespace win {

namespace {

// The one window that holds the mouse capture, or null. It is a bare pointer, so DestroyWindow
// clears it and TransferWindow redirects it before the old CWnd stops being a window.
CWnd* capture_window = nullptr;

Qt::WindowFlags TopLevelFlags(DWORD style, DWORD ex_style) {
  Qt::WindowFlags flags = (ex_style & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared: a style with
  // WS_BORDER alone is still frameless.
  if ((style & WS_CAPTION) != WS_CAPTION) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint switches off Qt's default title bar buttons, so a box appears just where
    // its style bit asks for it.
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

// Puts the new window in the old one's place in the list, so the order GetDlgItem searches and
// DestroyWindow follows stays the same.
void ReplaceChild(CWnd* parent, CWnd* from, CWnd* to) {
  if (WndState* state = host::State(parent)) std::replace(state->children.begin(), state->children.end(), from, to);
}

}  // namespace

// --- host functions ---

WndState* host::State(const CWnd* wnd) { return wnd != nullptr ? wnd->state() : nullptr; }

// Null for a null window, for one not created, and also when Qt has already deleted the widget
// while the state still exists.
QWidget* host::OuterWidget(const CWnd* wnd) {
  WndState* state = State(wnd);
  return state != nullptr ? state->outer.data() : nullptr;
}

QWidget* host::ClientWidget(const CWnd* wnd) {
  WndState* state = State(wnd);
  return state != nullptr ? state->client.data() : nullptr;
}

// The CWnd's address is kept on the widget as an integer property. A widget without the property,
// or one whose property DestroyWindow has cleared, gives null.
CWnd* host::FromWidget(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  QVariant value = widget->property("mivuWnd");
  return value.isValid() ? reinterpret_cast<CWnd*>(value.value<quintptr>()) : nullptr;
}


// Makes a CWnd of a Qt widget that already exists. One widget serves as both outer and client, and
// no WM_CREATE is sent, so created is set at once. DestroyWindow later disposes of the widget as
// it does for any other window.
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
  // isVisibleTo asks whether the widget would show if its parent did, so a control in a dialog
  // that is still hidden gets WS_VISIBLE.
  state->style = WS_CHILD | (widget->isVisibleTo(widget->parentWidget()) ? WS_VISIBLE : 0);
  state->sent_size = widget->size();
  state->sent_pos = widget->pos();
  state->created = true;
  widget->setProperty("mivuWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
  widget->installEventFilter(host::ControlEventFilter());
  slot = std::move(state);
  if (WndState* parent_state = State(parent)) parent_state->children.push_back(wnd);
}

// Hands a living window to another CWnd without messages or new widgets. The state object itself
// moves, so its timers, text and children come along and its address stays valid. Nothing happens
// if from has no window or to already has one.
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
  // Children hold a plain pointer to their parent and would go on pointing at from.
  for (CWnd* child : state->children) {
    if (WndState* child_state = State(child)) child_state->parent = to;
  }
  if (capture_window == from) capture_window = to;
  host::ForgetWindow(from);
}

// --- CWnd ---

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // The derived part is gone by now, so the PostNcDestroy reached from here is CWnd's empty one,
  // and a class that deletes itself there is not deleted twice.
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
  // The style is read from cs, not from the argument, because PreCreateWindow may have changed it.
  // A vertical scroll bar needs a client widget apart from the outer one, to leave room for the
  // bar.
  return host::CreateFromStruct(this, cs, (cs.style & WS_VSCROLL) != 0, nullptr);
}

// Builds the widgets and state, places the window, lets prepare add to it, and then sends
// WM_CREATE. The state is in its slot and the window in its parent's list before that message, so
// OnCreate can already use the window and create children.
BOOL host::CreateFromStruct(CWnd* wnd, CREATESTRUCT& cs, bool split, const std::function<void(WndState*)>& prepare) {
  auto& slot = HostAccess::Slot(wnd);
  if (slot != nullptr) return FALSE;
  EnsureApplication();
  bool child = (cs.style & WS_CHILD) != 0;
  // A child sits inside the parent's client widget; a top-level window is owned by the parent's
  // outer widget, or by none.
  QWidget* parent_widget = child ? ClientWidget(cs.hwndParent) : OuterWidget(cs.hwndParent);
  if (child && parent_widget == nullptr) return FALSE;
  // As on Windows, a window owned by a topmost window is topmost too: it stays
  // above its owner instead of opening behind it.
  if (const WndState* owner = child ? nullptr : State(cs.hwndParent); owner != nullptr && owner->topmost)
    cs.dwExStyle |= WS_EX_TOPMOST;
  Qt::WindowFlags flags = child ? Qt::Widget : TopLevelFlags(cs.style, cs.dwExStyle);

  auto state = std::make_unique<WndState>();
  WndState* s = state.get();
  s->wnd = wnd;
  s->parent = cs.hwndParent;
  s->id = static_cast<int>(cs.id);
  // The window stays hidden through WM_CREATE, whatever the caller asked; cs.style still has the
  // bit for the ShowWindow at the end.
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
  // Owned top-level windows are listed here as well as children, so destroying the owner destroys
  // them too.
  if (WndState* parent_state = State(cs.hwndParent)) parent_state->children.push_back(wnd);

  // CW_USEDEFAULT is the lowest int, so it is tested before max would turn it into 0. Other
  // negative sizes become 0.
  int width = cs.cx == CW_USEDEFAULT ? 640 : std::max(0, cs.cx);
  int height = cs.cy == CW_USEDEFAULT ? 480 : std::max(0, cs.cy);
  QSize margins(0, 0);
  if (!child) {
    // The rectangle is the outer one, frame included, as far as the host knows the
    // frame before the window is shown.
    outer->winId();
    margins = host::OuterFrame(outer).size() - outer->size();
  }
  // For a top-level window x alone decides: with CW_USEDEFAULT there the host chooses the place
  // and y is ignored. A child goes to 0 instead.
  if (child || cs.x != CW_USEDEFAULT) outer->move(cs.x == CW_USEDEFAULT ? 0 : cs.x, cs.y == CW_USEDEFAULT ? 0 : cs.y);
  // Qt sizes a window without its frame. If 400 by 300 is asked and the frame adds 6 and 28, the
  // widget gets 394 by 272.
  outer->resize(std::max(0, width - margins.width()), std::max(0, height - margins.height()));
  if (!child) {
    KeepOwnGeometry(outer, s);
    s->requested_outer = QSize(width, height);
    s->frame_margins = margins;
    if (cs.x != CW_USEDEFAULT && !host::FrameKnown(outer)) s->requested_frame_pos = QPoint(cs.x, cs.y);
  }
  if (prepare) prepare(s);
  outer->LayoutParts();
  if (!split) SyncGeometry(s);

  QPointer<QWidget> alive = outer;
  if (Dispatch(wnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), nullptr) == -1) {
    // The handler may have destroyed the window itself before returning -1, so both the widget and
    // the state are checked first.
    if (!alive.isNull() && wnd->state() != nullptr) wnd->DestroyWindow();
    return FALSE;
  }
  if (wnd->state() == nullptr) return FALSE;
  // Fetched again from wnd instead of through s, which is stale if the handler destroyed the
  // window.
  wnd->state()->created = true;
  SyncGeometry(wnd->state());
  wnd->Invalidate(TRUE);
  if (cs.style & WS_VISIBLE) wnd->ShowWindow(SW_SHOW);
  return TRUE;
}

// Tears down from the outside in: WM_DESTROY while the widgets still exist, then children, timers,
// the parent's list, the widgets and the state. The destroying flag makes a second call from
// within a handler return FALSE.
BOOL CWnd::DestroyWindow() {
  WndState* state = state_.get();
  if (state == nullptr || state->destroying) return FALSE;
  state->destroying = true;
  // Must come while the state exists, since ReleaseCapture finds the widget to release through it.
  if (capture_window == this) ReleaseCapture();
  host::ForgetWindow(this);
  if (!state->outer.isNull()) host::Dispatch(this, WM_DESTROY, 0, 0, nullptr);
  // A child's WM_DESTROY may destroy, or delete, its siblings: only a child still
  // listed is alive.
  std::vector<CWnd*> children = state->children;
  // The loop runs over a copy because each child takes itself out of the real list as it goes.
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
  // The widgets outlive this call until deleteLater takes effect, so they are cut off from the
  // CWnd now and later events cannot reach it.
  for (QWidget* widget : {state->outer.data(), state->client.data()}) {
    if (widget == nullptr) continue;
    if (auto* host_widget = dynamic_cast<HostWidget*>(widget)) host_widget->Rebind(nullptr);
    else {
      widget->removeEventFilter(host::ControlEventFilter());
      widget->setProperty("mivuWnd", QVariant());
    }
  }
  if (!outer.isNull()) {
    outer->hide();
    // Later, not now: this may run inside one of the widget's own events.
    outer->deleteLater();
  }
  state_.reset();
  // PostNcDestroy may delete this object, so no member is touched after it; what follows just
  // compares the address.
  PostNcDestroy();
  CWinApp* app = AfxGetApp();
  // Losing the main window ends the program's message loop.
  if (app != nullptr && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  return TRUE;
}

void CWnd::SetWindowText(const char* text) {
  WndState* state = state_.get();
  if (state == nullptr) return;
  state->text = text != nullptr ? text : "";
  QString shown = host::ToQString(state->text);
  // A control with its own setter shows the text through it, and a top-level window shows it as
  // its title. For any other window the text is just stored.
  if (state->apply_text) state->apply_text(shown);
  else if (!state->outer.isNull() && state->outer->isWindow()) state->outer->setWindowTitle(shown);
}

std::string CWnd::GetWindowText() const {
  WndState* state = state_.get();
  if (state == nullptr) return {};
  // A control that can be read is asked for its present text, which may differ from what
  // SetWindowText last stored.
  if (state->read_text) return host::FromQString(state->read_text());
  return state->text;
}

int CWnd::GetWindowText(char* buffer, int max_count) const {
  if (buffer == nullptr || max_count <= 0) return 0;
  std::string text = GetWindowText();
  // max_count includes the closing zero: a text of 10 bytes with max_count 5 copies 4 bytes, puts
  // the zero at index 4 and returns 4.
  int n = std::min<int>(static_cast<int>(text.size()), max_count - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

int CWnd::GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  QWidget* client = host::ClientWidget(this);
  if (client == nullptr) return old;
  QWidget* window = client->window();
  // Qt holds back keyboard focus for a widget in an inactive window until that window is
  // activated. A hidden window is not activated here.
  if (window->isVisible() && !window->isActiveWindow()) window->activateWindow();
  client->setFocus(Qt::OtherFocusReason);
  return old;
}

CWnd* CWnd::GetFocus() {
  // The focus may be on an inner part of a control that has no CWnd of its own, so the search
  // climbs to the nearest widget that has one.
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (CWnd* wnd = host::FromWidget(w)) return wnd;
  }
  return nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  // WA_ForceDisabled marks a widget disabled by itself, whereas isEnabled would also be false
  // under a disabled parent. IsWindowEnabled uses the same test.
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
    // Qt lets only a visible widget grab the mouse; a hidden window is still recorded as the
    // capture window.
    if (client->isVisible()) client->grabMouse();
  }
  return old;
}

CWnd* CWnd::GetCapture() { return capture_window; }

BOOL ReleaseCapture() {
  // With no capture window ClientWidget gives null and the call is harmless.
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
  // An unknown id gets a null entry here and then a new QTimer; a known one keeps its timer and
  // connection, and start below restarts it with the new period.
  QTimer*& timer = state->timers[id];
  if (timer == nullptr) {
    timer = new QTimer(state->outer);
    // Through the widget, not this: the window may be handed to another CWnd (TransferWindow).
    QObject::connect(timer, &QTimer::timeout, timer, [owner = QPointer<QWidget>(state->outer), id] {
      // After DestroyWindow the widget leads to no CWnd, so a late timeout is dropped.
      if (CWnd* wnd = host::FromWidget(owner.data())) host::Dispatch(wnd, WM_TIMER, id, 0, nullptr);
    });
  }
  // QTimer takes a signed int, so a period such as 0xFFFFFFFF is cut to 0x7FFFFFFF instead of
  // turning negative.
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
  state->hurried_timers.erase(id);  // a pass already posted finds the timer gone and does nothing
  return TRUE;
}

BOOL CWnd::HurryTimer(UINT_PTR id) {
  WndState* state = state_.get();
  if (state == nullptr || !state->timers.contains(id)) return FALSE;
  // insert reports true just for the first ask, so three calls before the pass post one message.
  // The lparam tells it from a normal tick, which carries 0.
  if (state->hurried_timers.insert(id).second) PostMessage(WM_TIMER, id, host::kHurriedTimerPass);
  return TRUE;
}

CWnd* CWnd::GetParent() const { return state_ != nullptr ? state_->parent : nullptr; }

// Climbs only while the window is a WS_CHILD, so an owned popup returns itself, not its owner.
CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (w->state_ != nullptr && (w->state_->style & WS_CHILD) && w->state_->parent != nullptr) w = w->state_->parent;
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (state_ == nullptr) return nullptr;
  // With duplicate ids the child listed first wins, which is the one created or attached earlier.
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
  // Just the pointer is kept, for GetFont to return, so the CFont must outlive its use here. The
  // widget gets a QFont of its own.
  state->font = font;
  if (!state->outer.isNull()) {
    state->outer->setFont(host::ToQFont(font));
    if (redraw) state->outer->update();
  }
}

CFont* CWnd::GetFont() const { return state_ != nullptr ? state_->font : nullptr; }

}  // namespace win
