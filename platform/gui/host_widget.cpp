#include "platform/gui/host_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <array>

#include "platform/drives.h"
#include "platform/gui/app.h"
#include "platform/gui/dropfiles.h"
#include "platform/gui/input.h"
#include "platform/gui/qt_dc_internal.h"

namespace win {

struct DropData {
  std::vector<std::string> paths;  // program paths
};

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  if (drop == nullptr) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (buffer == nullptr || size == 0) return static_cast<UINT>(path.size());
  std::size_t n = std::min<std::size_t>(path.size(), size - 1);
  path.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

// The handle lives on the stack of the delivery and ends with it.
void DragFinish(HDROP) {}

QEvent::Type PostedMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type PaintRequestEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

namespace {

// The keyboard state as the program's messages showed it (synthetic events in
// tests included): Shift, Ctrl and Alt.
std::array<bool, 256> key_down{};

}  // namespace

void host::NoteModifiers(Qt::KeyboardModifiers modifiers) {
  key_down[VK_SHIFT] = modifiers.testFlag(Qt::ShiftModifier);
  key_down[VK_CONTROL] = modifiers.testFlag(Qt::ControlModifier);
  key_down[VK_MENU] = modifiers.testFlag(Qt::AltModifier);
}

short GetKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return 0;
  return key_down[static_cast<std::size_t>(virtual_key)] ? static_cast<short>(0x8000) : 0;
}

UINT host::VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // Keypad digits are VK_NUMPAD0 … 9 on Windows.
    return modifiers.testFlag(Qt::KeypadModifier) ? static_cast<UINT>(0x60 + (key - Qt::Key_0))
                                                   : static_cast<UINT>('0' + (key - Qt::Key_0));
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Keys of the Japanese input method: on Windows the input method takes them
    // and the window sees VK_PROCESSKEY.
    case Qt::Key_Kanji:
    case Qt::Key_Muhenkan:
    case Qt::Key_Henkan:
    case Qt::Key_Romaji:
    case Qt::Key_Hiragana:
    case Qt::Key_Katakana:
    case Qt::Key_Hiragana_Katakana:
    case Qt::Key_Zenkaku:
    case Qt::Key_Hankaku:
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Eisu_toggle:
    case Qt::Key_Eisu_Shift: return VK_PROCESSKEY;
    default: return 0;
  }
}

namespace {

bool StillWindowOf(const QPointer<QWidget>& widget, CWnd* wnd) {
  return !widget.isNull() && host::FromWidget(widget.data()) == wnd;
}

// Keyboard messages pass the PreTranslateMessage chain first: the window, its
// parents and owners, and last the main window (its accelerators serve the
// program's other top-level windows too).
bool PreTranslate(CWnd* wnd, MSG* msg) {
  CWnd* main = AfxGetMainWnd();
  bool main_seen = false;
  for (CWnd* w = wnd; w != nullptr; w = w->GetParent()) {
    if (w == main) main_seen = true;
    if (w->PreTranslateMessage(msg)) return true;
  }
  return !main_seen && main != nullptr && main->IsWindow() && main->PreTranslateMessage(msg);
}

}  // namespace

bool host::HandleKey(CWnd* wnd, QKeyEvent* event, bool press, bool generate_chars) {
  // A held key repeats its WM_KEYDOWN and is released once, as on Windows; X11's
  // auto-repeat releases in between are not key-ups.
  if (!press && event->isAutoRepeat()) return generate_chars;
  NoteModifiers(event->modifiers());
  UINT vk = VirtualKeyOf(event->key(), event->modifiers());
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) key_down[vk] = press;
  if (vk == 0) return false;
  bool alt = key_down[VK_MENU] || vk == VK_MENU;
  UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  auto flags = static_cast<std::uint32_t>(1 | ((event->nativeScanCode() & 0xFF) << 16));
  if (alt) flags |= 1u << 29;
  if (!press) flags |= 3u << 30;  // previous state down, transition up
  else if (event->isAutoRepeat()) flags |= 1u << 30;
  auto lparam = static_cast<LPARAM>(flags);
  QPointer<QWidget> widget = OuterWidget(wnd);
  MSG msg{wnd, message, vk, lparam};
  if (PreTranslate(wnd, &msg)) return true;
  if (!StillWindowOf(widget, wnd)) return true;
  bool default_requested = false;
  Dispatch(wnd, message, vk, lparam, &default_requested);
  if (press && generate_chars && !alt && StillWindowOf(widget, wnd)) {
    // TranslateMessage: the character as code page 932 bytes, a double-byte
    // character as its lead byte and then its trail byte.
    for (unsigned char c : FromQString(event->text())) {
      if (!StillWindowOf(widget, wnd)) break;
      Dispatch(wnd, WM_CHAR, c, lparam, nullptr);
    }
  }
  return !default_requested;
}

