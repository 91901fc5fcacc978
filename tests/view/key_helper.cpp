#include "tests/view/key_helper.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/gui/qt_window_internal.h"

namespace mivu_test {

void PressCtrlLetter(win::CWnd* window, char letter) {
  // Qt's letter keys have the codes of the upper-case letters.
  const int key = Qt::Key_A + (letter - 'A');
  QWidget* client = win::host::ClientWidget(window);
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
  QCoreApplication::sendEvent(client, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
  QCoreApplication::sendEvent(client, &release);
}

}  // namespace mivu_test
