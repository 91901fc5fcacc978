#include "navigation/sel_folder_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/program_windows.h"
#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/navigation/fake_navigation_host.h"
#include "tests/navigation/key_input.h"
#include "tests/support/test_support.h"

namespace nav_test {
namespace {

using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

// Drive C: holds \a\b\c, \a\x and \photos with two pictures; drive D: holds \d1\d2.
class SelFolderTest : public ::testing::Test {
 protected:
  // Drives and folders are in place before the dialog is created, so it never meets a half-built
  // tree.
  SelFolderTest() {
    RegisterDialogTemplates();
    config_.SetDrives({"C: fixed " + config_.Host("c"), "D: removable " + config_.Host("d")});
    for (const char* folder : {"c/a/b/c", "c/a/x", "c/photos", "d/d1/d2"}) config_.Host(folder);
    // The two names differ in the case of their extension, and the root listing expects a count of
    // 2 for photos, so both spellings have to count as pictures.
    WriteHostFile(config_.Host("c/photos") + "/1.jpg", "");
    WriteHostFile(config_.Host("c/photos") + "/2.JPG", "");
    dlg_ = std::make_unique<CSelFolderDlg>(host_);
    EXPECT_TRUE(dlg_->CreateHidden(nullptr));
    // The flag is global, so a value left by another test would otherwise carry over into this
    // one.
    g_sel_folder_shown = 0;
  }
  ~SelFolderTest() override {
    // The dialog goes first, so the flag is cleared after whatever its teardown does to it.
    dlg_.reset();
    g_sel_folder_shown = 0;
  }

  void ShowAt(const std::string& folder_to_open) {
    // The chooser takes its start folder from this profile entry when it is shown, so the entry
    // has to be written before the call.
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", folder_to_open.c_str());
    dlg_->ShowChooser();
    Pump();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < list().GetCount(); ++i) lines.push_back(list().GetText(i));
    return lines;
  }
  // With no selection GetCurSel gives LB_ERR, which is no valid line index. The text "(none)"
  // matches no listed line, so a lost selection shows up as a readable mismatch.
  std::string Current() {
    const int index = list().GetCurSel();
    return index == win::LB_ERR ? std::string("(none)") : list().GetText(index);
  }
  bool Enabled(int id) { return dlg_->GetDlgItem(id)->IsWindowEnabled() != win::FALSE; }
  CKeyListBox& list() { return dlg_->folder_list(); }
  // Ctrl is pressed and released around the letter and also passed as held with it, so the list
  // gets the key messages as well as the modifier state.
  void CtrlLetter(char letter) {
    KeyDown(&list(), win::VK_CONTROL, Ctrl::Held);
    PressKey(&list(), static_cast<unsigned>(letter), Ctrl::Held);
    KeyUp(&list(), win::VK_CONTROL);
    Pump();
  }
  void Key(unsigned vk) {
    PressKey(&list(), vk);
    Pump();
  }

