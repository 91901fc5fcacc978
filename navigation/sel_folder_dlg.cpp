/*
 * Runs the folder chooser around three strings, drive, relative and selected, which together name
 * the chosen folder. Moving to another place changes them, refills the list through ListFolder,
 * sets the list's selection and ends in SelectionChanged, which reads selected back from the line
 * and sets the buttons. While the window is visible, a timer polls a folder watch and lists again
 * after a change on the disk. Showing the window goes to start_path, so that must be set first; OK
 * joins the three strings and hands the path to the host.
 */
#include "navigation/sel_folder_dlg.h"

#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "dialogs/hidden_modeless.h"
#include "navigation/folder_entries.h"
#include "navigation/rename_folder_dlg.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/resource_ids.h"

namespace {

constexpr int kParentFontHeight = 12;
constexpr win::UINT_PTR kWatchTimerId = 1;
constexpr win::UINT kWatchMs = 500;

bool IsDriveName(const std::string& drive) {
  return drive.size() == 2 && drive[1] == ':' && win::toupper(static_cast<unsigned char>(drive[0])) >= 'A' &&
         win::toupper(static_cast<unsigned char>(drive[0])) <= 'Z';
}

// Needs a name that IsDriveName accepted: "C:" and "c:" both give 2, and the result 0 to 25
// indexes drive_memory.
int DriveIndex(const std::string& drive) { return win::toupper(static_cast<unsigned char>(drive[0])) - 'A'; }

}  // namespace

void CParentFolderStatic::OnLButtonDown(win::UINT flags, win::CPoint point) {
  if (on_click) on_click();
  CStatic::OnLButtonDown(flags, point);
}

CSelFolderDlg::CSelFolderDlg(NavigationHost& host) : host_(host) {
  MapCommand(IDC_SEL_RENAME, [this] { Rename(); });
  MapCommand(IDC_SEL_UP, [this] { GoUp(); });
  MapCommand(IDC_SEL_ENTER, [this] { EnterSelected(); });
  MapCommand(IDC_SEL_AUTO_HIDE, [this] { ToggleAutoHide(); });
  MapControl(win::LBN_SELCHANGE, IDC_SEL_LIST, [this] { SelectionChanged(); });
  MapControl(win::LBN_DBLCLK, IDC_SEL_LIST, [this] { DoubleClicked(); });
  MapControl(win::LBN_SETFOCUS, IDC_SEL_LIST, [this] { list_focus = 1; });
  MapControl(win::LBN_KILLFOCUS, IDC_SEL_LIST, [this] { list_focus = 0; });
  MapControl(win::CBN_SELCHANGE, IDC_SEL_DRIVE, [this] {
    const int index = drives_.GetCurSel();
    if (index != win::CB_ERR) ChangeDrive(drives_.GetLBText(index));
  });
  parent_display_.on_click = [this] { GoUp(); };
}

win::BOOL CSelFolderDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_SEL_FOLDER, parent, &wndTop);
}

void CSelFolderDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_SEL_DRIVE, drives_);
  win::DDX_Control(dx, IDC_SEL_PARENT, parent_display_);
  win::DDX_Control(dx, IDC_SEL_LIST, list_);
}

win::BOOL CSelFolderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto_hide = win::GetProfileInt("SETTINGS", "AUTO_HIDE_SF", 0) != 0 ? 1 : 0;
  Enable(IDC_SEL_AUTO_HIDE_MARK, auto_hide != 0);
  CreateFaceFont(&parent_font_, "ＭＳ ゴシック", kParentFontHeight, 0);
  drives_.ResetContent();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    // GetDriveType gives 0 for an unknown type and 1 for a root that does not exist, so values
    // from DRIVE_REMOVABLE up are letters with a drive.
    if (win::GetDriveTypeA(root.c_str()) >= win::DRIVE_REMOVABLE) drives_.AddString(root.substr(0, 2).c_str());
  }
  return win::TRUE;
}

void CSelFolderDlg::ShowChooser() {
  // When already visible the chooser only takes the focus, so the place the user has walked to is
  // kept.
  if (g_sel_folder_shown != 0) {
    list_.SetFocus();
    return;
  }
  title = "フォルダの選択";
  // Title and path are set before ShowWindow, because OnShowWindow uses both while the window is
  // being shown.
  start_path = win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:");
  ShowWindow(win::SW_SHOWNORMAL);
  list_.SetFocus();
}

