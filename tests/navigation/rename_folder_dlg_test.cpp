#include "navigation/rename_folder_dlg.h"

#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/navigation/key_input.h"

namespace nav_test {
namespace {

// The dialog opens with the old name in both edits, the new one focused and
// selected, so that typing replaces it ("z" gives "z", not "bz"); Enter keeps
// what was typed, Esc drops it.
TEST(RenameFolderDlg, TypingReplacesTheSelectedOldNameAndTheEndingKeyDecides) {
  RegisterDialogTemplates();
  struct Case {
    const char* typed;
    unsigned key;
    int result;
    const char* new_name;
  };
  const Case cases[] = {
      {"z", win::VK_RETURN, win::IDOK, "z"},
      {"zz", win::VK_ESCAPE, win::IDCANCEL, "b"},
      {"", win::VK_RETURN, win::IDOK, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CRenameFolderDlg dialog;
    dialog.m_old_name = "b";
    dialog.m_new_name = "b";
    std::string old_shown, focus_text;
    bool old_read_only_kept = false;
    RunSoon([&] {
      win::CWnd* focus = win::CWnd::GetFocus();
      if (focus == nullptr) {
        ADD_FAILURE() << "nothing has the focus";
        dialog.EndDialog(-2);
        return;
      }
      EXPECT_EQ(focus->GetDlgCtrlID(), IDC_RENAME_NEW);
      focus_text = focus->GetWindowText();
      old_shown = dialog.GetDlgItemText(IDC_RENAME_OLD);
      TypeText(focus, c.typed);
      // Typing into the old name's edit changes nothing: it is read-only.
      win::CWnd* old_edit = dialog.GetDlgItem(IDC_RENAME_OLD);
      TypeText(old_edit, "x");
      old_read_only_kept = old_edit->GetWindowText() == "b";
      PressKey(focus, c.key);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(focus_text, "b");
    EXPECT_EQ(old_shown, "b");
    EXPECT_TRUE(old_read_only_kept);
    EXPECT_EQ(dialog.m_new_name, c.new_name);
    EXPECT_EQ(dialog.m_old_name, "b");
  }
}

TEST(RenameFolderDlg, CaptionAndNamesOfAnyLength) {
  RegisterDialogTemplates();
  CRenameFolderDlg dialog;
  const std::string long_name(300, 'n');
  dialog.m_old_name = "写真";
  dialog.m_new_name = long_name;
  std::string caption, shown;
  RunSoon([&] {
    caption = dialog.GetWindowText();
    shown = dialog.GetDlgItemText(IDC_RENAME_NEW);
    PressKey(dialog.GetDlgItem(IDC_RENAME_NEW), win::VK_RETURN);
  });
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  EXPECT_EQ(caption, "フォルダ名変更");
  EXPECT_EQ(shown, long_name);
  EXPECT_EQ(dialog.m_new_name, long_name);
}

}  // namespace
}  // namespace nav_test
