#pragma once
// The small modal dialog that asks for a new name: the old name shown read-only,
// the new one typed over it. The folder chooser renames folders with it and the
// image details dialog renames pictures; the caller does the renaming itself.
#include <string>

#include "platform/gui/dialog.h"

class CRenameFolderDlg : public win::CDialog {
 public:
  // No parent: the main window becomes the owner.
  explicit CRenameFolderDlg(win::CWnd* parent = nullptr);

  // Set both before DoModal; m_new_name holds what was typed after IDOK.
  std::string m_old_name;
  std::string m_new_name;
  // The caption, when not the template's "フォルダ名変更" (a picture's rename).
  std::string m_caption;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
};
