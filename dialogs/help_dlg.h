#pragma once
// The help viewer: the program's manual, one topic at a time, in a topmost
// window beside the thumbnails. The manual is the program file's path with
// "man" for its last three characters, read once at the first showing.
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"

// What the viewer asks of the view.
class HelpHost {
 public:
  virtual ~HelpHost() = default;
  // The view takes the keyboard focus back at its next tick.
  virtual void GiveFocusBack() = 0;
};

class CHelpDlg : public win::CDialog {
 public:
  // help_file: the manual to read; empty for the program's own.
  explicit CHelpDlg(HelpHost& host, std::string help_file = {});

  // Creates the viewer from its template, hidden and topmost.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Commands 32798 and 32818: flips the help-visible flag, shows or hides the viewer.
  void ToggleShown();
  // Greys "次へ" on the last topic, selects line k and shows its text.
  void SelectTopic(int k);

  std::string shown_text;  // the text box

  win::BOOL OnInitDialog() override;
  void OnShowWindow(win::BOOL show, win::UINT status) override;
  void OnMove(int x, int y) override;
  // The text box takes what the window has beyond its template's size.
  void OnSize(win::UINT type, int cx, int cy) override;
  void OnOK() override;      // "消す"
  void OnCancel() override;  // "次へ", Enter and Esc

 protected:
  void DoDataExchange(win::CDataExchange* dx) override;

 private:
  void Load();
  void ShowTopic();
  void EnableNext(int k);

  HelpHost& host_;
  std::string help_file_;
  bool loaded_ = false;
  std::vector<std::string> texts_;
  win::CComboBox topics_;
  // The text box's distance from the client area's right and bottom edges, as the template has it.
  win::SIZE text_margin_{-1, -1};
};
