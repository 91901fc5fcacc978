// Qt's drag-and-drop and wheel events on the window's client widget, the way a
// file manager's drop and a mouse wheel arrive.
#include "tests/view/drop_helper.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>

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

void TurnWheel(win::CWnd* window, int notches) {
  QWidget* client = win::host::ClientWidget(window);
  const QPointF inside(5, 5);
  // A notch is 120 eighths of a degree; turning towards the user is negative.
  QWheelEvent wheel(inside, client->mapToGlobal(inside), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(client, &wheel);
}

}  // namespace mivu_test
