/*
 * Tests the window that lists the folder history and the favourites, and the text form in which
 * both are stored. Each list lives in the profile section FOLDER as one string; Load() splits and
 * filters it into a list box, and each change made through AddToHistory() or the buttons tested
 * here is written back at once. Opening a folder goes out through the host, where the fake records
 * it. The tests write the profile before Start(), because the lists are read only when Load()
 * runs.
 */
#include "navigation/usr_folder_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/program_windows.h"
#include "navigation/folder_history.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/navigation/fake_navigation_host.h"
#include "tests/navigation/key_input.h"
#include "tests/support/test_support.h"

namespace nav_test {
namespace {

using mivu_test::TempConfig;

// A pair of ">" ends an entry rather than standing between two, so an unclosed last entry is lost
// and JoinStoredFolders must write the pair after the last folder too. A single ">" stays part of
// the name, as in "C:\\a>b".
TEST(FolderHistory, StoredFormSplitsAtEachPairOfSeparators) {
  const struct {
    const char* stored;
    std::vector<std::string> folders;
  } cases[] = {
      {"", {}},
      {"C:\\A>>C:\\B>>", {"C:\\A", "C:\\B"}},
      {"C:\\A>>C:\\B", {"C:\\A"}},  // text after the last pair is ignored
      {"C:\\A>>>>C:\\B>>", {"C:\\A", ">>C:\\B"}},  // an empty entry spoils the next
      {">>>", {""}},
      {"A>>B>>", {"A", "B"}},
      {"C:\\a>b>>", {"C:\\a>b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitStoredFolders(c.stored), c.folders) << c.stored;
  EXPECT_EQ(JoinStoredFolders({"C:\\A", "C:\\B"}), "C:\\A>>C:\\B>>");
  EXPECT_EQ(JoinStoredFolders({}), "");
}

// C: is a fixed disk, E: removable and empty; C:\ScrapBook is the scrapbook.
class UsrFolderTest : public ::testing::Test {
 protected:
  UsrFolderTest() {
    RegisterDialogTemplates();
    config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
    for (const char* folder : {"c/A", "c/B", "c/ScrapBook"}) config_.Host(folder);
    g_usr_folder_shown = 0;
  }
  ~UsrFolderTest() override {
    // The dialog goes first, so the global is 0 for the next test whatever its destruction does to
    // the flag.
    dlg_.reset();
    g_usr_folder_shown = 0;
  }
  // The dialog as the view's set-up makes it: created, then both lists loaded.
  CUsrFolderDlg& Start() {
    // A second call in one test destroys the earlier dialog, and references returned before then
    // dangle; use the new result or dlg_ from there on.
    dlg_ = std::make_unique<CUsrFolderDlg>(host_);
    EXPECT_TRUE(dlg_->CreateHidden(nullptr));
    dlg_->Load(FolderList::History);
    dlg_->Load(FolderList::Favorites);
    return *dlg_;
  }
  static std::vector<std::string> Lines(win::CListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetText(i));
    return lines;
  }
  // The default "(none)" tells a key that was never written from one stored as an empty string,
  // which is what clearing the history leaves.
  static std::string Stored(const char* key) { return win::GetProfileString("FOLDER", key, "(none)"); }
  void Click(int id) { static_cast<win::CButton*>(dlg_->GetDlgItem(id))->Click(); }

  TempConfig config_;
  FakeNavigationHost host_;
  std::unique_ptr<CUsrFolderDlg> dlg_;
};

TEST_F(UsrFolderTest, LoadDropsVanishedFixedDiskFoldersAndTheScrapbookButKeepsOtherDrives) {
  // C:\Gone is missing from a fixed disk and c:\scrapbook matches the host's folder in spite of
  // its case, so both go. "1:\\x" has no drive letter. The empty entry turns C:\B into ">>C:\\B",
  // which is dropped although C:\B exists. E:\Disc and Q:\Unmapped stay without being found, since
  // neither is on a fixed disk.
  win::WriteProfileString("FOLDER", "HISTORY",
                          "C:\\A>>C:\\Gone>>c:\\scrapbook>>E:\\Disc>>1:\\x>>>>C:\\B>>Q:\\Unmapped>>");
  win::WriteProfileString("FOLDER", "FAVORITE", "C:\\B>>C:\\A>>");
  CUsrFolderDlg& dlg = Start();
  EXPECT_EQ(Lines(dlg.history()), (std::vector<std::string>{"C:\\A", "E:\\Disc", "Q:\\Unmapped"}));
  EXPECT_EQ(dlg.history_count, 3);
  EXPECT_EQ(Lines(dlg.favorites()), (std::vector<std::string>{"C:\\A", "C:\\B"})) << "sorted";
  EXPECT_EQ(dlg.favorites_count, 2);
  // Loading writes nothing back.
  EXPECT_EQ(Stored("HISTORY"), "C:\\A>>C:\\Gone>>c:\\scrapbook>>E:\\Disc>>1:\\x>>>>C:\\B>>Q:\\Unmapped>>");
}

TEST_F(UsrFolderTest, ALoadTakesTheFirstHundredStoredFoldersOfEachList) {
  std::string stored;
  for (int i = 0; i < 120; ++i) stored += "E:\\f" + std::to_string(i) + ">>";
  win::WriteProfileString("FOLDER", "HISTORY", stored.c_str());
  win::WriteProfileString("FOLDER", "FAVORITE", stored.c_str());
  CUsrFolderDlg& dlg = Start();
  for (win::CListBox* list : {&dlg.history(), &dlg.favorites()}) {
    ASSERT_EQ(list->GetCount(), 100);
    // The cut comes before the favourites are sorted: sorted as text first, E:\f100 would follow
    // E:\f10 and be among the hundred kept.
    EXPECT_NE(list->FindStringExact(-1, "E:\\f99"), win::LB_ERR);
    EXPECT_EQ(list->FindStringExact(-1, "E:\\f100"), win::LB_ERR);
  }
  EXPECT_EQ(dlg.history().GetText(99), "E:\\f99") << "in stored order";
  EXPECT_EQ(dlg.history_count, 100);
  EXPECT_EQ(dlg.favorites_count, 100);
}

TEST_F(UsrFolderTest, HistoryKeepsEachFolderOnceNewestFirstAndAtMostAHundred) {
  CUsrFolderDlg& dlg = Start();
  dlg.AddToHistory("C:\\A");
  dlg.AddToHistory("C:\\B");
  // The same folder in another case is not added twice: it moves to the top and takes the new
  // spelling.
  dlg.AddToHistory("c:\\a");
  EXPECT_EQ(Lines(dlg.history()), (std::vector<std::string>{"c:\\a", "C:\\B"}));
  EXPECT_EQ(Stored("HISTORY"), "c:\\a>>C:\\B>>");
  // Two folders and 99 more make 101, so only the oldest, C:\B, drops out and c:\a ends in the
  // last row, 99.
  for (int i = 0; i < 99; ++i) dlg.AddToHistory("E:\\f" + std::to_string(i));
  EXPECT_EQ(dlg.history_count, 100);
  EXPECT_EQ(dlg.history().GetCount(), 100);
  EXPECT_EQ(dlg.history().GetText(99), "c:\\a") << "C:\\B was pushed out";
  EXPECT_EQ(dlg.history().FindStringExact(-1, "C:\\B"), win::LB_ERR);
  EXPECT_EQ(dlg.history().GetText(0), "E:\\f98");
  EXPECT_EQ(dlg.history().GetCurSel(), 0);
  Click(IDC_USR_CLEAR_HISTORY);
  EXPECT_EQ(dlg.history_count, 0);
  EXPECT_EQ(dlg.history().GetCount(), 0);
  EXPECT_EQ(Stored("HISTORY"), "");
}

TEST_F(UsrFolderTest, FavouritesTakeTheSelectedHistoryFolderAtTheTopUntilTheNextLoad) {
  win::WriteProfileString("FOLDER", "FAVORITE", "C:\\B>>");
  CUsrFolderDlg& dlg = Start();
  dlg.AddToHistory("C:\\B");
  dlg.AddToHistory("C:\\A");
  Click(IDC_USR_ADD_FAVORITE);  // A is selected
  EXPECT_EQ(Lines(dlg.favorites()), (std::vector<std::string>{"C:\\A", "C:\\B"}));
  // AddToHistory selects the new top row, which is the folder the button then takes.
  dlg.AddToHistory("E:\\Z");
  Click(IDC_USR_ADD_FAVORITE);
  EXPECT_EQ(Lines(dlg.favorites()), (std::vector<std::string>{"E:\\Z", "C:\\A", "C:\\B"})) << "not sorted yet";
  EXPECT_EQ(dlg.favorites().GetCurSel(), 0);
  EXPECT_EQ(dlg.history().GetCurSel(), win::LB_ERR) << "one selection across both lists";
  EXPECT_EQ(Stored("FAVORITE"), "E:\\Z>>C:\\A>>C:\\B>>");
  // Already a favourite, or nothing selected: no change.
  dlg.history().SetCurSel(1);
  // Row 1 of the history is C:\A, which is already a favourite.
  Click(IDC_USR_ADD_FAVORITE);
  dlg.history().SetCurSel(-1);
  Click(IDC_USR_ADD_FAVORITE);
  EXPECT_EQ(dlg.favorites_count, 3);
  // At the next start the load sorts them.
  EXPECT_EQ(Lines(Start().favorites()), (std::vector<std::string>{"C:\\A", "C:\\B", "E:\\Z"}));
  // Deleting the selected favourite.
  dlg_->favorites().SetCurSel(1);
  Click(IDC_USR_DELETE_FAVORITE);
  EXPECT_EQ(Lines(dlg_->favorites()), (std::vector<std::string>{"C:\\A", "E:\\Z"}));
  EXPECT_EQ(Stored("FAVORITE"), "C:\\A>>E:\\Z>>");
}

TEST_F(UsrFolderTest, AHundredFavouritesLoseTheLastShownForANewOne) {
  std::string stored;
  // Numbers from 100 to 199 all have three digits, so sorting keeps their order: E:\f199 is the
  // last row and the one lost, which leaves E:\f198 at index 99.
  for (int i = 0; i < 100; ++i) stored += "E:\\f" + std::to_string(100 + i) + ">>";
  win::WriteProfileString("FOLDER", "FAVORITE", stored.c_str());
  CUsrFolderDlg& dlg = Start();
  ASSERT_EQ(dlg.favorites_count, 100);
  dlg.AddToHistory("E:\\new");
  Click(IDC_USR_ADD_FAVORITE);
  EXPECT_EQ(dlg.favorites_count, 100);
  EXPECT_EQ(dlg.favorites().GetText(0), "E:\\new");
  EXPECT_EQ(dlg.favorites().GetText(99), "E:\\f198");
}

TEST_F(UsrFolderTest, OpensByDoubleClickAndSelectAndHidesWithAutoHide) {
  win::WriteProfileString("FOLDER", "FAVORITE", "C:\\B>>");
  CUsrFolderDlg& dlg = Start();
  dlg.AddToHistory("C:\\A");
  dlg.ShowDialog();
  Pump();
  EXPECT_EQ(host_.auto_play_stops, 1);
  EXPECT_EQ(g_usr_folder_shown, 1);
  EXPECT_EQ(dlg.history().GetCurSel(), 0);
  DoubleClickLine(&dlg.history(), 0);
  EXPECT_EQ(host_.opened, std::vector<std::string>{"C:\\A"});
  // The favourites list taking the focus clears the history's selection.
  dlg.favorites().SetFocus();
  // The selection is cleared only once the queued focus change has been handled, so the queue must
  // run before the check.
  Pump();
  EXPECT_EQ(dlg.history().GetCurSel(), win::LB_ERR);
  dlg.favorites().SetCurSel(0);
  PressKey(&dlg.favorites(), win::VK_RETURN);  // "選択"
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"C:\\A", "C:\\B"}));
  EXPECT_TRUE(dlg.IsWindowVisible()) << "auto-hide is off";
  Click(IDC_USR_AUTO_HIDE);
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "AUTO_HIDE_UF", 0), 1u);
  EXPECT_TRUE(dlg.GetDlgItem(IDC_USR_AUTO_HIDE_MARK)->IsWindowEnabled());
  // With auto-hide on, the same double click that left the window open before now opens the folder
  // and hides the window, and the view is to get the focus back.
  DoubleClickLine(&dlg.history(), 0);
  EXPECT_EQ(host_.opened.size(), 3u);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(g_usr_folder_shown, 0);
  EXPECT_EQ(host_.focus_back, 1);
}

}  // namespace
}  // namespace nav_test