  // Members are destroyed in reverse order, so the dialog goes before the host it was given and
  // before the temporary drives.
  TempConfig config_;
  FakeNavigationHost host_;
  std::unique_ptr<CSelFolderDlg> dlg_;
};

TEST_F(SelFolderTest, ShowsTheLastOpenedFolderWithItsLineSelected) {
  ShowAt("C:\\a\\b");
  EXPECT_EQ(g_sel_folder_shown, 1);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_EQ(dlg_->GetWindowText(), "フォルダの選択");
  EXPECT_EQ(dlg_->relative, "\\a");
  EXPECT_EQ(dlg_->selected, "b");
  // The name starts at the seventh character. A picture count ends in the third column, as in "  2
  // photos", and a "+" in the fifth marks a folder with sub-folders: b holds c, while x holds
  // nothing.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"    + b", "      x"}));
  EXPECT_EQ(Current(), "    + b");
  EXPECT_TRUE(Enabled(IDC_SEL_UP));
  EXPECT_TRUE(Enabled(IDC_SEL_ENTER));
  EXPECT_TRUE(Enabled(IDC_SEL_RENAME));
  EXPECT_TRUE(Enabled(win::IDOK));
  EXPECT_EQ(dlg_->drive_combo().GetLBText(dlg_->drive_combo().GetCurSel()), "C:");
  // Shown again, the chooser only takes the focus; "隠す" keeps the start path as the result.
  dlg_->ShowChooser();
  EXPECT_EQ(dlg_->selected, "b");
  static_cast<win::CButton*>(dlg_->GetDlgItem(win::IDCANCEL))->Click();
  EXPECT_EQ(g_sel_folder_shown, 0);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  // The result joins the three parts again: "C:" with "\a" and the selected "b".
  EXPECT_EQ(dlg_->result_path, "C:\\a\\b");
  EXPECT_TRUE(host_.opened.empty());
}

TEST_F(SelFolderTest, RootListsTheRootEntryFirstAndOpensTheBareDrive) {
  // A folder that is gone falls back to the root of its drive.
  ShowAt("C:\\gone\\away");
  EXPECT_EQ(dlg_->relative, "");
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Only the seven leading blanks are checked, which leaves the rest of the root entry's text
  // open. A folder's name would already start at the seventh character.
  EXPECT_EQ(lines[0].substr(0, 7), "       ");
  EXPECT_EQ(lines[1], "    + a");
  EXPECT_EQ(lines[2], "  2   photos");
  EXPECT_EQ(Current(), lines[0]);
  // The root has no parent to go up to, and the selected root entry is not a sub-folder that could
  // be entered.
  EXPECT_FALSE(Enabled(IDC_SEL_UP));
  EXPECT_FALSE(Enabled(IDC_SEL_ENTER));
  EXPECT_FALSE(Enabled(IDC_SEL_RENAME)) << "the root entry cannot be renamed";
  Key(win::VK_RETURN);
  EXPECT_EQ(host_.opened, std::vector<std::string>{"C:"});
  EXPECT_TRUE(dlg_->IsWindowVisible()) << "auto-hide is off";
}

TEST_F(SelFolderTest, LeftAndRightWalkTheTreeAndUpLandsOnTheFolderLeft) {
  ShowAt("C:\\a\\b\\c");
  // The last part of the path becomes the selection, so the list shows the level that holds c, not
  // the inside of c.
  EXPECT_EQ(dlg_->relative, "\\a\\b");
  Key(win::VK_LEFT);
  EXPECT_EQ(dlg_->relative, "\\a");
  EXPECT_EQ(Current(), "    + b");
  Key(win::VK_LEFT);
  EXPECT_EQ(dlg_->relative, "");
  EXPECT_EQ(Current(), "    + a");
  EXPECT_EQ(dlg_->selected, "a");
  Key(win::VK_LEFT);  // at the root: nothing
  EXPECT_EQ(Current(), "    + a");
  Key(win::VK_RIGHT);
  EXPECT_EQ(dlg_->relative, "\\a");
  EXPECT_EQ(Current(), "    + b");
  // Entering a folder selects its first line, whereas going up selects the folder just left.
  EXPECT_EQ(list().GetCurSel(), 0);
  Key(win::VK_DOWN);  // the list box's own key
  EXPECT_EQ(Current(), "      x");
  // The button follows the selected line, not the level: b could be entered, but x on the same
  // level cannot.
  EXPECT_FALSE(Enabled(IDC_SEL_ENTER));
  Key(win::VK_RIGHT);  // x has no sub-folders
  EXPECT_EQ(dlg_->relative, "\\a");
  // The button does the same, and so does a click in the parent-folder display.
  static_cast<win::CButton*>(dlg_->GetDlgItem(IDC_SEL_UP))->Click();
  EXPECT_EQ(dlg_->relative, "");
  EXPECT_EQ(Current(), "    + a");
  Key(win::VK_RIGHT);
  // The point (3, 3) is in the display's own client coordinates, close to its top left corner, so
  // a click away from the centred text works too.
  dlg_->GetDlgItem(IDC_SEL_PARENT)->SendMessage(win::WM_LBUTTONDOWN, 0, win::MAKELPARAM(3, 3));
  EXPECT_EQ(dlg_->relative, "");
  EXPECT_EQ(Current(), "    + a");
  // "選択" opens the folder selected, and a double-click on a "+" line enters it.
  Key(win::VK_RETURN);
  EXPECT_EQ(host_.opened, std::vector<std::string>{"C:\\a"});
  DoubleClickLine(&list(), 1);
  EXPECT_EQ(dlg_->relative, "\\a");
  DoubleClickLine(&list(), 1);  // x: opened
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"C:\\a", "C:\\a\\x"}));
}