bool host::HandleMouse(CWnd* wnd, QMouseEvent* event, QWidget*) {
  NoteModifiers(event->modifiers());
  UINT mk = 0;
  if (event->buttons().testFlag(Qt::LeftButton)) mk |= MK_LBUTTON;
  if (event->buttons().testFlag(Qt::RightButton)) mk |= MK_RBUTTON;
  if (event->buttons().testFlag(Qt::MiddleButton)) mk |= MK_MBUTTON;
  if (key_down[VK_SHIFT]) mk |= MK_SHIFT;
  if (key_down[VK_CONTROL]) mk |= MK_CONTROL;
  bool left = event->button() == Qt::LeftButton;
  bool right = event->button() == Qt::RightButton;
  UINT message = 0;
  switch (event->type()) {
    case QEvent::MouseButtonPress: message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0; break;
    case QEvent::MouseButtonRelease: message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0; break;
    case QEvent::MouseButtonDblClick: message = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : 0; break;
    case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
    default: break;
  }
  if (message == 0) return false;
  QPoint p = event->position().toPoint();
  bool default_requested = false;
  Dispatch(wnd, message, mk, MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y())),
           &default_requested);
  return !default_requested;
}

namespace {
CWnd* focus_window = nullptr;  // the window of the last WM_SETFOCUS
}

void host::ForgetWindow(CWnd* wnd) {
  if (focus_window == wnd) focus_window = nullptr;
}

bool host::HandleFocus(CWnd* wnd, bool in) {
  if (in) {
    CWnd* old = focus_window;
    focus_window = wnd;
    Dispatch(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old == wnd ? nullptr : old), 0, nullptr);
  } else {
    if (focus_window == wnd) focus_window = nullptr;
    Dispatch(wnd, WM_KILLFOCUS, 0, 0, nullptr);
  }
  return false;
}

bool host::DeliverDrop(CWnd* wnd, const std::vector<std::string>& host_paths) {
  DropData drop;
  for (const std::string& host_path : host_paths) {
    if (auto program_path = ToProgramPath(host_path)) drop.paths.push_back(*program_path);
  }
  if (drop.paths.empty()) return false;
  Dispatch(wnd, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0, nullptr);
  return true;
}

// --- geometry and painting ---

void host::SyncGeometry(WndState* state) {
  if (state == nullptr || state->client.isNull()) return;
  CWnd* wnd = state->wnd;
  QWidget* client = state->client;
  QSize size = client->size();
  const qreal ratio = client->devicePixelRatioF();
  if (state->kind == WindowKind::kSurface &&
      (state->surface == nullptr || SurfaceRect(*state->surface).size() != size ||
       state->surface->devicePixelRatio() != ratio)) {
    // Keep what was drawn where it still fits, as the screen would; the rest is new.
    const QSize pixels = (QSizeF(size.expandedTo(QSize(1, 1))) * ratio).toSize();
    auto surface = std::make_shared<QImage>(pixels, QImage::Format_RGB32);
    surface->setDevicePixelRatio(ratio);
    surface->fill(ToQColor(state->background));
    if (state->surface != nullptr) {
      QPainter p(surface.get());
      p.drawImage(0, 0, *state->surface);
    }
    state->surface = std::move(surface);
    state->invalid = QRegion(QRect(QPoint(0, 0), size));
    state->erase_pending = true;
    PostPaint(state);
  }
  if (!state->created || state->placing) return;
  QPoint pos = (state->style & WS_CHILD) ? state->outer->pos() : client->mapToGlobal(QPoint(0, 0));
  if (size != state->sent_size) {
    state->sent_size = size;
    UINT type = state->outer->isMinimized() ? SIZE_MINIMIZED
                : state->outer->isMaximized() ? SIZE_MAXIMIZED
                                              : SIZE_RESTORED;
    QPointer<QWidget> alive = state->outer.data();
    Dispatch(wnd, WM_SIZE, type, MAKELPARAM(static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height())),
             nullptr);
    if (!StillWindowOf(alive, wnd)) return;
  }
  if (pos != state->sent_pos) {
    state->sent_pos = pos;
    Dispatch(wnd, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(pos.x()), static_cast<unsigned>(pos.y())), nullptr);
  }
}

