// The settings dialog in the running program: a first start without a store
// opens nothing; setting the folders up there makes the next start open one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/program_windows.h"
#include "dialogs/setting_dlg.h"
#include "dialogs/view_settings_host.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "res/control_ids.h"
#include "tests/support/program_fixture.h"

namespace {

class SettingProgramTest : public mivu_test::ProgramFixture {
 protected:
  void OpenSettings() {
    host_ = std::make_unique<ViewSettingsHost>(*view, *view->GetDocument());
    dialog_ = std::make_unique<CSettingDlg>(*host_);
    ASSERT_TRUE(dialog_->CreateHidden(nullptr));
    dialog_->ToggleShown();
  }
  void CloseSettings() {
    dialog_.reset();
    host_.reset();
    g_setting_shown = 0;
  }
  void TearDown() override {
    CloseSettings();
    ProgramFixture::TearDown();
  }

  std::unique_ptr<ViewSettingsHost> host_;
  std::unique_ptr<CSettingDlg> dialog_;
};

TEST_F(SettingProgramTest, FoldersSetUpAtTheFirstStartAreOpenedNextTime) {
  config.SetDrives({"C: fixed " + config.Host("c")});
  Start();
  TickUntilIdle();
  EXPECT_TRUE(table().open_folder.empty()) << "nothing opens without a store";
  OpenSettings();
  dialog_->SetDlgItemText(IDC_SET_THUMB_FOLDER, "C:\\Mivu\\Thumbnails");
  dialog_->SetDlgItemText(IDC_SET_SCRAPBOOK, "C:\\Mivu\\ScrapBook");
  static_cast<win::CButton*>(dialog_->GetDlgItem(win::IDOK))->Click();
  EXPECT_TRUE(view->pending_fatal_message.empty()) << view->pending_fatal_message;
  EXPECT_EQ(table().open_folder, "C:\\Mivu\\ScrapBook") << "the new scrapbook is shown";
  EXPECT_TRUE(std::filesystem::is_directory(config.root() + "/c/Mivu/Thumbnails/q"));
  CloseSettings();
  Stop();

  Start();
  EXPECT_EQ(view->folder_to_open, "C:\\Mivu\\ScrapBook");
}

TEST_F(SettingProgramTest, AFolderThatCannotBeMadeEndsTheProgramThroughTheTimer) {
  config.SetDrives({"C: fixed " + config.Host("c")});
  mivu_test::WriteHostFile(config.root() + "/c/file", "x");
  Start();
  OpenSettings();
  dialog_->SetDlgItemText(IDC_SET_THUMB_FOLDER, "C:\\file\\Thumbnails");
  static_cast<win::CButton*>(dialog_->GetDlgItem(win::IDOK))->Click();
  EXPECT_EQ(view->pending_fatal_message, "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ C:\\file\\Thumbnails\\z 作成不能");
}

}  // namespace
