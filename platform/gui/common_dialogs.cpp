#include "platform/gui/common_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QTimer>
#include <utility>

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/gui/app.h"
#include "platform/gui/folder_browser_internal.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

using host::FolderBrowser;

std::function<void(CommonDialogDriver&)> g_hook;

QWidget* OwnerWidget(CWnd* owner) {
  QWidget* w = owner ? host::OuterWidget(owner) : nullptr;
  return w ? w->window() : nullptr;
}

class Driver : public CommonDialogDriver {
 public:
  Driver(FolderBrowser* browser, QColorDialog* colors) : browser_(browser), colors_(colors) {}
  std::string Title() const override { return browser_ ? browser_->Title() : host::FromQString(colors_->windowTitle()); }
  std::string CurrentFolder() const override { return browser_ ? browser_->ShownFolder() : std::string(); }
  std::string CurrentHostFolder() const override {
    const std::optional<std::string> host = ToHostPath(CurrentFolder());
    return host ? QDir::cleanPath(QString::fromStdString(*host)).toStdString() : std::string();
  }
  bool ChooseFolder(const std::string& program_path) override {
    return browser_ != nullptr && browser_->Choose(program_path);
  }
  bool ChooseHostFolder(const std::string& host_folder) override {
    const std::optional<std::string> program = ToProgramPath(QDir::cleanPath(QString::fromStdString(host_folder)).toStdString());
    return program && ChooseFolder(*program);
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
  browser.Preselect(initial_path ? initial_path : "");
  if (RunModal(&browser, &browser, nullptr) != QDialog::Accepted) return FALSE;
  if (chosen) *chosen = browser.chosen();
  return TRUE;
}

}  // namespace win
