/*
 * Drives the settings dialog through its own controls, with a fake host standing in for the
 * document and view and a temporary folder as drive C:. Tests put host values and profile keys in
 * place before opening the dialog, then click and examine the host's fields, the profile, the
 * folders on disk and the recorded message boxes. Two ways of saving are told apart: switches, the
 * display list and colours are stored at once, while folders, editor and font size wait for OK.
 * Cancel checks the thumbnail store and may raise the fatal path; hiding by the command checks
 * nothing.
 */
#include "dialogs/setting_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_windows.h"
#include "platform/gui/app.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/controls.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The document's settings record and the view's values, as the dialog sees them.
class FakeSettingsHost : public SettingsHost {
 public:
  // The getters return references, so whatever the dialog assigns lands in the fields below, where
  // the tests read it directly.
  std::string& ThumbnailFolder() override { return thumbnail_folder; }
  std::string& ScrapbookFolder() override { return scrapbook_folder; }
  std::string& ImageEditor() override { return image_editor; }
  int& AddQuotation() override { return add_quotation; }
  int& MinFontSize() override { return min_font_size; }
  win::COLORREF& SelColor() override { return sel_color; }
  win::COLORREF& BackColor() override { return back_color; }
  void RepaintView() override { ++repaints; }
  void ReorderFolder() override { ++reorders; }
  void OpenFolder(const std::string& folder) override { opened.push_back(folder); }
  // Keeps just the latest message: a later failure overwrites an earlier one, and the empty string
  // means none was raised.
  void RaiseFatalError(const std::string& message) override { fatal = message; }

  std::string thumbnail_folder = "C:\\Thumbnails";
  std::string scrapbook_folder = "C:\\ScrapBook";
  std::string image_editor;
  int add_quotation = 0;
  int min_font_size = 10;
  win::COLORREF sel_color = 8421376;
  win::COLORREF back_color = 12043728;
  int repaints = 0;
  int reorders = 0;
  std::vector<std::string> opened;
  std::string fatal;
};

class SettingDlgTest : public ::testing::Test {
 protected:
  SettingDlgTest() {
    RegisterDialogTemplates();
    config_.SetDrives({"C: fixed " + config_.Host("c")});
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      boxes_.push_back(text);
      return win::IDOK;
    });
  }
  // The handler, the hook and the shown flag are global and outlive the fixture. The handler also
  // captures this, so it must go before boxes_ is destroyed.
  ~SettingDlgTest() override {
    win::SetMessageBoxHandler(nullptr);
    win::SetCommonDialogHook(nullptr);
    g_setting_shown = 0;
  }

  // The dialog as the view's set-up makes it, then shown by the settings command.
  CSettingDlg& Open() {
    // Set host_ and the profile before calling this: the controls are filled from them on the way
    // to being shown, and a later change in host_ would not be seen in an open dialog.
    dialog_ = std::make_unique<CSettingDlg>(host_);
    EXPECT_TRUE(dialog_->CreateHidden(nullptr));
    dialog_->ToggleShown();
    return *dialog_;
  }
  // The cast is unchecked, so id must name a button, and Open() must have run first.
  void Click(int id) { static_cast<win::CButton*>(dialog_->GetDlgItem(id))->Click(); }
  // The default of -1 tells a key that was never written from one stored as 0.
  int Profile(const char* section, const char* key) {
    return static_cast<int>(win::GetProfileInt(section, key, -1));
  }
  std::string ProfileText(const char* section, const char* key) {
    return win::GetProfileString(section, key, "?");
  }
  bool HostFolder(const std::string& relative) { return fs::is_directory(config_.root() + "/c/" + relative); }
  // Fills in just the two folders; the editor and font size go to OK as they stand in the dialog.
  void Confirm(const char* thumbnails, const char* scrapbook) {
    dialog_->SetDlgItemText(IDC_SET_THUMB_FOLDER, thumbnails);
    dialog_->SetDlgItemText(IDC_SET_SCRAPBOOK, scrapbook);
    Click(win::IDOK);
  }

  mivu_test::TempConfig config_;
  // Declared before dialog_, so it is destroyed after it: the dialog works on this host for its
  // whole life.
  FakeSettingsHost host_;
  std::unique_ptr<CSettingDlg> dialog_;
  std::vector<std::string> boxes_;
};

