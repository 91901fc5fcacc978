#pragma once
// The host (Qt) side of the window layer, for platform/gui/*.cpp only: program
// code never includes this header.
//
// Every created CWnd owns a WndState. Its `outer` widget is the window itself
// (top-level or child); its `client` widget is the client area (the same widget
// unless the window has non-client parts such as a menu bar or a scroll bar).
// Child windows' widgets are children of their parent's client widget.
//
// Two kinds of windows:
//  - Surface windows (CWnd::Create, frames, views, dialogs, owner-drawn statics):
//    the client widget shows a persistent QImage that CDCs draw into; WM_PAINT and
//    WM_ERASEBKGND are dispatched from invalidation; keys, mouse, focus, show,
//    move, size and close become messages.
//  - Control windows (a Qt control such as QListWidget attached with
//    AttachControl): the control paints itself; its keys, mouse and focus events
//    go through WindowProc first, and Qt's own handling runs only when the handler
//    reached CWnd's default (Default()), as Windows' control procedure would.
//
// How the dialogs layer builds a dialog: CWnd::Create (a top-level surface
// window from the template's styles), then controls created as Qt widgets on
// ClientWidget(dialog), each bound to a CWnd with AttachControl(control_wnd,
// widget, dialog, id). Notifications go to the parent with
// parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control_wnd)).
// A Part member bound to a control later takes the window over with TransferWindow.
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/gui/dc.h"
#include "platform/gui/wnd.h"

class QTimer;

namespace win {

enum class WindowKind { kSurface, kControl };

struct WndState {
  CWnd* wnd = nullptr;
  WindowKind kind = WindowKind::kSurface;
  QPointer<QWidget> outer;
  QPointer<QWidget> client;
  CWnd* parent = nullptr;
  std::vector<CWnd*> children;
  int id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  // The client surface. Shared so that a device context still open while the
  // window is resized keeps drawing into the old (discarded) picture safely.
  std::shared_ptr<QImage> surface;
  QRegion invalid;           // client pixels waiting for WM_PAINT
  bool erase_pending = false;
  bool paint_posted = false;
  std::map<UINT_PTR, QTimer*> timers;  // owned by the outer widget
  std::set<UINT_PTR> hurried_timers;   // an early pass is posted and not yet handled
  CFont* font = nullptr;
  COLORREF background = 0x00FFFFFF;  // erased with this (dialogs: the face colour)
  bool accept_files = false;
  bool destroying = false;
  bool topmost = false;
  bool created = false;  // WM_CREATE done: WM_SIZE and WM_MOVE may follow
  bool placing = false;  // SetWindowPos under way: WM_SIZE and WM_MOVE wait for its end
  std::string text;  // caption or control text, code page 932
  // Shows a new text in the widget (controls set this; top-level windows show it as the title).
  std::function<void(const QString&)> apply_text;
  // Reads the text the user may have changed (edit controls); unset: the stored text.
  std::function<QString()> read_text;
  QPointer<QWidget> menu_bar;      // frames: above the client area
  QPointer<QScrollBar> vscroll;    // WS_VSCROLL: right of the client area
  // Top-level windows: the outer size the program asked for, and the frame it was
  // converted with. A window manager tells the frame only once the window is on
  // the screen; then the window is sized again so that the outer size holds.
  QSize requested_outer{-1, -1};
  QSize frame_margins{0, 0};
  // The frame the window manager last drew around this window, on each side. Qt
  // forgets it when the window is hidden and may not hear of it again when the
  // window is shown, though the window manager frames it as before.
  QMargins seen_frame;
  bool frame_seen = false;
  // A dialog asks for its template's client size instead: the frame goes around it.
  bool requested_size_is_client = false;
  // Top-level windows placed before their frame was known: the outer corner asked
  // for, where the window goes once the window manager tells its frame.
  QPoint requested_frame_pos{INT_MIN, INT_MIN};
  // How often the place was asked for since: a window manager busy mapping the
  // window may still put it where its hints said, so it is asked again.
  int frame_place_tries = 0;
  bool drawn_since_shown = false;  // painted on the screen since it was last shown
  bool shown_once = false;  // top-level windows: shown on the screen at least once  // painted on the screen since it was last placed
  // Top-level windows without a frame: the rectangle the program gave them. No
  // user can move or size such a window, so a change a window manager makes when
  // it maps one is undone (a few times at most, not fought for ever).
  QRect own_geometry;
  int own_geometry_restores = 0;
  // Top-level windows: the control that had the focus when it was hidden; it takes
  // the focus back when it is shown again, as it never lost it on Windows.
  QPointer<QWidget> hidden_focus;
  QSize sent_size{-1, -1};         // the client size of the last WM_SIZE
  QPoint sent_pos{INT_MIN, INT_MIN};  // the position of the last WM_MOVE
};

// Gives the window layer's code access to CWnd's state.
struct HostAccess {
  static std::unique_ptr<WndState>& Slot(CWnd* wnd) { return wnd->state_; }
};

namespace host {

// The QApplication, created on first use (tests and the program alike).
void EnsureApplication(int argc = 0, char** argv = nullptr);

QWidget* OuterWidget(const CWnd* wnd);   // null while the window does not exist
QWidget* ClientWidget(const CWnd* wnd);  // where child windows and controls go
CWnd* FromWidget(const QWidget* widget);  // the CWnd a widget is the window of, or null

// Binds a Qt control to wnd as a child of parent with the control id.
void AttachControl(CWnd* wnd, QWidget* widget, CWnd* parent, int id);
// Moves the window of `from` to `to` (subclassing); `from` no longer has a window.
void TransferWindow(CWnd* from, CWnd* to);

// The stacking order of the top-level windows (stacking.cpp): a raised or shown
// window goes to the top of its band, normal or topmost, and the topmost windows
// stay above every normal one.
void RaiseTopLevel(QWidget* outer);
void LowerTopLevel(QWidget* outer);
// A normal window was activated, perhaps raised by the window manager.
void TopLevelActivated(QWidget* outer);
// The shown top-level windows as the layer stacks them, bottom first.
std::vector<CWnd*> StackingOrder();

// The lparam of the WM_TIMER that HurryTimer posts (a tick's lparam is 0).
constexpr LPARAM kHurriedTimerPass = 0x48555259;

// Sends a message and tells whether the handler asked for the default handling.
LRESULT Dispatch(CWnd* wnd, UINT message, WPARAM wparam, LPARAM lparam, bool* default_requested);

// Schedules the blit of the surface to the screen.
void SurfaceChanged(CWnd* wnd, const QRect& area);

// Text and colours at the host boundary.
QString ToQString(const char* cp932, int length = -1);
QString ToQString(const std::string& cp932);
std::string FromQString(const QString& text);  // lossy
QColor ToQColor(COLORREF color);
// The Qt font of a CFont (the application font for null or an uncreated font).
QFont ToQFont(const CFont* font);
QFont ToQFont(const LOGFONT& font);
// "ＭＳ Ｐゴシック" → IPAPGothic, "ＭＳ ゴシック" → IPAGothic; other faces as they are.
QString HostFontFamily(const char* face_cp932);

}  // namespace host
}  // namespace win
