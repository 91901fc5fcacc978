/*
 * Keeps the settings dialog's controls, the host's settings and the profile in step. The
 * constructor loads the switches and the display mode from the profile and maps controls to
 * handlers that save a change at once. The edits go a longer way: OnShowWindow copies the host's
 * values into the members and on to the controls, and OnOK reads them back, checks the folders and
 * stores the result. g_setting_shown records whether the dialog is shown, so OnOK and OnCancel
 * clear it.
 */
#include "dialogs/setting_dlg.h"

#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "dialogs/hidden_modeless.h"
#include "dialogs/setting_folders.h"
#include "platform/gui/common_dialogs.h"
#include "platform/profile.h"
#include "res/control_ids.h"

namespace {

constexpr int kMinFontSizeLower = 8;
constexpr int kMinFontSizeUpper = 13;

// A missing key reads as 0. The number is not limited to 0 and 1, as display_mode is a list index;
// sort_order narrows its own, so a stored 2 becomes 0.
int ProfileSwitch(const char* section, const char* key) {
  return static_cast<int>(win::GetProfileInt(section, key, 0));
}

}  // namespace

CSettingDlg::CSettingDlg(SettingsHost& host)
    : display_mode(ProfileSwitch("SETTINGS", "DISPLAY_MODE")),
      open_by_dblclk(ProfileSwitch("JPEG_DATA", "OPEN_BY_DBLCLK")),
      sort_order(ProfileSwitch("SETTINGS", "SORT_ORDER") == 1 ? 1 : 0),
      send_comment(ProfileSwitch("THUMBNAIL", "SEND_COMMENT")),
      use_local_folder(ProfileSwitch("THUMBNAIL", "USE_LOCAL_FOLDER")),
      host_(host) {
  MapCommand(IDC_SET_SEL_COLOR, [this] { ChooseColor(host_.SelColor(), "SELCOLOR"); });
  MapCommand(IDC_SET_BACK_COLOR, [this] { ChooseColor(host_.BackColor(), "BACKCOLOR"); });
  MapCommand(IDC_SET_USE_LOCAL,
             [this] { SetSwitch(IDC_SET_USE_LOCAL, use_local_folder, "THUMBNAIL", "USE_LOCAL_FOLDER"); });
  MapCommand(IDC_SET_ADD_QUOTATION, [this] {
    SetSwitch(IDC_SET_ADD_QUOTATION, host_.AddQuotation(), "JPEG_DATA", "ADD_QUOTATION");
  });
  MapCommand(IDC_SET_SEND_COMMENT,
             [this] { SetSwitch(IDC_SET_SEND_COMMENT, send_comment, "THUMBNAIL", "SEND_COMMENT"); });
  MapCommand(IDC_SET_OPEN_BY_DBLCLK,
             [this] { SetSwitch(IDC_SET_OPEN_BY_DBLCLK, open_by_dblclk, "JPEG_DATA", "OPEN_BY_DBLCLK"); });
  MapCommand(IDC_SET_SORT_BY_DATE, [this] {
    // sort_order must hold the new value before ReorderFolder reloads the folder by it.
    SetSwitch(IDC_SET_SORT_BY_DATE, sort_order, "SETTINGS", "SORT_ORDER");
    host_.ReorderFolder();
  });
  MapControl(win::CBN_SELCHANGE, IDC_SET_DISPLAY_MODE, [this] {
    const int selected = display_mode_list_.GetCurSel();
    // Without a selected line the mode in use stays.
    if (selected == win::CB_ERR) return;
    display_mode = selected;
    win::WriteProfileInt("SETTINGS", "DISPLAY_MODE", display_mode);
  });
}

win::BOOL CSettingDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_SETTING, parent, &wndTopMost);
}

void CSettingDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_SET_FONT_SPIN, font_spin_);
  win::DDX_Control(dx, IDC_SET_DISPLAY_MODE, display_mode_list_);
  win::DDX_Text(dx, IDC_SET_EDITOR, image_editor);
  win::DDX_Text(dx, IDC_SET_THUMB_FOLDER, thumbnail_folder);
  win::DDX_Text(dx, IDC_SET_SCRAPBOOK, scrapbook_folder);
  win::DDX_Text(dx, IDC_SET_FONT_SIZE, font_size);
}