void CSelFolderDlg::HideChooser() { OnCancel(); }

void CSelFolderDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  g_sel_folder_shown = show ? 1 : 0;
  if (!show) {
    // A hidden chooser neither polls nor watches; the next showing starts the timer, and its
    // listing sets the watch again.
    KillTimer(kWatchTimerId);
    if (watch_) watch_->Stop();
    return;
  }
  SetTimer(kWatchTimerId, kWatchMs);
  if (!title.empty()) SetWindowText(title.c_str());
  GoToPath(start_path);
}

void CSelFolderDlg::OnPaint() {
  CDialog::OnPaint();
  DrawParentDisplay();
}

win::LRESULT CSelFolderDlg::WindowProc(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_COMMNOTIFY) {
    // Left, Right and the Ctrl letters arrive posted, while Tab is sent when the key goes up, so
    // the list box waits for its handling.
    ForwardedKey(wparam, lparam);
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

void CSelFolderDlg::OnTimer(win::UINT_PTR id) {
  if (id == kWatchTimerId) FollowDiskChanges();
  CDialog::OnTimer(id);
}

void CSelFolderDlg::FollowDiskChanges() {
  if (!watch_ || !watch_->TakeChange()) return;
  // Kept by name, since line numbers may shift when folders come or go.
  const std::string kept = selected;
  const int top = list_.GetTopIndex();
  ListFolder();
  list_.SetTopIndex(top);
  if (kept.empty()) {
    list_.SetCurSel(0);
  } else {
    // If the folder is gone, no line gets selected, and SelectionChanged then clears selected.
    SelectNamed(kept);
  }
  // Setting a list box's selection from code sends no LBN_SELCHANGE, so the handler is called
  // directly, here and after the other moves.
  SelectionChanged();
}

void CSelFolderDlg::ListFolder() {
  list_.ResetContent();
  const std::vector<std::string> entries = ListSubFolderEntries(drive, relative);
  // The folder listed and each of its sub-folders, whose counts the lines show.
  if (!watch_) watch_ = std::make_unique<win::FolderWatch>();
  const std::string folder = drive + relative;
  // The root is passed as "C:\", since to Windows a bare "C:" means the drive's current folder.
  // Sub-folders are added only once the folder itself is watched.
  if (watch_->Watch(relative.empty() ? drive + "\\" : folder, win::WatchFor::kPicturesAndFolders)) {
    for (const std::string& entry : entries)
      watch_->Add(folder + "\\" + EntryName(entry), win::WatchFor::kPicturesAndFolders);
  }
  Enable(IDC_SEL_UP, !relative.empty());
  // At the root this line takes index 0 and pushes the folders down by one; IsRootLine and
  // SelectNamed count on that.
  if (relative.empty()) list_.AddString(RootEntry(CountFolder(drive)).c_str());
  for (const std::string& entry : entries) list_.AddString(entry.c_str());
  // The emptied list has no selection; callers choose a line and then call SelectionChanged, which
  // turns OK on again.
  Enable(win::IDOK, false);
}

bool CSelFolderDlg::IsRootLine(int index) const { return relative.empty() && index == 0; }

void CSelFolderDlg::SelectNamed(const std::string& name) {
  // By the name itself rather than by the whole line, whose count may have
  // changed since the listing.
  const int count = list_.GetCount();
  int loose = win::LB_ERR;
  // Starts at 1 at the root, so that the root line is not compared as a folder name.
  for (int i = relative.empty() ? 1 : 0; i < count; ++i) {
    const std::string line_name = EntryName(list_.GetText(i));
    if (line_name == name) {
      list_.SetCurSel(i);
      return;
    }
    // Remembers the first match that differs in case but goes on looking: for "Cats", a line
    // "cats" at 2 gives way to an exact "Cats" at 3.
    if (loose == win::LB_ERR && win::_stricmp(line_name.c_str(), name.c_str()) == 0) loose = i;
  }
  if (loose != win::LB_ERR) list_.SetCurSel(loose);
}

void CSelFolderDlg::GoToPath(const std::string& path) {
  ChooserPlace place;
  // A path that no longer exists falls back to the root of its drive.
  if (win::_access(path.c_str(), 0) != 0)
    place.drive = path.substr(0, 2);
  else
    place = SplitChooserPath(path);
  // A network path such as "\\server\x" has no colon and yields "\\" as its drive, so the chooser
  // shows C: instead.
  if (!IsDriveName(place.drive)) place = ChooserPlace{"C:", "", ""};
  drive = place.drive;
  relative = place.relative;
  selected = place.selected;
  ListFolder();
  drives_.SelectString(-1, drive.c_str());
  list_.SetFocus();
  if (selected.empty()) {
    list_.SetCurSel(0);
    Enable(IDC_SEL_ENTER, false);
  } else {
    SelectNamed(selected);
  }
  SelectionChanged();
}

void CSelFolderDlg::SelectionChanged() {
  const int index = list_.GetCurSel();
  const std::string line = index != win::LB_ERR ? list_.GetText(index) : std::string();
  Enable(IDC_SEL_RENAME, true);
  // The root line stands for the drive itself, which can be neither entered nor renamed.
  if (index == win::LB_ERR || IsRootLine(index)) {
    selected.clear();
    Enable(IDC_SEL_ENTER, false);
    Enable(IDC_SEL_RENAME, false);
  } else {
    selected = EntryName(line);
    Enable(IDC_SEL_ENTER, EntryMarker(line) == '+');
  }
  Enable(win::IDOK, true);
  DrawParentDisplay();
}

void CSelFolderDlg::EnterSelected() {
  const int index = list_.GetCurSel();
  const std::string line = index != win::LB_ERR ? list_.GetText(index) : std::string();
  // Checked here too, so that a call without a folder to enter leaves relative as it is.
  if (index == win::LB_ERR || IsRootLine(index) || EntryMarker(line) != '+') {
    list_.SetFocus();
    return;
  }
  relative += "\\" + EntryName(line);
  ListFolder();
  DrawParentDisplay();
  Enable(IDC_SEL_ENTER, false);
  list_.SetCurSel(0);
  SelectionChanged();
  list_.SetFocus();
}

void CSelFolderDlg::GoUp() {
  if (relative.empty()) return;
  const UpStep up = SplitRelativeUp(relative);
  relative = up.parent;
  ListFolder();
  // From "\a\b" the list now shows the folders of "\a" with "b" selected, so entering again leads
  // back.
  SelectNamed(up.left);
  // The folder left is selected: the selection change enables "選択" and sets "→"
  // from its marker.
  SelectionChanged();
  list_.SetFocus();
}

void CSelFolderDlg::ChangeDrive(const std::string& new_drive) {
  if (!IsDriveName(new_drive)) return;
  // With nothing selected the stored path ends in "\": "C:\a\" splits back into relative "\a" and
  // an empty name, so the same folder is listed on return.
  if (IsDriveName(drive)) drive_memory[static_cast<std::size_t>(DriveIndex(drive))] = drive + relative + "\\" + selected;
  drive = new_drive;
  drives_.SelectString(-1, drive.c_str());
  // Looked up after drive has changed, so this is the new drive's own last place; if that has been
  // deleted, GoToPath shows the root.
  const std::string& remembered = drive_memory[static_cast<std::size_t>(DriveIndex(drive))];
  GoToPath(remembered.empty() ? drive : remembered);
}

void CSelFolderDlg::DriveLetter(char letter) {
  const std::string root = std::string(1, letter) + ":\\";
  if (win::GetDriveTypeA(root.c_str()) >= win::DRIVE_REMOVABLE) ChangeDrive(root.substr(0, 2));
}

void CSelFolderDlg::Rename() {
  if (selected.empty()) return;
  CRenameFolderDlg dialog;
  dialog.m_old_name = selected;
  dialog.m_new_name = selected;
  if (dialog.DoModal() != win::IDOK) {
    list_.SetFocus();
    return;
  }
  const std::string folder = drive + relative + "\\";
  const std::string& new_name = dialog.m_new_name;
  // A name with a path in it would move the folder rather than rename it.
  if (!IsPlainFolderName(new_name) ||
      win::rename((folder + dialog.m_old_name).c_str(), (folder + new_name).c_str()) != 0) {
    list_.SetFocus();
    return;
  }
  const int index = list_.GetCurSel();
  if (index != win::LB_ERR) {
    // In place, not sorted again: the folder moves to its place at the next listing.
    list_.DeleteString(index);
    // The line is built from a new reading of the renamed folder, so its count and marker are
    // current.
    list_.InsertString(index, SubFolderEntry(CountFolder(folder + new_name), new_name).c_str());
    list_.SetCurSel(index);
  }
  // Set by hand, as replacing the line sends no selection change; OK and a further rename use this
  // name.
  selected = new_name;
  list_.SetFocus();
}

void CSelFolderDlg::OnOK() {
  result_path = drive;
  // Drive "C:", relative "\a" and selected "b" give "C:\a\b". On the root line selected is empty
  // and the bare "C:" goes out, which the host opens as the root.
  if (!selected.empty()) result_path += relative + "\\" + selected;
  host_.OpenFolder(result_path);
  if (auto_hide != 0) {
    g_sel_folder_shown = 0;
    HideAndGiveFocusBack();
  } else {
    list_.SetFocus();
  }
}

void CSelFolderDlg::OnCancel() {
  // Cancelling opens nothing: the result goes back to the path the chooser was shown with.
  result_path = start_path;
  g_sel_folder_shown = 0;
  HideAndGiveFocusBack();
}

void CSelFolderDlg::HideAndGiveFocusBack() {
  ShowWindow(win::SW_HIDE);
  // The window system need not hand the focus to the main window.
  host_.FocusBack() = 1;
}

void CSelFolderDlg::DoubleClicked() {
  const int index = list_.GetCurSel();
  // A folder with sub-folders is entered by a double click; one without them, or the root line, is
  // opened.
  if (index != win::LB_ERR && !IsRootLine(index) && EntryMarker(list_.GetText(index)) == '+') {
    EnterSelected();
    return;
  }
  // Brings selected up to date with the clicked line before OnOK builds the path from it.
  SelectionChanged();
  OnOK();
}

void CSelFolderDlg::ToggleAutoHide() {
  auto_hide = auto_hide != 0 ? 0 : 1;
  Enable(IDC_SEL_AUTO_HIDE_MARK, auto_hide != 0);
  // Stored at each switch, and read back when the dialog is next created.
  win::WriteProfileInt("SETTINGS", "AUTO_HIDE_SF", auto_hide);
  list_.SetFocus();
}

void CSelFolderDlg::ForwardedKey(win::WPARAM kind, win::LPARAM key) {
  if (kind == kDriveLetterKey) {
    if (key >= 'A' && key <= 'Z') DriveLetter(static_cast<char>(key));
    return;
  }
  switch (key) {
    case win::VK_TAB:
      // Tab leaves the chooser: with auto-hide on the window goes away, otherwise it stays visible
      // and only the focus goes back.
      if (auto_hide != 0)
        HideAndGiveFocusBack();
      else
        host_.FocusBack() = 1;
      break;
    case win::VK_LEFT:
      // The arrow keys obey the state of the buttons, so they do nothing where the matching button
      // is disabled.
      if (Enabled(IDC_SEL_UP)) GoUp();
      break;
    case win::VK_RIGHT:
      if (Enabled(IDC_SEL_ENTER)) EnterSelected();
      break;
    default:
      break;
  }
}

void CSelFolderDlg::DrawParentDisplay() {
  if (!parent_display_.IsWindow()) return;
  DrawTextInWindow(&parent_display_, ParentDisplayText(relative).c_str(), &parent_font_,
                   win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  // Has the last word on OK: SelectionChanged enables it and then comes here, where a list without
  // a selection disables it again.
  Enable(win::IDOK, list_.GetCurSel() != win::LB_ERR);
}

void CSelFolderDlg::Enable(int id, bool on) {
  if (win::CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? win::TRUE : win::FALSE);
}

bool CSelFolderDlg::Enabled(int id) const {
  win::CWnd* control = GetDlgItem(id);
  return control != nullptr && control->IsWindowEnabled();
}
