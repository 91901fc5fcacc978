#pragma once
// The history and favourites dialog: the folders opened most recently, newest
// first, and the folders the user copied over from the history, each opened
// with one double-click. Both lists live in the profile and survive the run.
#include <string>

#include "navigation/navigation_host.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"

enum class FolderList { Favorites = 0, History = 1 };

class CUsrFolderDlg : public win::CDialog {
 public:
  explicit CUsrFolderDlg(NavigationHost& host);

  // From the template, hidden, at the top of the normal windows.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Commands 32816 and 32845.
  void ShowDialog();

  // Fills a list from the profile, dropping what no longer belongs there.
  void Load(FolderList which);
  void Save(FolderList which);
  // Every folder the document opens but the scrapbook.
  void AddToHistory(const std::string& folder);

  int history_count = 0;
  int favorites_count = 0;
  int history_capacity = kCapacity;
  int favorites_capacity = kCapacity;
  int auto_hide = 0;

  win::CListBox& history() { return history_; }
  win::CListBox& favorites() { return favorites_; }

  void OnShowWindow(win::BOOL show, win::UINT status) override;

 protected:
  win::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(win::CDataExchange* dx) override;

 private:
  static constexpr int kCapacity = 100;
  win::CListBox& ListOf(FolderList which) { return which == FolderList::History ? history_ : favorites_; }
  int& CountOf(FolderList which) { return which == FolderList::History ? history_count : favorites_count; }
  // The folder as line 0, the oldest line dropped at capacity, the other list's selection cleared; saved.
  void PutOnTop(FolderList which, const std::string& folder);
  void CopyToFavorites();
  void DeleteFavorite();
  void ClearHistory();
  void OpenSelected(win::CListBox& list);
  void ToggleAutoHide();

  NavigationHost& host_;
  win::CListBox history_;
  win::CListBox favorites_;
};
