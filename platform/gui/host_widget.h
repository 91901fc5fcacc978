#pragma once
// The widget behind a surface window, and the event plumbing shared by the
// window layer's .cpp files (platform/gui/ only).
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gui/qt_window_internal.h"

class QScrollBar;
class QTimer;

namespace win {

// A message posted with PostMessage, delivered to the window's outer widget.
class PostedMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  PostedMessageEvent(UINT message, WPARAM wparam, LPARAM lparam)
      : QEvent(EventType()), message(message), wparam(wparam), lparam(lparam) {}
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// The deferred WM_PAINT, posted at low priority so that it follows other work.
class PaintRequestEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  PaintRequestEvent() : QEvent(EventType()) {}
};

// One widget class plays both roles of a surface window: the outer widget (the
// window: close, move, posted messages, non-client parts) and the client widget
// (surface, input). For a window without non-client parts it is both.
class HostWidget : public QWidget {
 public:
  HostWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags, bool outer, bool client);
  void Rebind(CWnd* wnd);  // null: the window is gone; events are ignored
  CWnd* wnd() const { return wnd_; }
  // Outer role: places menu bar, scroll bar and client widget.
  void LayoutParts();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Polls for the frame after the window is shown: Qt sends no event when it
  // learns the frame, and the window manager may tell it after the last move.
  void WatchForFrame();
  CWnd* wnd_;
  bool outer_, client_;
  QPointer<QTimer> frame_watch_;
  int frame_watch_left_ = 0;
};

namespace host {

WndState* State(const CWnd* wnd);  // null while the window does not exist

// Input translation shared by surface and control windows. Each returns true when
// the program took the event (Qt's own handling must not run).
bool HandleKey(CWnd* wnd, QKeyEvent* event, bool press, bool generate_chars);
bool HandleMouse(CWnd* wnd, QMouseEvent* event, QWidget* client);
bool HandleFocus(CWnd* wnd, bool in);
void ForgetWindow(CWnd* wnd);  // a window being destroyed is no longer the focus window

// Qt key to Windows virtual key; 0 for a key without one.
UINT VirtualKeyOf(int qt_key, Qt::KeyboardModifiers modifiers);
void NoteModifiers(Qt::KeyboardModifiers modifiers);

// Makes the surface follow the client widget's size and sends WM_SIZE when the
// client size changed, WM_MOVE when the position changed.
void SyncGeometry(WndState* state);
// Runs a pending WM_PAINT now (if the window is visible and has an invalid area).
void PaintNow(WndState* state);
void PostPaint(WndState* state);
// The frame-less dispatch of dropped host paths (WM_DROPFILES); false when none maps.
bool DeliverDrop(CWnd* wnd, const std::vector<std::string>& host_paths);

// Creates the widgets of a surface window from cs and sends WM_CREATE. split: a
// separate client widget inside the window (for a menu bar or a scroll bar);
// prepare runs before WM_CREATE (a frame adds its menu bar there).
BOOL CreateFromStruct(CWnd* wnd, CREATESTRUCT& cs, bool split, const std::function<void(WndState*)>& prepare);

// The outer rectangle of a window in screen coordinates, frame included.
QRect OuterFrame(const QWidget* outer);
// Whether the window manager has told the frame of a top-level window (a window
// without a caption has none to tell).
bool FrameKnown(const QWidget* outer);
// The program has placed or sized a top-level window: a window without a frame
// keeps this rectangle (see WndState::own_geometry).
void KeepOwnGeometry(const QWidget* outer, WndState* state);
// Routes a control's events through the program's handlers first (AttachControl).
QObject* ControlEventFilter();

// A vertical scroll bar in the non-client area (views).
QScrollBar* VerticalScrollBar(const CWnd* wnd);
void SetMenuBar(CWnd* wnd, QWidget* menu_bar);

}  // namespace host
}  // namespace win
