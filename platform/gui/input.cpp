#include "platform/gui/input.h"

#include <QApplication>
#include <QTimer>

#include "platform/gui/qt_window_internal.h"

namespace win {

struct CursorData {
  int id;
};

namespace {
const CursorData kArrow{IDC_ARROW};
const CursorData kWait{IDC_WAIT};
HCURSOR current = &kArrow;
}  // namespace

HCURSOR LoadCursor(void*, int id) { return id == IDC_WAIT ? &kWait : &kArrow; }

HCURSOR SetCursor(HCURSOR cursor) {
  host::EnsureApplication();
  HCURSOR old = current;
  if (cursor == nullptr) cursor = &kArrow;
  if (cursor->id == IDC_WAIT && current->id != IDC_WAIT) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Windows gives the pointer its own cursor at the next mouse message; here
    // when the program returns to its message loop.
    QTimer::singleShot(0, [] { SetCursor(&kArrow); });
  } else if (cursor->id != IDC_WAIT && current->id == IDC_WAIT) {
    QApplication::restoreOverrideCursor();
  }
  current = cursor;
  return old;
}

void ShowWaitCursorNow() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

}  // namespace win
