// Qt's drag-and-drop events on the window's client widget, the way a file
// manager's drop arrives.
#include "tests/view/drop_helper.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/gui/qt_window_internal.h"

namespace mivu_test {

void DropHostPaths(win::CWnd* window, const std::vector<std::string>& host_paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : host_paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  data.setUrls(urls);
  QWidget* client = win::host::ClientWidget(window);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &drop);
}

}  // namespace mivu_test