TEST_F(SettingDlgTest, HoldsFourSettingsFromTheProfile) {
  win::WriteProfileInt("SETTINGS", "DISPLAY_MODE", 2);
  win::WriteProfileInt("JPEG_DATA", "OPEN_BY_DBLCLK", 1);
  win::WriteProfileInt("THUMBNAIL", "SEND_COMMENT", 1);
  CSettingDlg& dlg = Open();
  EXPECT_EQ(dlg.display_mode, 2);
  EXPECT_EQ(dlg.open_by_dblclk, 1);
  EXPECT_EQ(dlg.send_comment, 1);
  // USE_LOCAL_FOLDER is the one key of the four not written above, so this checks the default for
  // a missing key.
  EXPECT_EQ(dlg.use_local_folder, 0);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SET_OPEN_BY_DBLCLK), 1u);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SET_USE_LOCAL), 0u);
  EXPECT_EQ(static_cast<win::CComboBox*>(dlg.GetDlgItem(IDC_SET_DISPLAY_MODE))->GetCurSel(), 2);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_THUMB_FOLDER), "C:\\Thumbnails");
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_FONT_SIZE), "10");
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(g_setting_shown, 1);
}

TEST_F(SettingDlgTest, SwitchesListAndColoursAreSavedAtOnceAndKeptByCancel) {
  // Only the top folder is made, without its subfolders a to z. The store therefore exists but is
  // incomplete, which the Cancel at the end depends on.
  fs::create_directories(config_.root() + "/c/Thumbnails");
  CSettingDlg& dlg = Open();
  Click(IDC_SET_USE_LOCAL);
  Click(IDC_SET_ADD_QUOTATION);
  Click(IDC_SET_SEND_COMMENT);
  Click(IDC_SET_OPEN_BY_DBLCLK);
  EXPECT_EQ(Profile("THUMBNAIL", "USE_LOCAL_FOLDER"), 1);
  EXPECT_EQ(Profile("JPEG_DATA", "ADD_QUOTATION"), 1);
  EXPECT_EQ(Profile("THUMBNAIL", "SEND_COMMENT"), 1);
  EXPECT_EQ(Profile("JPEG_DATA", "OPEN_BY_DBLCLK"), 1);
  EXPECT_EQ(dlg.use_local_folder, 1);
  EXPECT_EQ(host_.add_quotation, 1);
  auto* list = static_cast<win::CComboBox*>(dlg.GetDlgItem(IDC_SET_DISPLAY_MODE));
  list->SetCurSel(1);
  // As in Win32, selecting an entry from code sends no CBN_SELCHANGE, so the test sends the
  // notification a user's choice would cause.
  dlg.SendMessage(win::WM_COMMAND, win::MAKEWPARAM(IDC_SET_DISPLAY_MODE, win::CBN_SELCHANGE),
                  reinterpret_cast<win::LPARAM>(list));
  EXPECT_EQ(dlg.display_mode, 1);
  EXPECT_EQ(Profile("SETTINGS", "DISPLAY_MODE"), 1);

  // The hook answers the colour dialog in the user's place and must be set before the click that
  // opens it. RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121, the number expected in the
  // profile.
  win::SetCommonDialogHook([](win::CommonDialogDriver& d) { d.ChooseColor(win::RGB(1, 2, 3)); });
  Click(IDC_SET_SEL_COLOR);
  EXPECT_EQ(host_.sel_color, win::RGB(1, 2, 3));
  EXPECT_EQ(Profile("THUMBNAIL", "SELCOLOR"), static_cast<int>(win::RGB(1, 2, 3)));
  EXPECT_EQ(host_.repaints, 1);
  win::SetCommonDialogHook([](win::CommonDialogDriver& d) { d.Cancel(); });
  Click(IDC_SET_BACK_COLOR);
  EXPECT_EQ(host_.back_color, 12043728u);
  // Still -1, the helper's default: a cancelled choice writes no key at all, not even the
  // unchanged colour.
  EXPECT_EQ(Profile("THUMBNAIL", "BACKCOLOR"), -1);

  // Cancel on an incomplete store ends the program through the fatal path; the
  // switches stay as saved.
  Click(win::IDCANCEL);
  EXPECT_EQ(host_.fatal, "正しいｻﾑﾈｲﾙﾌｫﾙﾀﾞを設定してください");
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(g_setting_shown, 0);
  EXPECT_EQ(Profile("THUMBNAIL", "USE_LOCAL_FOLDER"), 1);
}