// The parent-folder display is white with the path drawn centred in it.
TEST_F(SelFolderTest, ParentDisplayShowsThePathOnWhite) {
  ShowAt("C:\\a\\b\\c");
  win::CWnd* display = dlg_->GetDlgItem(IDC_SEL_PARENT);
  win::RECT client;
  display->GetClientRect(&client);
  win::CClientDC dc(display);
  EXPECT_EQ(dc.GetPixel(1, 1), win::RGB(255, 255, 255));
  // Counts pixels whose low byte, the red part of the colour, is under 128, over the full height
  // and from left up to but not including right.
  auto dark_pixels = [&](int left, int right) {
    int dark = 0;
    for (int x = left; x < right; ++x)
      for (int y = 0; y < client.bottom; ++y) dark += (dc.GetPixel(x, y) & 0xFF) < 128 ? 1 : 0;
    return dark;
  };
  const int middle = client.right / 2;
  // Centred text has to cross the twenty columns around the middle and leave columns 2 to 11
  // white. Text drawn from the left edge would fail the second check.
  EXPECT_GT(dark_pixels(middle - 10, middle + 10), 0) << "the text \\a\\b in the middle";
  EXPECT_EQ(dark_pixels(2, 12), 0) << "nothing at the left edge";
}

TEST_F(SelFolderTest, EachDriveRemembersItsLastPlaceForTheRun) {
  ShowAt("C:\\a\\b");
  Key(win::VK_DOWN);  // x
  CtrlLetter('D');
  EXPECT_EQ(dlg_->drive, "D:");
  EXPECT_EQ(dlg_->relative, "");
  EXPECT_EQ(dlg_->drive_combo().GetLBText(dlg_->drive_combo().GetCurSel()), "D:");
  // A drive visited for the first time starts on its root entry, so one Down reaches d1 and Right
  // then enters it.
  Key(win::VK_DOWN);
  Key(win::VK_RIGHT);
  EXPECT_EQ(dlg_->relative, "\\d1");
  dlg_->ChangeDrive("C:");  // the drive combo
  EXPECT_EQ(dlg_->relative, "\\a");
  // The selection comes back along with the level: x was selected when C: was left, not the b it
  // was opened with.
  EXPECT_EQ(Current(), "      x");
  CtrlLetter('D');
  EXPECT_EQ(dlg_->relative, "\\d1");
  EXPECT_EQ(Current(), "      d2");
  // The memory is indexed by drive letter counted from A as 0, so C: is entry 2. It holds the full
  // path including the selected folder.
  EXPECT_EQ(dlg_->drive_memory[2], "C:\\a\\x");
}

TEST_F(SelFolderTest, CtrlLetterChangesToAnyDriveThatExists) {
  ShowAt("C:\\a");
  ASSERT_EQ(dlg_->drive_combo().GetCount(), 2);
  CtrlLetter('Q');  // no such drive
  EXPECT_EQ(dlg_->drive, "C:");
  // A drive that appeared after the combo was filled.
  config_.Host("e/e1");
  config_.SetDrives({"C: fixed " + config_.Host("c"), "D: removable " + config_.Host("d"),
                     "E: fixed " + config_.Host("e")});
  // The combo held two drives when the chooser was shown, so this change cannot depend on the
  // entries it was filled with then.
  CtrlLetter('E');
  EXPECT_EQ(dlg_->drive, "E:");
  // The two lines are the root entry and e1.
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1], "      e1");
  // A letter without Ctrl is the list box's own type-ahead.
  Key('C');
  EXPECT_EQ(dlg_->drive, "E:");
}

TEST_F(SelFolderTest, TabGivesTheFocusBackOrHidesWithAutoHide) {
  ShowAt("C:\\a");
  Key(win::VK_TAB);
  // With auto-hide off, Tab only hands the focus back to the host and the chooser stays on screen.
  EXPECT_EQ(host_.focus_back, 1);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_FALSE(dlg_->GetDlgItem(IDC_SEL_AUTO_HIDE_MARK)->IsWindowEnabled());
  static_cast<win::CButton*>(dlg_->GetDlgItem(IDC_SEL_AUTO_HIDE))->Click();
  EXPECT_EQ(dlg_->auto_hide, 1);
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "AUTO_HIDE_SF", 0), 1u);
  EXPECT_TRUE(dlg_->GetDlgItem(IDC_SEL_AUTO_HIDE_MARK)->IsWindowEnabled());
  // The button does not stay pressed. The setting shows in auto_hide and in the enabled mark
  // beside it.
  EXPECT_EQ(static_cast<win::CButton*>(dlg_->GetDlgItem(IDC_SEL_AUTO_HIDE))->GetCheck(), win::BST_UNCHECKED);
  Key(win::VK_TAB);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_EQ(g_sel_folder_shown, 0);
  // "選択" hides it too.
  ShowAt("C:\\photos");
  Key(win::VK_RETURN);
  EXPECT_EQ(host_.opened, std::vector<std::string>{"C:\\photos"});
  EXPECT_FALSE(dlg_->IsWindowVisible());
  // A new chooser starts with the stored setting.
  CSelFolderDlg again(host_);
  // The first dialog still exists here, so the value 1 has to reach the second one through the
  // profile.
  ASSERT_TRUE(again.CreateHidden(nullptr));
  EXPECT_EQ(again.auto_hide, 1);
}

