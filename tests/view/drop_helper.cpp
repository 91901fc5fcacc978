// Qt's drag-and-drop and wheel events on the window's client widget, the way a
// file manager's drop and a mouse wheel arrive.
#include "tests/view/drop_helper.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include "platform/gui/host_widget.h"
#include "platform/gui/qt_window_internal.h"

namespace mivu_test {

void DropHostPaths(win::CWnd* window, const std::vector<std::string>& host_paths) {
  QMimeData data;
  QList<QUrl> urls;
  // From the path's bytes, as a file manager sends them: a name that is not
  // UTF-8 stays percent-encoded.
  for (const std::string& path : host_paths)
    urls << QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
  data.setUrls(urls);
  QWidget* client = win::host::ClientWidget(window);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &drop);
}

void TurnWheelBy(win::CWnd* window, int angle_delta) {
  QWidget* client = win::host::ClientWidget(window);
  const QPointF inside(5, 5);
  QWheelEvent wheel(inside, client->mapToGlobal(inside), QPoint(), QPoint(0, angle_delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(client, &wheel);
}

// A notch is 120 eighths of a degree; turning towards the user is negative.
void TurnWheel(win::CWnd* window, int notches) { TurnWheelBy(window, -120 * notches); }

void DragScrollBarThumbTo(win::CWnd* window, int position) {
  QScrollBar* bar = win::host::VerticalScrollBar(window);
  if (bar == nullptr) return;
  bar->setSliderDown(true);  // pressed on the thumb
  bar->setSliderPosition(position);
  bar->setSliderDown(false);
}

}  // namespace mivu_test