TEST_F(SettingDlgTest, CancelOnACompleteStoreEndsNothing) {
  // One subfolder for each letter from a to z makes the store complete; with any of them missing,
  // this would not be the case under test.
  for (char c = 'a'; c <= 'z'; ++c) fs::create_directories(config_.root() + "/c/Thumbnails/" + c);
  Open();
  Click(win::IDCANCEL);
  EXPECT_EQ(host_.fatal, "");
}

TEST_F(SettingDlgTest, ConfirmCreatesTheStoreAndANewScrapbookAndSavesTheFields) {
  CSettingDlg& dlg = Open();
  dlg.SetDlgItemText(IDC_SET_EDITOR, "C:\\Tools\\edit.exe");
  dlg.SetDlgItemText(IDC_SET_FONT_SIZE, "20");
  Confirm("C:\\Mivu\\Thumbs", "C:\\Mivu\\Scrap");
  EXPECT_TRUE(boxes_.empty());
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(HostFolder(std::string("Mivu/Thumbs/") + c)) << c;
  EXPECT_TRUE(HostFolder("Mivu/Scrap"));
  EXPECT_EQ(host_.thumbnail_folder, "C:\\Mivu\\Thumbs");
  EXPECT_EQ(host_.scrapbook_folder, "C:\\Mivu\\Scrap");
  EXPECT_EQ(host_.image_editor, "C:\\Tools\\edit.exe");
  EXPECT_EQ(host_.min_font_size, 20) << "typed sizes are not held to the up-down range";
  EXPECT_EQ(ProfileText("THUMBNAIL", "FOLDER"), "C:\\Mivu\\Thumbs");
  EXPECT_EQ(ProfileText("SCRAPBOOK", "FOLDER"), "C:\\Mivu\\Scrap");
  EXPECT_EQ(ProfileText("JPEG_DATA", "IMAGE_EDITOR"), "C:\\Tools\\edit.exe");
  EXPECT_EQ(Profile("THUMBNAIL", "MINFONTSIZE"), 20);
  // The view is sent to the scrapbook because this confirmation created it. The second one below
  // finds the folder there, so the count stays at one.
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"C:\\Mivu\\Scrap"}));
  EXPECT_EQ(host_.fatal, "");
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(g_setting_shown, 0);
  // An existing scrapbook does not switch the view.
  dlg.ToggleShown();
  Confirm("C:\\Mivu\\Thumbs", "C:\\Mivu\\Scrap");
  EXPECT_EQ(host_.opened.size(), 1u);
}