void host::PostPaint(WndState* state) {
  if (state->paint_posted || state->client.isNull() || state->invalid.isEmpty()) return;
  state->paint_posted = true;
  QCoreApplication::postEvent(state->client, new PaintRequestEvent, Qt::LowEventPriority);
}

void host::PaintNow(WndState* state) {
  if (state == nullptr || state->invalid.isEmpty() || state->client.isNull()) return;
  if (!state->client->isVisible()) return;  // painted when shown
  CWnd* wnd = state->wnd;
  QPointer<QWidget> alive = state->outer.data();
  Dispatch(wnd, WM_PAINT, 0, 0, nullptr);
  // A handler that neither painted nor validated would get WM_PAINT forever on
  // Windows; here the area counts as painted.
  if (StillWindowOf(alive, wnd) && (state = State(wnd)) != nullptr) {
    state->invalid = QRegion();
    state->erase_pending = false;
  }
}

void host::SurfaceChanged(CWnd* wnd, const QRect& area) {
  WndState* state = State(wnd);
  if (state == nullptr || state->client.isNull() || area.isEmpty()) return;
  state->client->update(area);
}

QScrollBar* host::VerticalScrollBar(const CWnd* wnd) {
  WndState* state = State(wnd);
  return state != nullptr ? state->vscroll.data() : nullptr;
}

void host::SetMenuBar(CWnd* wnd, QWidget* menu_bar) {
  WndState* state = State(wnd);
  if (state == nullptr) return;
  state->menu_bar = menu_bar;
  if (auto* outer = dynamic_cast<HostWidget*>(state->outer.data())) outer->LayoutParts();
}

// --- the widget ---

HostWidget::HostWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags, bool outer, bool client)
    : QWidget(parent, flags), wnd_(wnd), outer_(outer), client_(client) {
  setProperty("mivuWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
  if (client) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
  }
}

void HostWidget::Rebind(CWnd* wnd) {
  wnd_ = wnd;
  setProperty("mivuWnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
}

void HostWidget::LayoutParts() {
  if (!outer_ || client_ || wnd_ == nullptr) return;
  WndState* state = host::State(wnd_);
  if (state == nullptr) return;
  QRect area = rect();
  if (!state->menu_bar.isNull()) {
    int h = state->menu_bar->sizeHint().height();
    state->menu_bar->setGeometry(0, 0, area.width(), h);
    area.setTop(h);
  }
  if (!state->vscroll.isNull() && state->vscroll->isVisibleTo(this)) {
    int w = state->vscroll->sizeHint().width();
    state->vscroll->setGeometry(area.right() - w + 1, area.top(), w, area.height());
    area.setRight(area.right() - w);
  }
  if (!state->client.isNull() && state->client != this) state->client->setGeometry(area);
  host::SyncGeometry(state);
}

bool HostWidget::event(QEvent* event) {
  if (wnd_ != nullptr) {
    if (event->type() == PostedMessageEvent::EventType()) {
      auto* posted = static_cast<PostedMessageEvent*>(event);
      host::Dispatch(wnd_, posted->message, posted->wparam, posted->lparam, nullptr);
      return true;
    }
    if (event->type() == PaintRequestEvent::EventType()) {
      if (WndState* state = host::State(wnd_)) {
        state->paint_posted = false;
        host::PaintNow(state);
      }
      return true;
    }
    if (event->type() == QEvent::WindowActivate && outer_ && isWindow()) host::TopLevelActivated(this);
    // Keys go to the program before Qt's focus chain can take Tab.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      host::HandleKey(wnd_, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress, true);
      return true;
    }
  }
  return QWidget::event(event);
}

void HostWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  WndState* state = wnd_ != nullptr ? host::State(wnd_) : nullptr;
  if (state != nullptr && isWindow()) state->drawn_since_shown = true;
  if (client_ && state != nullptr && state->surface != nullptr) {
    painter.drawImage(event->rect(), *state->surface, DevicePixels(*state->surface, event->rect()));
  } else {
    painter.fillRect(event->rect(), palette().window());
  }
}

