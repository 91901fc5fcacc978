/*
 * Builds a dialog from a template id and, when it is initialised, puts sample text, list entries
 * and positions into the controls of some templates. The id alone selects the samples. A modal run
 * may also start a timer, whose first tick closes the dialog; a modeless one gets no timer.
 */
#pragma once
// A dialog of any of the program's templates with a few controls filled the way
// the program fills them at run time, so that their look shows. Shared by the
// dialog gallery and the pages of the window layer's demo.
#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "res/control_ids.h"

// Every template, in id order.
inline constexpr win::UINT kGalleryTemplates[] = {
    IDD_IMAGE_INFO, IDD_IMAGE_WND,  IDD_USR_FOLDER,    IDD_SETTING,     IDD_AUTO_LOAD, IDD_HELP,     IDD_BULK_THUMB,
    IDD_SEL_FOLDER, IDD_MESSAGE,    IDD_RENAME_FOLDER, IDD_PURGE_THUMB, IDD_REGION,    IDD_ZOOM_BAR};

class GalleryDialog : public win::CDialog {
 public:
  // seconds > 0: a modal run ends by itself after that long.
  GalleryDialog(win::UINT id, int seconds, win::CWnd* parent = nullptr) : CDialog(id, parent), seconds_(seconds) {}

 protected:
  win::BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // A template without a caption shows its id in decimal, so that it can be told from the others
    // on the screen.
    if (GetWindowTextLength() == 0) {
      char caption[32];
      std::snprintf(caption, sizeof caption, "%u", template_id());
      SetWindowText(caption);
    }
    // The controls are given CP932 bytes, so the Japanese literals are converted first; plain
    // ASCII is the same in both encodings and goes in directly.
    auto sjis = [](const char* utf8) { return win::Utf8ToCp932Lossy(utf8); };
    switch (template_id()) {
      case IDD_SEL_FOLDER:
        // The cast gives null for a null pointer and for a control of another class, so a changed
        // template leaves the sample out instead of crashing.
        if (auto* list = dynamic_cast<win::CListBox*>(GetDlgItem(IDC_SEL_LIST))) {
          list->AddString(sjis("  3 + 写真").c_str());
          list->AddString(" 12   1997");
          list->SetCurSel(0);
        }
        if (auto* drives = dynamic_cast<win::CComboBox*>(GetDlgItem(IDC_SEL_DRIVE))) {
          drives->AddString("C:");
          drives->SetCurSel(0);
        }
        break;
      case IDD_USR_FOLDER:
        if (auto* list = dynamic_cast<win::CListBox*>(GetDlgItem(IDC_USR_HISTORY))) {
          list->AddString(sjis("C:\\写真\\1997").c_str());
        }
        break;
      case IDD_ZOOM_BAR:
        if (auto* slider = dynamic_cast<win::CSliderCtrl*>(GetDlgItem(IDC_ZOOM_TRACKBAR))) {
          slider->SetRange(0, 13);
          slider->SetPos(5);
        }
        break;
      case IDD_AUTO_LOAD:
        SetDlgItemText(IDC_AUTO_INTERVAL_TEXT, "  3 sec");
        SetDlgItemText(IDC_AUTO_POSITION_TEXT, "  1/12");
        break;
      case IDD_MESSAGE:
        SetDlgItemText(IDC_MSG_TOP, sjis("移動先に同じ名前のファイルがあります").c_str());
        SetDlgItemText(IDC_MSG_MIDDLE, "IMG_0001.jpg");
        SetDlgItemText(IDC_MSG_BOTTOM, sjis("データの移動を中止しました").c_str());
        break;
      case IDD_BULK_THUMB:
        if (win::CWnd* bar = GetDlgItem(IDC_BULK_PROGRESS)) bar->ShowWindow(win::SW_HIDE);
        break;
      case IDD_PURGE_THUMB:
        if (auto* bar = dynamic_cast<win::CProgressCtrl*>(GetDlgItem(IDC_PURGE_PROGRESS))) {
          // 4 of 10 puts the bar at 40 percent, so that its filled and its empty part both show.
          bar->SetRange(0, 10);
          bar->SetPos(4);
        }
        break;
      case IDD_SETTING:
        if (auto* modes = dynamic_cast<win::CComboBox*>(GetDlgItem(IDC_SET_DISPLAY_MODE))) modes->SetCurSel(0);
        if (auto* spin = dynamic_cast<win::CSpinButtonCtrl*>(GetDlgItem(IDC_SET_FONT_SPIN))) {
          spin->SetRange(8, 13);
          spin->SetPos(10);
        }
        break;
      default:
        break;
    }
    // The timer counts milliseconds: 3 seconds become 3000. With zero or less no timer starts and
    // the dialog waits for the user.
    if (is_modal() && seconds_ > 0) SetTimer(1, static_cast<win::UINT>(seconds_ * 1000));
    return win::TRUE;
  }
  void OnTimer(win::UINT_PTR) override { EndDialog(win::IDOK); }

 private:
  int seconds_;
};
