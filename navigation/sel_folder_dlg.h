#pragma once
// The folder chooser: a modeless dialog that walks the drives and folders, each
// line of its list showing the folder's JPEG count and a "+" for sub-folders,
// and opens the chosen folder in the document. Driven by Left, Right, Tab and
// Ctrl+letter in its list as much as by the mouse. It remembers the last place
// on each drive until the program ends.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "navigation/key_list_box.h"
#include "navigation/navigation_host.h"
#include "platform/folder_watch.h"
#include "platform/gui/controls.h"
#include "platform/gui/dc.h"
#include "platform/gui/dialog.h"

// The parent-folder display: a click anywhere in it goes up one level.
class CParentFolderStatic : public win::CStatic {
 public:
  std::function<void()> on_click;

 protected:
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;
};

class CSelFolderDlg : public win::CDialog {
 public:
  explicit CSelFolderDlg(NavigationHost& host);

  // From the template, hidden, at the top of the normal windows.
  win::BOOL CreateHidden(win::CWnd* parent);
  // The view's Tab, Ctrl+O and toolbar button: focus the list of a shown chooser,
  // else show it at the folder last opened.
  void ShowChooser();
  // Esc in the view.
  void HideChooser();

  // The place shown: "C:", "\a\b" (empty at the root), the sub-folder selected
  // (empty for the root entry).
  std::string title;
  std::string drive;
  std::string relative;
  std::string selected;
  std::string start_path;   // where the next showing starts
  std::string result_path;  // the last choice, or the start path after "隠す"
  std::array<std::string, 26> drive_memory;  // the last full path on each drive, this run only
  int auto_hide = 0;
  int list_focus = 0;  // 1 while the folder list has the keyboard focus

  CKeyListBox& folder_list() { return list_; }
  win::CComboBox& drive_combo() { return drives_; }

  // The steps of the chooser, as its buttons and keys run them.
  void GoToPath(const std::string& path);
  void EnterSelected();
  void GoUp();
  void ChangeDrive(const std::string& new_drive);
  void Rename();

  // While shown, the folders listed are watched: what another program adds,
  // removes or renames there shows in the counts and lines at the next look
  // (its own timer, every kWatchMs), the selection kept.
  void FollowDiskChanges();

  win::LRESULT WindowProc(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;
  void OnShowWindow(win::BOOL show, win::UINT status) override;

 protected:
  win::BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnPaint() override;
  void OnTimer(win::UINT_PTR id) override;

 private:
  void ListFolder();
  void SelectionChanged();
  void DoubleClicked();
  void ToggleAutoHide();
  void ForwardedKey(win::WPARAM kind, win::LPARAM key);
  void DriveLetter(char letter);
  void DrawParentDisplay();
  void SelectNamed(const std::string& name);
  bool IsRootLine(int index) const;
  void Enable(int id, bool on);
  bool Enabled(int id) const;
  void HideAndGiveFocusBack();

  NavigationHost& host_;
  CKeyListBox list_;
  win::CComboBox drives_;
  CParentFolderStatic parent_display_;
  win::CFont parent_font_;
  std::unique_ptr<win::FolderWatch> watch_;
};