TEST_F(SelFolderTest, ListFocusFlagFollowsTheFolderList) {
  ShowAt("C:\\a");
  list().SetFocus();
  // Pumping first lets a focus notification that is still queued arrive before the flag is read.
  Pump();
  EXPECT_EQ(dlg_->list_focus, 1);
  dlg_->drive_combo().SetFocus();
  Pump();
  EXPECT_EQ(dlg_->list_focus, 0);
}

// The rename puts the new name where the old one stood; a refused rename
// changes nothing and says nothing.
TEST_F(SelFolderTest, RenameKeepsTheLineInPlaceAndFailsSilently) {
  for (const char* folder : {"c/r/a", "c/r/b", "c/r/c"}) config_.Host(folder);
  ShowAt("C:\\r\\b");
  ASSERT_EQ(Lines(), (std::vector<std::string>{"      a", "      b", "      c"}));
  // The cases run in order on one dialog. The first turns b into z, so the other two try to rename
  // z and have to leave it as it is.
  struct Case {
    const char* typed;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"z", {"      a", "      z", "      c"}},  // renamed, not sorted again
      {"a", {"      a", "      z", "      c"}},  // taken: nothing happens
      {"..\\up", {"      a", "      z", "      c"}},  // would move the folder: refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The rename dialog is modal and Click returns only when it has ended, so the typing is queued
    // beforehand and runs while the dialog is open.
    RunSoon([&] {
      win::CWnd* edit = win::CWnd::GetFocus();
      if (edit == nullptr || edit->GetDlgCtrlID() != IDC_RENAME_NEW) {
        ADD_FAILURE() << "the new name does not have the focus";
        // Escape goes to whatever has the focus, to end a modal dialog that would otherwise keep
        // Click from returning.
        if (edit != nullptr) PressKey(edit, win::VK_ESCAPE);
        return;
      }
      TypeText(edit, c.typed);
      PressKey(edit, win::VK_RETURN);
    });
    static_cast<win::CButton*>(dlg_->GetDlgItem(IDC_SEL_RENAME))->Click();
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Current(), "      z");
    EXPECT_EQ(dlg_->selected, "z");
  }
  namespace fs = std::filesystem;
  const std::string r = config_.Host("c/r");
  EXPECT_TRUE(fs::is_directory(r + "/z"));
  EXPECT_FALSE(fs::exists(r + "/b"));
  EXPECT_FALSE(fs::exists(config_.Host("c") + "/up"));
  // Listed again, the folder is sorted into place.
  Key(win::VK_LEFT);
  // Left goes up to the root with r selected, and Right enters r again, which reads the folder
  // anew and puts z after c.
  Key(win::VK_RIGHT);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"      a", "      c", "      z"}));
}

}  // namespace
// While shown, the chooser follows what another program does in the folders it
// lists: a picture copied in counts, a folder made shows, the selection stays.
TEST_F(SelFolderTest, CountsAndLinesFollowTheDiskWhileShown) {
  ShowAt("C:\\a\\x");
  ASSERT_EQ(Lines(), (std::vector<std::string>{"    + b", "      x"}));
  WriteHostFile(config_.Host("c/a/x") + "/new.jpg", "");
  WriteHostFile(config_.Host("c/a/x") + "/OTHER.JPG", "");
  WriteHostFile(config_.Host("c/a/x") + "/notes.txt", "");
  config_.Host("c/a/w");
  config_.Host("c/a/b/c/deeper");
  dlg_->FollowDiskChanges();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"    + b", "      w", "  2   x"})) << "x counts its two pictures";
  EXPECT_EQ(Current(), "  2   x");
  EXPECT_EQ(dlg_->selected, "x");
  // Nothing changed since: nothing is listed again.
  list().SetCurSel(0);
  dlg_->FollowDiskChanges();
  EXPECT_EQ(Current(), "    + b");
}

}  // namespace nav_test
