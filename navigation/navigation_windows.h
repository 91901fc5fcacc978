#pragma once
// The folder chooser and the history dialog as the view's one-time set-up
// creates them: each hidden, its program-wide pointer set and its visible flag
// 0, the history then loaded from the profile; deleted with the view.
#include <memory>
#include <string>

#include "navigation/navigation_host.h"
#include "platform/gui/wnd.h"

class CSelFolderDlg;
class CUsrFolderDlg;

class NavigationWindows {
 public:
  explicit NavigationWindows(NavigationHost& host);
  // Deletes the chooser, then the history dialog, and clears their pointers.
  ~NavigationWindows();
  NavigationWindows(const NavigationWindows&) = delete;
  NavigationWindows& operator=(const NavigationWindows&) = delete;

  // Each returns false when the window could not be created.
  bool CreateSelFolderDlg(win::CWnd* parent);
  bool CreateUsrFolderDlg(win::CWnd* parent);  // loads the history, then the favourites

  // What the view asks of them; each does nothing while its window is missing.
  void ShowFolderChooser();
  void HideFolderChooser();
  void ShowFolderLists();
  void AddToHistory(const std::string& folder);
  int ChooserListHasFocus() const;

  CSelFolderDlg* sel_folder_dlg() { return sel_folder_dlg_.get(); }
  CUsrFolderDlg* usr_folder_dlg() { return usr_folder_dlg_.get(); }

 private:
  NavigationHost& host_;
  std::unique_ptr<CSelFolderDlg> sel_folder_dlg_;
  std::unique_ptr<CUsrFolderDlg> usr_folder_dlg_;
};