win::BOOL CSettingDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches font_spin_ and display_mode_list_, so it
  // must come before their first use.
  CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  font_spin_.SetRange(kMinFontSizeLower, kMinFontSizeUpper);
  font_spin_.SetPos(host_.MinFontSize());
  font_size = host_.MinFontSize();
  CheckDlgButton(IDC_SET_ADD_QUOTATION, host_.AddQuotation() != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  CheckDlgButton(IDC_SET_USE_LOCAL, use_local_folder != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  CheckDlgButton(IDC_SET_SEND_COMMENT, send_comment != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  CheckDlgButton(IDC_SET_OPEN_BY_DBLCLK, open_by_dblclk != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  CheckDlgButton(IDC_SET_SORT_BY_DATE, sort_order != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  display_mode_list_.SetCurSel(display_mode);
  return win::TRUE;
}

void CSettingDlg::ToggleShown() {
  // The flag decides, not the window's visibility: left at 1 after a close, it would make the next
  // command hide a hidden dialog.
  if (g_setting_shown == 0) {
    g_setting_shown = 1;
    ShowWindow(win::SW_SHOW);
  } else {
    g_setting_shown = 0;
    ShowWindow(win::SW_HIDE);
  }
}

void CSettingDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  // What was typed and not confirmed is dropped: the edits show the settings in use.
  image_editor = host_.ImageEditor();
  thumbnail_folder = host_.ThumbnailFolder();
  scrapbook_folder = host_.ScrapbookFolder();
  // font_size is not reloaded: OnInitDialog takes it from the host, and OnOK hands an accepted
  // number straight back.
  UpdateData(win::FALSE);
}

bool CSettingDlg::AcceptThumbnailFolder() {
  if (const char* refusal = ThumbnailFolderRefusal(thumbnail_folder)) {
    MessageBoxF("%s", refusal);
    return false;
  }
  const std::string fatal = CreateThumbnailStore(thumbnail_folder);
  // A failed creation does not end the step: the message waits for the view, and the folder is
  // still stored.
  if (!fatal.empty()) host_.RaiseFatalError(fatal);
  host_.ThumbnailFolder() = thumbnail_folder;
  win::WriteProfileString("THUMBNAIL", "FOLDER", thumbnail_folder.c_str());
  return true;
}

bool CSettingDlg::AcceptScrapbookFolder() {
  const ScrapbookCheck check = CheckScrapbookFolder(scrapbook_folder);
  if (check.refusal != nullptr) {
    MessageBoxF("%s", check.refusal);
    return false;
  }
  if (!check.fatal_message.empty()) host_.RaiseFatalError(check.fatal_message);
  host_.ScrapbookFolder() = scrapbook_folder;
  win::WriteProfileString("SCRAPBOOK", "FOLDER", scrapbook_folder.c_str());
  // A folder that already existed is stored without being opened.
  if (check.newly_set_up != 0) host_.OpenFolder(scrapbook_folder);
  return true;
}

void CSettingDlg::OnOK() {
  // A font size that is not a whole number is refused here; the dialog stays open.
  if (!UpdateData(win::TRUE)) return;
  if (font_size != host_.MinFontSize()) {
    host_.MinFontSize() = font_size;
    win::WriteProfileInt("THUMBNAIL", "MINFONTSIZE", font_size);
    host_.RepaintView();
  }
  // Nothing is undone from here on: a refused folder keeps the dialog open with the font size and
  // editor already saved, and a refused scrapbook also leaves the new thumbnail folder in force.
  host_.ImageEditor() = image_editor;
  win::WriteProfileString("JPEG_DATA", "IMAGE_EDITOR", image_editor.c_str());
  if (!AcceptThumbnailFolder()) return;
  if (!AcceptScrapbookFolder()) return;
  g_setting_shown = 0;
  EndDialog(win::IDOK);
}

void CSettingDlg::OnCancel() {
  // Tests the folder in use, not the one typed. One missing letter folder is enough to raise the
  // error, and the dialog closes either way.
  if (ThumbnailStoreComplete(host_.ThumbnailFolder()) == 0) {
    host_.RaiseFatalError("正しいｻﾑﾈｲﾙﾌｫﾙﾀﾞを設定してください");
  }
  g_setting_shown = 0;
  EndDialog(win::IDCANCEL);
}

void CSettingDlg::ChooseColor(win::COLORREF& color, const char* key) {
  win::CColorDialog dialog(color, 0, nullptr);
  if (dialog.DoModal() != win::IDOK) return;
  // color refers to the host's own value, so the view has the new colour before it repaints. Pure
  // blue, RGB(0, 0, 255), is saved as 16711680.
  color = dialog.GetColor();
  host_.RepaintView();
  win::WriteProfileInt("THUMBNAIL", key, static_cast<int>(color));
}

void CSettingDlg::SetSwitch(int id, int& value, const char* section, const char* key) {
  value = IsDlgButtonChecked(id) != 0 ? 1 : 0;
  win::WriteProfileInt(section, key, value);
}
