/*
 * Runs the colour dialog and the folder browser as modal Qt dialogs and hands back a COLORREF or a
 * program path. Both entry points make sure the application exists, build the dialog on the stack
 * under the owner's top-level window and run it through RunModal; a cancelled dialog leaves the
 * caller's value as it was. The folder browser translates paths both ways through the drive
 * mapping and closes with success only for a folder that has a program path. A hook in g_hook
 * takes the same route and receives a Driver that operates the open dialog.
 */
#include "platform/gui/common_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/gui/app.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

std::function<void(CommonDialogDriver&)> g_hook;

QWidget* OwnerWidget(CWnd* owner) {
  QWidget* w = owner ? host::OuterWidget(owner) : nullptr;
  return w ? w->window() : nullptr;
}

// The folder browser: Qt's own file dialog limited to folders, which accepts
// only folders that lie on a mapped drive.
class FolderBrowser : public QFileDialog {
 public:
  FolderBrowser(QWidget* owner, const QString& title) : QFileDialog(owner, title) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QList<QUrl> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (auto m = GetDriveMapping(letter)) drives << QUrl::fromLocalFile(QString::fromStdString(m->host_folder));
    }
    setSidebarUrls(drives);
  }
  std::string chosen;  // program path

  // Stores the path before closing, so an accepted browser has chosen filled in. The qualified
  // QDialog::accept() skips the override below, which would otherwise call back into this method.
  bool TryAccept(const QString& host_folder) {
    auto program = ToProgramPath(QDir::cleanPath(host_folder).toStdString());
    if (!program) return false;
    chosen = *program;
    QDialog::accept();
    return true;
  }

  void accept() override {
    const QStringList files = selectedFiles();
    // With nothing selected, the folder being shown counts as the choice.
    const QString folder = files.isEmpty() ? directory().absolutePath() : files.first();
    if (!QFileInfo(folder).isDir()) {
      QFileDialog::accept();  // lets the dialog walk into what was typed
      return;
    }
    if (!TryAccept(folder)) {
      AfxMessageBox(Utf8ToCp932Lossy("このフォルダはどのドライブにもないため選べません。").c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
    }
  }
};

class Driver : public CommonDialogDriver {
 public:
  Driver(FolderBrowser* browser, QColorDialog* colors) : browser_(browser), colors_(colors) {}
  std::string Title() const override {
    QDialog* d = browser_ ? static_cast<QDialog*>(browser_) : colors_;
    return host::FromQString(d->windowTitle());
  }
  std::string CurrentHostFolder() const override {
    return browser_ ? browser_->directory().absolutePath().toStdString() : std::string();
  }
  bool ChooseHostFolder(const std::string& host_folder) override {
    if (!browser_) return false;
    browser_->setDirectory(QString::fromStdString(host_folder));
    browser_->accept();
    // exec() starts with the result at Rejected and a refused folder leaves it there, so this
    // tells whether the browser really closed.
    return browser_->result() == QDialog::Accepted;
  }
  void ChooseColor(COLORREF color) override {
    if (!colors_) return;
    colors_->setCurrentColor(host::ToQColor(color));
    colors_->accept();
  }
  COLORREF CurrentColor() const override {
    if (!colors_) return 0;
    const QColor c = colors_->currentColor();
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
  }
  void Cancel() override {
    if (browser_) browser_->reject();
    if (colors_) colors_->reject();
  }

 private:
  FolderBrowser* browser_;
  QColorDialog* colors_;
};

// Runs the dialog modally; a test hook gets it as soon as the loop runs.
int RunModal(QDialog* dialog, FolderBrowser* browser, QColorDialog* colors) {
  if (g_hook) {
    // The lambda keeps its own copy, so the hook may replace or clear g_hook while it runs.
    auto hook = g_hook;
    // The zero timer cannot fire before exec() below spins its event loop. With dialog as the
    // context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [hook, browser, colors] {
      Driver driver(browser, colors);
      hook(driver);
    });
  }
  return dialog->exec();
}

}  // namespace

void SetCommonDialogHook(std::function<void(CommonDialogDriver&)> hook) { g_hook = std::move(hook); }

CColorDialog::CColorDialog(COLORREF initial, DWORD, CWnd* parent) : color_(initial), parent_(parent) {}

int CColorDialog::DoModal() {
  host::EnsureApplication();
  QColorDialog dialog(host::ToQColor(color_), OwnerWidget(parent_));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (RunModal(&dialog, nullptr, &dialog) != QDialog::Accepted) return IDCANCEL;
  const QColor c = dialog.currentColor();
  // Reached only after acceptance, so GetColor() still returns the earlier colour after a cancel.
  color_ = RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
  return IDOK;
}

BOOL BrowseForFolder(CWnd* owner, const char* title, const char* initial_path, UINT, std::string* chosen) {
  host::EnsureApplication();
  FolderBrowser browser(OwnerWidget(owner), host::ToQString(title ? title : ""));
  std::optional<std::string> start = initial_path ? ToHostPath(initial_path) : std::nullopt;
  // A path that maps to a host folder which does not exist, or is a plain file, is treated like no
  // path at all.
  if (!start || !QFileInfo(QString::fromStdString(*start)).isDir()) {
    start.reset();
    // The lowest mapped letter wins: with C and D mapped, the browser opens in C's folder. With no
    // mapping, start stays empty and Qt's own starting folder is kept.
    for (char letter = 'A'; letter <= 'Z' && !start; ++letter) {
      if (auto m = GetDriveMapping(letter)) start = m->host_folder;
    }
  }
  if (start) browser.setDirectory(QString::fromStdString(*start));
  if (RunModal(&browser, &browser, nullptr) != QDialog::Accepted) return FALSE;
  if (chosen) *chosen = browser.chosen;
  return TRUE;
}

}  // namespace win