namespace {

// The frame a window manager put around a top-level window became known or
// changed: place and size the window again, in one change, so that its outer
// rectangle is the one asked for. A window without a caption has no frame of its
// own: one that a window manager draws anyway (twm ignores the hint) must not eat
// its client area. Qt unmaps a window sized to nothing, which is how a zoom bar
// 16 pixels high vanished.
constexpr int kFramePlaceTries = 3;

void ApplyKnownFrame(HostWidget* outer, WndState* state) {
  if (state == nullptr || state->placing || !outer->isWindow()) return;
  if (outer->isMaximized() || outer->isMinimized() || outer->isFullScreen()) return;
  if (!host::FrameKnown(outer)) return;
  const QRect frame = outer->frameGeometry();
  // There, or moved away once the window has been drawn on the screen: later
  // places are the user's. (Qt tells no move when the window manager puts a
  // window where Qt already believes it is, so the first sign may be the user's
  // own move, which is not to be undone; a window manager that overrides the
  // place does so while it maps the window, before it is drawn.)
  if (frame.topLeft() == state->requested_frame_pos || (state->frame_place_tries > 0 && state->drawn_since_shown)) {
    state->requested_frame_pos = QPoint(INT_MIN, INT_MIN);
    state->frame_place_tries = 0;
  }
  const bool place = state->requested_frame_pos.x() != INT_MIN;
  const bool size = state->requested_outer.isValid();
  const QSize margins = frame.size() - outer->size();
  if (!place && (!size || margins == state->frame_margins)) return;
  state->frame_margins = margins;
  QRect target = outer->geometry();
  if (place) target.moveTopLeft(state->requested_frame_pos + (target.topLeft() - frame.topLeft()));
  if (size) {
    const QSize client = state->requested_size_is_client ? state->requested_outer : state->requested_outer - margins;
    if (client.width() > 0 && client.height() > 0) target.setSize(client);
  }
  // The size once: later sizes are the user's. The place is asked for until the
  // frame is there, a few times at most.
  if (place && ++state->frame_place_tries >= kFramePlaceTries) {
    state->requested_frame_pos = QPoint(INT_MIN, INT_MIN);
    state->frame_place_tries = 0;
  }
  state->requested_outer = QSize(-1, -1);
  state->requested_size_is_client = false;
  if (target == outer->geometry()) return;
  state->placing = true;
  outer->setGeometry(target);
  state->placing = false;
  outer->LayoutParts();
}

// A window manager that keeps changing a window without a frame is left its way
// after this many restores since the program last placed the window.
constexpr int kOwnGeometryRestores = 3;

// A window manager may map a window without a frame at a size and place of its
// own choosing (openbox at times uses the size the window had before the
// program sized it): the program's rectangle is put back, in one change.
void RestoreOwnGeometry(HostWidget* outer, WndState* state) {
  if (state == nullptr || state->placing || !outer->isWindow()) return;
  if (!outer->windowFlags().testFlag(Qt::FramelessWindowHint) || !state->own_geometry.isValid()) return;
  if (outer->isMaximized() || outer->isMinimized() || outer->isFullScreen()) return;
  if (outer->geometry() == state->own_geometry || state->own_geometry_restores >= kOwnGeometryRestores) return;
  ++state->own_geometry_restores;
  state->placing = true;
  outer->setGeometry(state->own_geometry);
  state->placing = false;
  outer->LayoutParts();
}

// How long a shown window waits for the window manager to tell its frame.
constexpr int kFrameWatchIntervalMs = 15;
constexpr int kFrameWatchTries = 200;

}  // namespace

