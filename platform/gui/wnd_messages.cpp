// Message dispatch: sending and posting messages, WindowProc's message cracking,
// the default handling (Default, DefWindowProc) and the controls' event routing.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

#include "platform/gui/dc.h"
#include "platform/gui/host_widget.h"
#include "platform/gui/wnd.h"

namespace win {

namespace {

// The message being dispatched, innermost last, for Default().
struct MessageContext {
  CWnd* wnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  // Default() sets this when the window handling the message asks for the default handling itself.
  // Dispatch reads it after WindowProc has returned.
  bool default_requested;
};
// The entries point at locals in the running Dispatch calls, so each is valid only until its own
// Dispatch pops it. Nested sends stack up, and back() is the message whose handler runs now.
std::vector<MessageContext*> message_stack;


// A control's events pass through the program's handlers first.
class ControlFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // True stops the event here, false lets the control handle it as Qt would. Events of an inner
  // widget, which is not its window's outer one, pass untouched.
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
      // The new geometry is only noted. The control must still receive the event, hence false
      // whatever SyncGeometry does.
      case QEvent::Move: host::SyncGeometry(host::State(wnd)); return false;
      default:
        // This type comes from a function call and is compared here instead of in a case label.
        // The message's result is dropped, since PostMessage returned to its caller long before.
        if (event->type() == PostedMessageEvent::EventType()) {
          auto* posted = static_cast<PostedMessageEvent*>(event);
          host::Dispatch(wnd, posted->message, posted->wparam, posted->lparam, nullptr);
          return true;
        }
        return false;
    }
  }
};

}  // namespace

// One filter, made at the first call and never deleted, can serve any number of controls: it holds
// no state and finds the window from the widget at each event.
QObject* host::ControlEventFilter() {
  static auto* filter = new ControlFilter;
  return filter;
}

// Runs WindowProc with the message on the stack, where Default() looks for it. If a WM_SIZE
// handler sends WM_COMMAND, the stack holds both; once the inner call pops its entry, Default()
// means WM_SIZE again. After WindowProc only the local context is read, not wnd, which a handler
// may have destroyed.
LRESULT host::Dispatch(CWnd* wnd, UINT message, WPARAM wparam, LPARAM lparam, bool* default_requested) {
  MessageContext context{wnd, message, wparam, lparam, false};
  message_stack.push_back(&context);
  LRESULT result = wnd->WindowProc(message, wparam, lparam);
  message_stack.pop_back();
  if (default_requested != nullptr) *default_requested = context.default_requested;
  return result;
}

// Runs the handler before returning. A window without state gets 0 and its WindowProc is not
// entered.
LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (state_ == nullptr) return 0;
  return host::Dispatch(this, message, wparam, lparam, nullptr);
}

// Returns before the message is handled; TRUE means queued. Qt owns the event from here and drops
// it if the outer widget is destroyed first. Anything wparam or lparam points to must live until
// delivery.
BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  QWidget* outer = host::OuterWidget(this);
  if (outer == nullptr) return FALSE;
  QCoreApplication::postEvent(outer, new PostedMessageEvent(message, wparam, lparam));
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Unpacked for every message, but used only by the cases whose lparam has this layout; for
  // others it may be a pointer. The coordinates are signed: a low word of 0xFFFB is x = -5, a
  // point left of the origin.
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
    // Sizes are taken as unsigned words, unlike the coordinates of WM_MOVE: 40000 stays 40000 and
    // does not become -25536.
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
    // The high word is a signed distance: 0xFF88 is -120, one notch towards the user.
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wparam), static_cast<short>(HIWORD(wparam)), point);
    case WM_TIMER:
      // A hurried pass counts only while its id is marked and the timer still exists. Erasing uses
      // up the mark, so a second pass for the same mark does nothing, nor does one arriving after
      // the timer was removed.
      if (lparam != host::kHurriedTimerPass) {
        OnTimer(wparam);
      } else if (state_ != nullptr && state_->hurried_timers.erase(wparam) != 0 &&
                 state_->timers.contains(wparam)) {
        OnTimerHurried(wparam);
      }
      return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<CWnd*>(lparam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<CWnd*>(lparam)); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wparam)); return 0;
    // A command that OnCommand did not take goes to Default(), which also records that the default
    // was asked for.
    case WM_COMMAND: return OnCommand(wparam, lparam) ? 0 : Default();
    default: return Default();
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Repeats the message as it was dispatched, so arguments a handler changed before calling its base
// have no effect here. The flag is set only if the innermost message is this window's own. Outside
// any dispatch there is nothing to repeat and the result is 0.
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
      // 0 says the background was not erased, 1 below that it was.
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
    // An OnClose override that does not call its base thus keeps the window open.
    case WM_CLOSE: DestroyWindow(); return 0;
    default: return 0;
  }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Apart from OnTimerHurried, the base handlers down to OnDropFiles ignore their parameters,
// because Default() takes the message from the stack. Calling one outside a dispatch does nothing.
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
// Without an override a hurried pass acts as an ordinary tick.
void CWnd::OnTimerHurried(UINT_PTR id) { OnTimer(id); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// The low word of wparam is the command's id, the high word a control's notification code. TRUE
// means handled.
BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  UINT id = LOWORD(wparam);
  int code = HIWORD(wparam);
  if (lparam == 0) {
    // A menu item or accelerator: a command its update handler disabled is dropped.
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
    // TRUE although nothing ran: the command counts as dealt with, so WindowProc does not go on to
    // Default().
    if (!state.enabled()) return TRUE;
    // Replaces the high word, which on Windows is 0 for a menu item and 1 for an accelerator, so
    // both reach the same handler.
    code = CN_COMMAND;
  }
  return OnCmdMsg(id, code, nullptr);
}

}  // namespace win
