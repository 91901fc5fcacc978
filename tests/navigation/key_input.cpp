/*
 * Turns key and mouse input into Qt events for the widget behind a control. Events are sent, not
 * posted, so their handlers have run when a call returns, while whatever those handlers queue
 * waits for Pump. A step meant for a modal dialog must be queued with RunSoon before the dialog
 * opens, because opening it blocks the caller.
 */
#include "tests/navigation/key_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include "platform/gui/app.h"
#include "platform/gui/messages.h"
#include "platform/gui/qt_window_internal.h"

namespace nav_test {
namespace {

int QtKeyOf(unsigned vk) {
  // Letters map by offset: 'C' is 2 past 'A', giving Qt::Key_C. A code not listed below is still
  // sent, as key 0.
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  switch (vk) {
    case win::VK_LEFT: return Qt::Key_Left;
    case win::VK_RIGHT: return Qt::Key_Right;
    case win::VK_UP: return Qt::Key_Up;
    case win::VK_DOWN: return Qt::Key_Down;
    case win::VK_TAB: return Qt::Key_Tab;
    case win::VK_RETURN: return Qt::Key_Return;
    case win::VK_ESCAPE: return Qt::Key_Escape;
    case win::VK_CONTROL: return Qt::Key_Control;
    default: return 0;
  }
}

void Send(win::CWnd* control, QEvent::Type type, unsigned vk, Ctrl ctrl, const QString& text = {}) {
  // Held only sets the modifier flag; no Ctrl key press is sent.
  Qt::KeyboardModifiers modifiers = ctrl == Ctrl::Held ? Qt::ControlModifier : Qt::NoModifier;
  QKeyEvent event(type, QtKeyOf(vk), modifiers, text);
  QApplication::sendEvent(win::host::OuterWidget(control), &event);
}

}  // namespace

void KeyDown(win::CWnd* control, unsigned vk, Ctrl ctrl) { Send(control, QEvent::KeyPress, vk, ctrl); }
void KeyUp(win::CWnd* control, unsigned vk, Ctrl ctrl) { Send(control, QEvent::KeyRelease, vk, ctrl); }

void PressKey(win::CWnd* control, unsigned vk, Ctrl ctrl) {
  KeyDown(control, vk, ctrl);
  KeyUp(control, vk, ctrl);
}

void TypeText(win::CWnd* control, const std::string& ascii) {
  for (char c : ascii) {
    const QString text(QChar::fromLatin1(c));
    // The character travels as text with key code 0, and no release follows.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(win::host::OuterWidget(control), &press);
  }
}

void DoubleClickLine(win::CWnd* list, int index) {
  auto* box = dynamic_cast<QListWidget*>(win::host::OuterWidget(list));
  if (box == nullptr || box->item(index) == nullptr) return;
  // Item rectangles are in viewport coordinates, so the events go to the viewport, not the list
  // box.
  const QPoint at = box->visualItemRect(box->item(index)).center();
  QWidget* viewport = box->viewport();
  // Qt reports the second press of a double click as MouseButtonDblClick.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // A release reports the buttons still down, hence none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

void RunSoon(std::function<void()> step) {
  // The wait is bounded: after 100 rounds the step runs even without the focus.
  QTimer::singleShot(0, [step = std::move(step)] {
    // The activation of a newly shown window arrives through the queue.
    for (int i = 0; i < 100; ++i) {
      QWidget* modal = QApplication::activeModalWidget();
      QWidget* focus = QApplication::focusWidget();
      if (focus != nullptr && (modal == nullptr || focus->window() == modal)) break;
      QApplication::processEvents();
    }
    step();
  });
}

void Pump() { win::PumpWaitingMessages(); }

void ConsumeQuitRequest() {
  // Queued before exec, since exit only ends a loop already running.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QApplication::exec();
}

}  // namespace nav_test
