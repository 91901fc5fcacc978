// dialog-gallery [--modal] [--seconds N] [template id ...]
// Shows the dialog templates (all of them when no id is given): modeless side by
// side on the screen, or --modal one after another, each for N seconds (default 3).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"

namespace {

const win::UINT kAll[] = {IDD_IMAGE_INFO, IDD_IMAGE_WND,   IDD_USR_FOLDER, IDD_SETTING,       IDD_AUTO_LOAD,
                          IDD_HELP,       IDD_BULK_THUMB,  IDD_SEL_FOLDER, IDD_MESSAGE,       IDD_RENAME_FOLDER,
                          IDD_PURGE_THUMB, IDD_REGION,     IDD_ZOOM_BAR};

// Fills a few controls so that their look shows, as the program would at run time.
class GalleryDialog : public win::CDialog {
 public:
  GalleryDialog(win::UINT id, int seconds) : CDialog(id), seconds_(seconds) {}

 protected:
  win::BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    char caption[32];
    std::snprintf(caption, sizeof caption, "%u", template_id());
    if (GetWindowTextLength() == 0) SetWindowText(caption);
    if (auto* list = dynamic_cast<win::CListBox*>(GetDlgItem(IDC_SEL_LIST)); list && template_id() == IDD_SEL_FOLDER) {
      list->AddString("  3 + Photos");
      list->AddString(" 12   1997");
    }
    if (auto* slider = dynamic_cast<win::CSliderCtrl*>(GetDlgItem(IDC_ZOOM_TRACKBAR)); slider && template_id() == IDD_ZOOM_BAR) {
      slider->SetRange(0, 13);
      slider->SetPos(5);
    }
    if (template_id() == IDD_MESSAGE) {
      SetDlgItemText(IDC_MSG_TOP, win::Utf8ToCp932Lossy("移動先に同じ名前のファイルがあります").c_str());
      SetDlgItemText(IDC_MSG_MIDDLE, "IMG_0001.jpg");
      SetDlgItemText(IDC_MSG_BOTTOM, win::Utf8ToCp932Lossy("データの移動を中止しました").c_str());
    }
    if (is_modal()) SetTimer(1, static_cast<win::UINT>(seconds_ * 1000));
    return win::TRUE;
  }
  void OnTimer(win::UINT_PTR) override { EndDialog(win::IDOK); }

 private:
  int seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  bool modal = false;
  int seconds = 3;
  std::vector<win::UINT> ids;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modal") == 0) {
      modal = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      ids.push_back(static_cast<win::UINT>(std::atoi(argv[i])));
    }
  }
  if (ids.empty()) ids.assign(std::begin(kAll), std::end(kAll));
  RegisterDialogTemplates();

  if (modal) {
    for (win::UINT id : ids) {
      GalleryDialog dialog(id, seconds);
      std::printf("%u: %d\n", id, dialog.DoModal());
    }
    return 0;
  }
  // Side by side, left to right, row by row.
  std::vector<std::unique_ptr<GalleryDialog>> shown;
  int x = 0, y = 0, row = 0;
  for (win::UINT id : ids) {
    auto dialog = std::make_unique<GalleryDialog>(id, seconds);
    if (!dialog->Create(id)) {
      std::fprintf(stderr, "no template %u\n", id);
      continue;
    }
    win::CRect r;
    dialog->GetWindowRect(&r);
    if (x + r.Width() > 1280) x = 0, y += row + 8, row = 0;
    dialog->SetWindowPos(nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    dialog->ShowWindow(win::SW_SHOWNA);
    x += r.Width() + 8;
    row = std::max(row, static_cast<int>(r.Height()));
    shown.push_back(std::move(dialog));
  }
  for (int t = 0; t < seconds * 50; ++t) {
    win::PumpWaitingMessages();
    usleep(20000);
  }
  return 0;
}