void host::KeepOwnGeometry(const QWidget* outer, WndState* state) {
  if (state == nullptr || !outer->isWindow() || !outer->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  state->own_geometry = outer->geometry();
  state->own_geometry_restores = 0;
}

bool host::FrameKnown(const QWidget* outer) {
  if (outer->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  // Before the window manager has framed it, Qt may tell a frame of 1 × 1, or one
  // of the right size with no edge above the client: a frame has one.
  const QRect frame = outer->frameGeometry(), client = outer->geometry();
  return frame.contains(client) && frame.top() < client.top();
}

void HostWidget::WatchForFrame() {
  WndState* state = host::State(wnd_);
  if (state == nullptr || host::FrameKnown(this) || windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  if (state->requested_frame_pos.x() == INT_MIN && !state->requested_outer.isValid()) return;
  // Platforms without a window manager never draw a frame.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  frame_watch_left_ = kFrameWatchTries;
  if (frame_watch_.isNull()) {
    frame_watch_ = new QTimer(this);
    frame_watch_->setInterval(kFrameWatchIntervalMs);
    QObject::connect(frame_watch_, &QTimer::timeout, this, [this] {
      if (host::FrameKnown(this) || --frame_watch_left_ <= 0 || wnd_ == nullptr) {
        frame_watch_->stop();
        if (wnd_ != nullptr) ApplyKnownFrame(this, host::State(wnd_));
      }
    });
  }
  frame_watch_->start();
}

void HostWidget::resizeEvent(QResizeEvent*) {
  if (wnd_ == nullptr) return;
  if (outer_) ApplyKnownFrame(this, host::State(wnd_));
  if (outer_) RestoreOwnGeometry(this, host::State(wnd_));
  if (outer_ && !client_) LayoutParts();
  else host::SyncGeometry(host::State(wnd_));
}

void HostWidget::moveEvent(QMoveEvent*) {
  if (wnd_ == nullptr || !outer_) return;
  ApplyKnownFrame(this, host::State(wnd_));
  RestoreOwnGeometry(this, host::State(wnd_));
  host::SyncGeometry(host::State(wnd_));
}

void HostWidget::showEvent(QShowEvent*) {
  if (wnd_ != nullptr && outer_ && isWindow()) WatchForFrame();
  if (wnd_ == nullptr || !client_) return;
  // A window that becomes visible is painted afresh, as on Windows.
  if (WndState* state = host::State(wnd_)) {
    state->invalid = QRegion(rect());
    state->erase_pending = true;
    host::PostPaint(state);
  }
}

void HostWidget::closeEvent(QCloseEvent* event) {
  event->ignore();  // the program decides (WM_CLOSE: DestroyWindow, or hide)
  if (wnd_ != nullptr && outer_) host::Dispatch(wnd_, WM_CLOSE, 0, 0, nullptr);
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
  if (wnd_ != nullptr && client_) host::HandleMouse(wnd_, event, this);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (wnd_ != nullptr && client_) host::HandleMouse(wnd_, event, this);
}
void HostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (wnd_ != nullptr && client_) host::HandleMouse(wnd_, event, this);
}
void HostWidget::mouseMoveEvent(QMouseEvent* event) {
  if (wnd_ != nullptr && client_) host::HandleMouse(wnd_, event, this);
}

void HostWidget::wheelEvent(QWheelEvent* event) {
  if (wnd_ == nullptr) return;
  UINT mk = GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0;
  if (GetKeyState(VK_CONTROL) < 0) mk |= MK_CONTROL;
  QPoint global = event->globalPosition().toPoint();
  int delta = event->angleDelta().y();
  host::Dispatch(wnd_, WM_MOUSEWHEEL, MAKEWPARAM(mk, static_cast<unsigned>(static_cast<short>(delta))),
                 MAKELPARAM(static_cast<unsigned>(global.x()), static_cast<unsigned>(global.y())), nullptr);
}

void HostWidget::focusInEvent(QFocusEvent*) {
  if (wnd_ != nullptr) host::HandleFocus(wnd_, true);
}
void HostWidget::focusOutEvent(QFocusEvent*) {
  if (wnd_ != nullptr) host::HandleFocus(wnd_, false);
}

void HostWidget::dragEnterEvent(QDragEnterEvent* event) {
  WndState* state = wnd_ != nullptr ? host::State(wnd_) : nullptr;
  if (state != nullptr && state->accept_files && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void HostWidget::dragMoveEvent(QDragMoveEvent* event) {
  WndState* state = wnd_ != nullptr ? host::State(wnd_) : nullptr;
  if (state != nullptr && state->accept_files && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void HostWidget::dropEvent(QDropEvent* event) {
  WndState* state = wnd_ != nullptr ? host::State(wnd_) : nullptr;
  if (state == nullptr || !state->accept_files) return;
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // The path's exact bytes: a name that is not UTF-8 keeps them percent-encoded
    // in the URL, and toLocalFile() would turn them into U+FFFD.
    if (url.isLocalFile())
      paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  if (host::DeliverDrop(wnd_, paths)) event->acceptProposedAction();
}

}  // namespace win
