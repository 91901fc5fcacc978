// The settings dialog in the running program: a first start without a store
// opens nothing; setting the folders up there makes the next start open one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program_windows.h"
#include "dialogs/setting_dlg.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "res/control_ids.h"
#include "tests/support/program_fixture.h"

namespace {

class SettingProgramTest : public mivu_test::ProgramFixture {
 protected:
  // The program's own dialog, which the start-up check has shown.
  static void ExpectSettingsShown() {
    // The assertion leaves only this helper when it fails, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE before they dereference the pointer.
    ASSERT_NE(g_setting_dlg, nullptr);
    EXPECT_EQ(g_setting_shown, 1) << "the start-up check shows the settings dialog";
    EXPECT_TRUE(g_setting_dlg->IsWindowVisible());
  }
  static void Confirm(CSettingDlg& dialog) {
    // Presses the real OK button, so the program's own message handling runs as it would for a
    // user.
    static_cast<win::CButton*>(dialog.GetDlgItem(win::IDOK))->Click();
  }
};

TEST_F(SettingProgramTest, FoldersSetUpAtTheFirstStartAreOpenedNextTime) {
  // Only the drive is prepared, with no store and no profile entries, which is what makes this a
  // first start.
  config.SetDrives({"C: fixed " + config.Host("c")});
  Start();
  TickUntilIdle();
  EXPECT_TRUE(table().open_folder.empty()) << "nothing opens without a store";
  ASSERT_NO_FATAL_FAILURE(ExpectSettingsShown());
  CSettingDlg& dialog = *g_setting_dlg;
  dialog.SetDlgItemText(IDC_SET_THUMB_FOLDER, "C:\\Mivu\\Thumbnails");
  dialog.SetDlgItemText(IDC_SET_SCRAPBOOK, "C:\\Mivu\\ScrapBook");
  Confirm(dialog);
  EXPECT_TRUE(view->pending_fatal_message.empty()) << view->pending_fatal_message;
  EXPECT_EQ(g_setting_shown, 0);
  EXPECT_FALSE(dialog.IsWindowVisible());
  // Opened by the confirmation itself; no tick runs between the click and this check.
  EXPECT_EQ(table().open_folder, "C:\\Mivu\\ScrapBook") << "the new scrapbook is shown";
  for (const char* letter : {"a", "q", "z"})
    EXPECT_TRUE(std::filesystem::is_directory(config.root() + "/c/Mivu/Thumbnails/" + letter)) << letter;
  // Ends the first run. The dialog reference belongs to that run, so the checks below go through
  // g_setting_dlg again.
  Stop();

  Start();
  EXPECT_EQ(g_setting_shown, 0) << "a complete set-up is not asked for again";
  ASSERT_NE(g_setting_dlg, nullptr);
  // The dialog is created at every start but shown only when the set-up is incomplete.
  EXPECT_FALSE(g_setting_dlg->IsWindowVisible());
  // No ordinary folder was opened yet, so the start is on the scrapbook.
  EXPECT_EQ(view->folder_to_open, "C:\\Mivu\\ScrapBook");
  Tick(2);  // the focus, then the folder
  EXPECT_EQ(table().open_folder, "C:\\Mivu\\ScrapBook");
}

TEST_F(SettingProgramTest, CtrlKHidesTheDialogWithoutCheckingAndShowsItAgain) {
  config.SetDrives({"C: fixed " + config.Host("c")});
  Start();
  ASSERT_NO_FATAL_FAILURE(ExpectSettingsShown());
  CSettingDlg& dialog = *g_setting_dlg;
  // An empty name is something OK would refuse, so it shows whether hiding looks at the fields.
  dialog.SetDlgItemText(IDC_SET_THUMB_FOLDER, "");
  // The same command is sent twice in this test: the first hides the dialog, the second shows it
  // with its fields filled afresh from the settings.
  g_main_frame->SendMessage(win::WM_COMMAND, 32793);
  EXPECT_EQ(g_setting_shown, 0);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_TRUE(view->pending_fatal_message.empty()) << "hiding runs no cancel check";
  g_main_frame->SendMessage(win::WM_COMMAND, 32793);
  EXPECT_EQ(g_setting_shown, 1);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_SET_THUMB_FOLDER), "C:\\Thumbnails") << "unconfirmed text is dropped";
}

TEST_F(SettingProgramTest, AFolderThatCannotBeMadeEndsTheProgramThroughTheTimer) {
  config.SetDrives({"C: fixed " + config.Host("c")});
  // The file blocks the path of the thumbnail folder, so none of its letter folders can be
  // created.
  mivu_test::WriteHostFile(config.root() + "/c/file", "x");
  Start();
  ASSERT_NO_FATAL_FAILURE(ExpectSettingsShown());
  CSettingDlg& dialog = *g_setting_dlg;
  dialog.SetDlgItemText(IDC_SET_THUMB_FOLDER, "C:\\file\\Thumbnails");
  Confirm(dialog);
  // The message is only held in the view at this point. The test reads it before another tick, so
  // the program is still running.
  EXPECT_EQ(view->pending_fatal_message, "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ C:\\file\\Thumbnails\\z 作成不能");
}

}  // namespace
