/*
 * Keeps the history and the favourites in two list boxes, each with a line count and a profile
 * entry that have to agree with it. Load fills a box from the profile; a later change edits the
 * box, then the count, and then calls Save. Additions to either list go through PutOnTop, which
 * leaves a selection in that list alone. Opening a folder is left to the host.
 */
#include "navigation/usr_folder_dlg.h"

#include <vector>

#include "app/program_windows.h"
#include "dialogs/hidden_modeless.h"
#include "navigation/folder_history.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/resource_ids.h"

namespace {

const char* KeyOf(FolderList which) { return which == FolderList::History ? "HISTORY" : "FAVORITE"; }

}  // namespace

CUsrFolderDlg::CUsrFolderDlg(NavigationHost& host) : host_(host) {
  static_assert(kCapacity == kFolderListCapacity);
  MapCommand(IDC_USR_CLEAR_HISTORY, [this] { ClearHistory(); });
  MapCommand(IDC_USR_ADD_FAVORITE, [this] { CopyToFavorites(); });
  MapCommand(IDC_USR_DELETE_FAVORITE, [this] { DeleteFavorite(); });
  MapCommand(IDC_USR_AUTO_HIDE, [this] { ToggleAutoHide(); });
  MapControl(win::LBN_DBLCLK, IDC_USR_HISTORY, [this] { OpenSelected(history_); });
  MapControl(win::LBN_DBLCLK, IDC_USR_FAVORITES, [this] { OpenSelected(favorites_); });
  // One selection across both lists.
  MapControl(win::LBN_SETFOCUS, IDC_USR_HISTORY, [this] { favorites_.SetCurSel(-1); });
  MapControl(win::LBN_SETFOCUS, IDC_USR_FAVORITES, [this] { history_.SetCurSel(-1); });
}

win::BOOL CUsrFolderDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_USR_FOLDER, parent, &wndTop);
}

void CUsrFolderDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_USR_HISTORY, history_);
  win::DDX_Control(dx, IDC_USR_FAVORITES, favorites_);
}

win::BOOL CUsrFolderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto_hide = win::GetProfileInt("SETTINGS", "AUTO_HIDE_UF", 0) != 0 ? 1 : 0;
  if (win::CWnd* mark = GetDlgItem(IDC_USR_AUTO_HIDE_MARK)) mark->EnableWindow(auto_hide != 0 ? win::TRUE : win::FALSE);
  return win::TRUE;
}

void CUsrFolderDlg::ShowDialog() {
  host_.StopAndHideAutoPlay();
  // A window already on screen gets no new show notification, so the focus is set here; otherwise
  // OnShowWindow sets it.
  if (g_usr_folder_shown != 0) history_.SetFocus();
  ShowWindow(win::SW_SHOW);
}

void CUsrFolderDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  g_usr_folder_shown = show ? 1 : 0;
  if (!show) return;
  // The focus goes first: the handler mapped in the constructor then clears the favourites'
  // selection before a history line is selected. An empty history is left without a selection.
  history_.SetFocus();
  if (history_.GetCount() > 0) history_.SetCurSel(0);
}

void CUsrFolderDlg::Load(FolderList which) {
  const std::string stored = win::GetProfileString("FOLDER", KeyOf(which), "");
  const DriveTypes drive_types = ReadDriveTypes();
  const std::string scrapbook = host_.ScrapbookFolder();
  win::CListBox& list = ListOf(which);
  list.ResetContent();
  int added = 0;
  // Refused folders do not use up the limit: with 120 stored and 30 of them refused, the other 90
  // are all listed. The refused ones stay in the profile until the next Save of this list.
  for (const std::string& folder : SplitStoredFolders(stored)) {
    if (added >= kCapacity) break;
    if (!KeepStoredFolder(folder, drive_types, scrapbook)) continue;
    list.AddString(folder.c_str());
    ++added;
  }
  CountOf(which) = added;
}

void CUsrFolderDlg::Save(FolderList which) {
  win::CListBox& list = ListOf(which);
  std::vector<std::string> folders;
  // The count, not the box, sets how many lines are written, so callers must bring it up to date
  // first.
  for (int i = 0; i < CountOf(which); ++i) folders.push_back(list.GetText(i));
  win::WriteProfileString("FOLDER", KeyOf(which), JoinStoredFolders(folders).c_str());
}

void CUsrFolderDlg::AddToHistory(const std::string& folder) {
  // Taking the old line out first prevents a duplicate and makes room: in a full list of 100 the
  // count drops to 99, so PutOnTop evicts nothing.
  const int found = history_.FindStringExact(-1, folder.c_str());
  if (found != win::LB_ERR) {
    history_.DeleteString(found);
    --history_count;
  }
  PutOnTop(FolderList::History, folder);
}

void CUsrFolderDlg::CopyToFavorites() {
  const int index = history_.GetCurSel();
  if (index == win::LB_ERR) return;
  const std::string folder = history_.GetText(index);
  if (favorites_.FindStringExact(-1, folder.c_str()) != win::LB_ERR) return;
  // Inserted, not added: a new favourite stands at the top until the next load sorts it.
  PutOnTop(FolderList::Favorites, folder);
}

void CUsrFolderDlg::PutOnTop(FolderList which, const std::string& folder) {
  win::CListBox& list = ListOf(which);
  int& count = CountOf(which);
  const int capacity = which == FolderList::History ? history_capacity : favorites_capacity;
  if (count >= capacity) {
    list.DeleteString(capacity - 1);
    --count;
  }
  list.InsertString(0, folder.c_str());
  list.SetCurSel(0);
  ListOf(which == FolderList::History ? FolderList::Favorites : FolderList::History).SetCurSel(-1);
  ++count;
  Save(which);
}

void CUsrFolderDlg::DeleteFavorite() {
  const int index = favorites_.GetCurSel();
  if (index == win::LB_ERR) return;
  favorites_.DeleteString(index);
  --favorites_count;
  Save(FolderList::Favorites);
}

void CUsrFolderDlg::ClearHistory() {
  history_.ResetContent();
  history_count = 0;
  Save(FolderList::History);
}

void CUsrFolderDlg::OpenSelected(win::CListBox& list) {
  const int index = list.GetCurSel();
  if (index == win::LB_ERR) return;
  // The text is taken before opening: the opening itself moves it in the history.
  const std::string folder = list.GetText(index);
  host_.OpenFolder(folder);
  // Going through OnCancel rather than only hiding the window also sets the host's FocusBack flag.
  if (auto_hide != 0) OnCancel();
}

// The base class's OnOK is not called, so the dialog stays open unless auto-hide closes it in
// OpenSelected.
void CUsrFolderDlg::OnOK() {
  // Opening from the history clears the favourites' selection, so at most one opens.
  if (history_.GetCurSel() != win::LB_ERR) OpenSelected(history_);
  if (favorites_.GetCurSel() != win::LB_ERR) OpenSelected(favorites_);
}

void CUsrFolderDlg::OnCancel() {
  CDialog::OnCancel();
  // The window system need not hand the focus to the main window.
  host_.FocusBack() = 1;
}

void CUsrFolderDlg::ToggleAutoHide() {
  auto_hide = auto_hide != 0 ? 0 : 1;
  if (win::CWnd* mark = GetDlgItem(IDC_USR_AUTO_HIDE_MARK)) mark->EnableWindow(auto_hide != 0 ? win::TRUE : win::FALSE);
  win::WriteProfileInt("SETTINGS", "AUTO_HIDE_UF", auto_hide);
  // Besides returning the focus to the list, this clears a favourites selection through the focus
  // handler.
  history_.SetFocus();
}
