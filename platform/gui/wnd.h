#pragma once
// CWnd: a window with Windows semantics on the host window system. Every window
// has a persistent client surface that device contexts draw into at any time;
// what was drawn stays until drawn over. An invalidated window receives
// OnEraseBkgnd and then OnPaint once the message queue is empty, as WM_PAINT.
//
// Handlers are virtual functions named after their messages. A handler that
// wants the default behaviour calls the base class version (which calls
// Default()). Messages can be sent (WindowProc at once) or posted (queued).
#include <memory>
#include <string>

#include "platform/gui/cmdtarget.h"
#include "platform/gui/messages.h"
#include "platform/gui/rect.h"
#include "platform/wintypes.h"

namespace win {

class CDC;
class CFont;
class CWnd;
struct WndState;  // the host side of a window; see qt_window_internal.h

using HWND = CWnd*;
// The scroll bar or trackbar a WM_HSCROLL/WM_VSCROLL came from: any control window.
using CScrollBar = CWnd;
struct DropData;
using HDROP = DropData*;

// Window styles (the subset the program creates windows with).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// WM_SIZE types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// WM_GETMINMAXINFO: sizes and positions of the outer window rectangle.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;      // size of the maximized window
  POINT ptMaxPosition;  // position of the maximized window on its screen
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
static_assert(sizeof(MINMAXINFO) == 40);

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  CWnd* hwndParent = nullptr;
  UINT id = 0;
  int cy = 0, cx = 0, y = 0, x = 0;  // outer rectangle; a frame may change them in PreCreateWindow
  DWORD style = 0;
  DWORD dwExStyle = 0;
  std::string lpszName;  // caption, code page 932
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// CW_USEDEFAULT for x or cx in Create: the host places or sizes the window.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;  // destroys the window if it still exists (without calling the derived handlers)
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Z-order markers for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // Creation. A WS_CHILD window lives inside parent's client area at rect (client
  // pixels of the parent); any other window is a top-level window at rect (screen
  // pixels, outer rectangle), owned by parent when given. Sends WM_CREATE
  // (OnCreate; -1 fails the creation). Text in code page 932.
  virtual BOOL Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0,
                      DWORD ex_style = 0);
  virtual BOOL DestroyWindow();  // WM_DESTROY to this window and then its children, then gone
  HWND GetSafeHwnd() const;      // this, or null while the window does not exist
  BOOL IsWindow() const { return GetSafeHwnd() != nullptr; }

  // Showing and placing. ShowWindow sends WM_SHOWWINDOW first (when the state
  // changes); SetWindowPos with SWP_SHOWWINDOW/SWP_HIDEWINDOW does not, as on Windows.
  BOOL ShowWindow(int cmd);  // previous visibility
  // after: &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost, or ignored with SWP_NOZORDER.
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL IsWindowVisible() const;  // this window and its ancestors are shown
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void GetWindowRect(RECT* rect) const;  // outer rectangle, screen pixels
  void GetClientRect(RECT* rect) const;  // (0, 0, client width, client height)
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void BringWindowToTop();

  // Caption or control text, code page 932.
  void SetWindowText(const char* text);
  int GetWindowText(char* buffer, int max_count) const;  // length copied, zero-terminated
  std::string GetWindowText() const;
  int GetWindowTextLength() const;

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);  // null: the whole client area
  void ValidateRect(const RECT* rect);                       // null: the whole client area
  void UpdateWindow();  // a pending WM_PAINT now
  // Moves the client surface by (dx, dy) and invalidates (with erase) the uncovered part.
  void ScrollWindow(int dx, int dy);

  // Input.
  CWnd* SetFocus();  // previous focus window
  static CWnd* GetFocus();
  BOOL EnableWindow(BOOL enable = TRUE);  // previous disabled state, as Windows
  BOOL IsWindowEnabled() const;
  CWnd* SetCapture();
  static CWnd* GetCapture();
  void DragAcceptFiles(BOOL accept = TRUE);

  // Timers by id; WM_TIMER never piles up. SetTimer with an existing id restarts it.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, void* unused_proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  // Asks for one early pass of a running timer: OnTimerHurried(id) comes as soon as
  // the waiting messages are handled, while the timer's own period goes on as it
  // was. Asks made before the pass comes give one pass; FALSE (and nothing comes)
  // when the timer is not running.
  BOOL HurryTimer(UINT_PTR id);

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);  // FALSE without a window
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Keyboard messages pass here first, from the focus window up to its top-level
  // window; TRUE means handled (accelerators, dialog keys).
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Family.
  CWnd* GetParent() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int id) const;  // a direct child with that id, or null
  int GetDlgCtrlID() const;
  void SetDlgCtrlID(int id);
  void SetFont(CFont* font, BOOL redraw = TRUE);  // the font the window's text is shown in
  CFont* GetFont() const;

  // The host side (for the platform layer only).
  WndState* state() const { return state_.get(); }

 protected:
  // The default handling of the message being dispatched.
  LRESULT Default();
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called after the window is gone; MFC windows that delete themselves do it here.
  virtual void PostNcDestroy() {}

  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnClose();  // default: DestroyWindow
  virtual void OnPaint();  // default: validates
  virtual BOOL OnEraseBkgnd(CDC* dc);  // default: fills with the window's background colour
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnSetFocus(CWnd* old_focus);
  virtual void OnKillFocus(CWnd* new_focus);
  virtual void OnKeyDown(UINT key, UINT repeat_count, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat_count, UINT flags);
  virtual void OnSysKeyDown(UINT key, UINT repeat_count, UINT flags);
  virtual void OnSysKeyUp(UINT key, UINT repeat_count, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat_count, UINT flags);  // ch: a code page 932 byte
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnTimer(UINT_PTR id);
  // The early pass HurryTimer asked for; by default the same as a tick.
  virtual void OnTimerHurried(UINT_PTR id);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnDropFiles(HDROP drop);
  // WM_COMMAND: low word of wparam the command or control id, high word the
  // notification code (0 for menus and buttons, 1 for accelerators), lparam the control.
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);

 private:
  friend struct HostAccess;  // qt_window_internal.h
  std::unique_ptr<WndState> state_;  // null until the window is created
};

// The whole screen as a window (GetWindowRect gives the screen rectangle).
CWnd* GetDesktopWindow();
// The window that has the keyboard focus, or null.
inline CWnd* GetFocusWindow() { return CWnd::GetFocus(); }
BOOL ReleaseCapture();

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// Our extension: the narrowest client width at which a window's title bar shows
// its caption whole, with room for the window menu's icon and the boxes the
// window manager puts beside it. Windows shortens a caption that does not
// fit; a window manager cuts it.
int CaptionClientWidth(const CWnd* wnd);

}  // namespace win