TEST_F(SettingDlgTest, RefusalsKeepTheDialogOpen) {
  // Gives the first two cases a scrapbook that already exists, so the thumbnail folder is the only
  // thing left to refuse.
  fs::create_directories(config_.root() + "/c/Existing");
  CSettingDlg& dlg = Open();
  struct Case {
    const char* thumbnails;
    const char* scrapbook;
    const char* message;
  } cases[] = {
      {"", "C:\\Existing", "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ名を入力してください"},
      {"C:\\", "C:\\Existing", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｻﾑﾈｲﾙﾌｫﾙﾀﾞにできません"},
      {"C:\\Store", "", "ｽｸﾗｯﾌﾟﾌﾞｯｸに使用するﾌｫﾙﾀﾞ名を入力してください"},
      {"C:\\Store", "C:\\", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません"},
      {"C:\\Store", "C:", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません"},
  };
  // The dialog is opened once for all cases, so each round relies on the one before having left it
  // open. Exactly one box per round shows that checking stops at the first fault.
  for (const Case& c : cases) {
    boxes_.clear();
    Confirm(c.thumbnails, c.scrapbook);
    ASSERT_EQ(boxes_.size(), 1u) << c.thumbnails << " " << c.scrapbook;
    EXPECT_EQ(boxes_[0], c.message);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_THUMB_FOLDER), c.thumbnails) << "the user's text stays";
  }
  EXPECT_EQ(host_.scrapbook_folder, "C:\\ScrapBook");
  EXPECT_TRUE(host_.opened.empty());
}

TEST_F(SettingDlgTest, FoldersThatCannotBeMadeRaiseTheFatalPath) {
  // An ordinary file named "file" stands where a parent folder is needed, so no folder can be made
  // below it.
  mivu_test::WriteHostFile(config_.root() + "/c/file", "x");
  CSettingDlg& dlg = Open();
  Confirm("C:\\file\\Thumbs", "C:\\Scrap");
  // The message names z, the last of the 26 subfolders, not a, where the trouble starts.
  EXPECT_EQ(host_.fatal, "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ C:\\file\\Thumbs\\z 作成不能");
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"C:\\Scrap"})) << "the rest of the processing still runs";
  EXPECT_FALSE(dlg.IsWindowVisible());
  // The last failure raised is the one shown.
  dlg.ToggleShown();
  // The thumbnail folder can be made this time, so the scrapbook's failure is what replaces the
  // message left in host_ by the first confirmation.
  Confirm("C:\\Thumbs", "C:\\file\\Scrap");
  EXPECT_EQ(host_.fatal, "ｽｸﾗｯﾌﾟﾌｫﾙﾀﾞ(C:\\file\\Scrap)作成不能");
}

TEST_F(SettingDlgTest, TheCommandHidesWithoutCheckingAndDropsUnconfirmedText) {
  CSettingDlg& dlg = Open();
  // An empty folder name would be refused by OK, and no store exists here, which Cancel would
  // report. Neither a box nor a fatal message may follow from hiding.
  dlg.SetDlgItemText(IDC_SET_THUMB_FOLDER, "");
  dlg.ToggleShown();
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(host_.fatal, "");
  dlg.ToggleShown();
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_THUMB_FOLDER), "C:\\Thumbnails");
}

TEST_F(SettingDlgTest, UpDownStaysWithinEightToThirteen) {
  host_.min_font_size = 12;
  CSettingDlg& dlg = Open();
  auto* spin = static_cast<win::CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_SET_FONT_SPIN));
  // From 12 the first step reaches 13 and the other four change nothing. Of the ten steps down,
  // five go from 13 to 8 and the rest stay there.
  for (int i = 0; i < 5; ++i) spin->Step(+1);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_FONT_SIZE), "13");
  for (int i = 0; i < 10; ++i) spin->Step(-1);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_SET_FONT_SIZE), "8");
  // Not a whole number: refused, and the previous size stays.
  dlg.SetDlgItemText(IDC_SET_FONT_SIZE, "abc");
  Click(win::IDOK);
  // Still the 12 from before the arrows were used: stepping changes only the text in the dialog,
  // and the refused OK passes nothing on to the host.
  EXPECT_EQ(host_.min_font_size, 12);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(dlg.IsWindowVisible());
}

}  // namespace
