/*
 * Defers a step on a one-shot Qt timer; the active modal dialog is looked up when it fires, not
 * when the step is queued.
 */
#include "tests/maintenance/modal_steps.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/gui/qt_window_internal.h"

namespace maintenance_test {

void RunInModalLoop(int delay_ms, std::function<void(win::CWnd* modal)> step) {
  QTimer::singleShot(delay_ms, [step = std::move(step)] {
    QWidget* modal = QApplication::activeModalWidget();
    step(modal != nullptr ? win::host::FromWidget(modal) : nullptr);
  });
}

}  // namespace maintenance_test
