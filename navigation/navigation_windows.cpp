/*
 * Owns the two dialogs and publishes each through a program-wide pointer once its window exists.
 * The Create methods must run before the other calls have any effect, since those test both the
 * object and its window.
 */
#include "navigation/navigation_windows.h"

#include "app/program_windows.h"
#include "navigation/sel_folder_dlg.h"
#include "navigation/usr_folder_dlg.h"

NavigationWindows::NavigationWindows(NavigationHost& host) : host_(host) {}

NavigationWindows::~NavigationWindows() {
  // The shared pointer is cleared before the dialog is deleted, so it does not dangle during the
  // destruction. The comparison leaves a pointer to some other dialog alone.
  if (g_sel_folder_dlg == sel_folder_dlg_.get()) {
    g_sel_folder_dlg = nullptr;
    g_sel_folder_shown = 0;
  }
  sel_folder_dlg_.reset();
  if (g_usr_folder_dlg == usr_folder_dlg_.get()) {
    g_usr_folder_dlg = nullptr;
    g_usr_folder_shown = 0;
  }
  usr_folder_dlg_.reset();
}

bool NavigationWindows::CreateSelFolderDlg(win::CWnd* parent) {
  sel_folder_dlg_ = std::make_unique<CSelFolderDlg>(host_);
  // On failure the object stays without a window and the shared pointer is not set; the IsWindow
  // tests below cover that state.
  if (!sel_folder_dlg_->CreateHidden(parent)) return false;
  g_sel_folder_dlg = sel_folder_dlg_.get();
  g_sel_folder_shown = 0;
  return true;
}

bool NavigationWindows::CreateUsrFolderDlg(win::CWnd* parent) {
  usr_folder_dlg_ = std::make_unique<CUsrFolderDlg>(host_);
  if (!usr_folder_dlg_->CreateHidden(parent)) return false;
  g_usr_folder_dlg = usr_folder_dlg_.get();
  g_usr_folder_shown = 0;
  // Comes after the window is created and the pointer and flag are set.
  usr_folder_dlg_->Load(FolderList::History);
  usr_folder_dlg_->Load(FolderList::Favorites);
  return true;
}

void NavigationWindows::ShowFolderChooser() {
  if (sel_folder_dlg_ && sel_folder_dlg_->IsWindow()) sel_folder_dlg_->ShowChooser();
}

void NavigationWindows::HideFolderChooser() {
  if (sel_folder_dlg_ && sel_folder_dlg_->IsWindow()) sel_folder_dlg_->HideChooser();
}

void NavigationWindows::ShowFolderLists() {
  if (usr_folder_dlg_ && usr_folder_dlg_->IsWindow()) usr_folder_dlg_->ShowDialog();
}

void NavigationWindows::AddToHistory(const std::string& folder) {
  if (usr_folder_dlg_ && usr_folder_dlg_->IsWindow()) usr_folder_dlg_->AddToHistory(folder);
}

int NavigationWindows::ChooserListHasFocus() const {
  // Without a window the answer is 0, the same as for a list without the focus.
  return sel_folder_dlg_ && sel_folder_dlg_->IsWindow() ? sel_folder_dlg_->list_focus : 0;
}
