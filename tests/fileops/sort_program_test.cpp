// The sorting commands in the running program: the move destination with the
// folder browser, the scrapbook with its back-references, and sending back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cfile.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/messages.h"
#include "res/resource_ids.h"
#include "tests/support/popup_step.h"
#include "tests/support/program_fixture.h"
#include "tests/support/window_driver.h"

namespace {

namespace fs = std::filesystem;

// Runs the program inside the test and gives it commands as its menus and keys would, then checks
// the table, the view and the files on the host. The browser and the message boxes are answered by
// hooks, so no command waits for a user.
class SortProgramTest : public mivu_test::ProgramFixture {
 protected:
  void SetUp() override {
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      boxes.push_back(text);
      return win::IDOK;
    });
    // The folder is noted before anything is chosen, so browser_opened_at is the preselected one.
    // A choice the browser does not accept ends in Cancel too; otherwise it would stay open and
    // the command would not return.
    win::SetCommonDialogHook([this](win::CommonDialogDriver& browser) {
      ++browser_opened;
      browser_title = browser.Title();
      browser_opened_at = browser.CurrentHostFolder();
      if (choose.empty() || !browser.ChooseHostFolder(choose)) browser.Cancel();
    });
  }
  // The program stops first, while the hooks it may still call are in place; they capture this and
  // must not outlive the test.
  void TearDown() override {
    Stop();
    win::SetCommonDialogHook(nullptr);
    win::SetMessageBoxHandler(nullptr);
  }
  // Pictures and profile have to be there before Start, and the ticks let the timer finish opening
  // the folder. A profile value a test writes before this call is kept, which the first test needs
  // for MOVE_TO.
  void StartOn(const std::string& photos_host, int count) {
    MakeStore();
    MakePictures(photos_host, NumberedPictures(count));
    WriteStandardProfile();
    Start();
    TickUntilIdle();
  }
  // SendMessage returns after the handler has run, so a plain move can be checked at once. What
  // the handler leaves to the timer, such as opening a folder, needs TickUntilIdle as well.
  void Command(unsigned id) { g_main_frame->SendMessage(win::WM_COMMAND, id); }
  std::string CHost(const std::string& relative) const { return config.root() + "/c/" + relative; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table().count; ++i) names.push_back(table().entries[static_cast<std::size_t>(i)].name);
    return names;
  }
  // With no such name the selection stays where it was and the check at the end reports it. A
  // failed ASSERT leaves this helper but not the test that called it.
  void Select(const char* name) {
    for (int i = 0; i < table().count; ++i)
      if (std::string(table().entries[static_cast<std::size_t>(i)].name) == name) view->SelectEntry(i, 1);
    ASSERT_EQ(view->CurrentEntryName(), name);
  }

  std::vector<std::string> boxes, popups;
  int browser_opened = 0;
  std::string browser_title, browser_opened_at;
  std::string choose;  // the host folder the browser picks; empty: cancel
  mivu_test::WindowDriver windows;
};

TEST_F(SortProgramTest, TheFirstMoveOfARunAndEveryMoveWithShiftAskForTheDestination) {
  const std::string sorted = config.Host("c/Sorted");
  win::WriteProfileString("JPEG_DATA", "MOVE_TO", "C:\\Sorted");  // from an earlier run
  StartOn("c/Photos", 3);
  view->SelectEntry(0, 1);
  const std::string bytes = mivu_test::ReadHostFile(CHost("Photos/p00.jpg"));
  win::CFileStatus before;
  ASSERT_TRUE(win::CFile::GetStatus("C:\\Photos\\p00.jpg", before));

  choose = sorted;
  Command(ID_MOVE_TO_DESTINATION);  // Ctrl+Y
  EXPECT_EQ(browser_opened, 1);
  EXPECT_EQ(browser_title, "移動先フォルダを選択してください");
  // Compared as paths, so a doubled separator makes no difference.
  EXPECT_EQ(fs::path(browser_opened_at), fs::path(sorted));  // preselected from the profile
  EXPECT_EQ(table().count, 3);  // nothing moved this time
  EXPECT_FALSE(fs::exists(sorted + "/p00.jpg"));
  EXPECT_EQ(view->destination_chosen, 1);

  // The same command again: destination_chosen is now 1, so it moves the picture without asking.
  Command(ID_MOVE_TO_DESTINATION);
  EXPECT_EQ(browser_opened, 1);
  EXPECT_EQ(mivu_test::ReadHostFile(sorted + "/p00.jpg"), bytes);
  EXPECT_FALSE(fs::exists(CHost("Photos/p00.jpg")));
  win::CFileStatus after;
  ASSERT_TRUE(win::CFile::GetStatus("C:\\Sorted\\p00.jpg", after));
  EXPECT_EQ(after.m_mtime, before.m_mtime);
  EXPECT_EQ(after.m_ctime, before.m_ctime);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p01", "p02"}));  // the grid closes up
  EXPECT_EQ(view->current_entry, 0);
  EXPECT_EQ(view->repaint_all, 1);

  // Shift held on the toolbar button: the browser again, nothing moves.
  view->OnKeyDown(win::VK_SHIFT, 1, 0);
  Command(ID_MOVE_TO_DESTINATION_BUTTON);
  EXPECT_EQ(browser_opened, 2);
  // No key-up is sent in this test, so the anchor has to be back at -1 without one.
  EXPECT_EQ(view->shift_anchor, -1);
  EXPECT_EQ(table().count, 2);

  // Cancelling the browser changes nothing.
  choose.clear();
  // Set to a known value first, so the check after the cancelled browser shows that it was left
  // alone.
  win::WriteProfileString("JPEG_DATA", "MOVE_TO", "C:\\Sorted");
  Command(ID_CHOOSE_DESTINATION);  // Ctrl+T
  EXPECT_EQ(browser_opened, 3);
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "MOVE_TO", ""), "C:\\Sorted");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SortProgramTest, TheDestinationIsCheckedBeforeAnythingMoves) {
  config.Host("c/Sorted");
  StartOn("c/Photos", 4);
  // Stands for a destination already chosen in this run; otherwise the first case would open the
  // browser instead of moving.
  view->destination_chosen = 1;
  struct Case {
    const char* name;
    const char* destination;
    bool moves;
    std::string host_target;  // where the picture arrives
    std::vector<std::string> boxes;
  };
  // The order matters, as the cases share one folder. The first three move nothing, so p00 is
  // still entry 0 for the bare drive and lands in the root of C:, where host_target is empty; the
  // last case then takes p01.
  const Case cases[] = {
      {"the open folder", "C:\\Photos", false, "", {"送り元と送り先のフォルダが同じです"}},
      {"the open folder in other case", "c:\\photos", false, "", {}},  // the move refuses silently
      {"a missing folder", "C:\\Gone", false, "", {}},
      {"a bare drive", "C:", true, "", {}},
      {"a folder", "C:\\Sorted\\", true, "Sorted/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    view->SelectEntry(0, 1);
    // Taken before the command, because after a move entry 0 is the next picture.
    const std::string name = view->CurrentEntryName();
    const int count = table().count;
    win::WriteProfileString("JPEG_DATA", "MOVE_TO", c.destination);
    Command(ID_MOVE_TO_DESTINATION);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(table().count, c.moves ? count - 1 : count);
    EXPECT_EQ(fs::exists(CHost("Photos/" + name + ".jpg")), !c.moves);
    if (c.moves) {
      EXPECT_TRUE(fs::exists(CHost(c.host_target + name + ".jpg")));
    }
  }
  EXPECT_EQ(browser_opened, 0);
}

TEST_F(SortProgramTest, ParkingInTheScrapbookAndSendingBack) {
  config.Host("c/ScrapBook");
  // A back-reference alone is no picture, so the run still starts in C:\Photos; the file goes when
  // the scrapbook is opened further down.
  mivu_test::WriteHostFile(CHost("ScrapBook/orphan.src"), "C:\\Photos");  // its picture has gone
  StartOn("c/Photos", 4);

  Select("p01");
  Command(ID_FOLDER_SCRAPBOOK_MOVE);  // Ctrl+U outside the scrapbook: park
  EXPECT_TRUE(fs::exists(CHost("ScrapBook/p01.jpg")));
  EXPECT_FALSE(fs::exists(CHost("Photos/p01.jpg")));
  EXPECT_EQ(mivu_test::ReadHostFile(CHost("ScrapBook/p01.src")), "C:\\Photos");  // no terminator
  Select("p02");
  Command(ID_MOVE_TO_SCRAPBOOK);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p00", "p03"}));

  // p03 is entry 1 here, with p01 and p02 parked, and entry 3 once they are back. Finding it
  // selected at the end shows that the selection is restored by name and not by index.
  Select("p03");
  Command(ID_TOGGLE_SCRAPBOOK);  // Ctrl+S
  EXPECT_EQ(table().folder_behind, "C:\\Photos");
  EXPECT_EQ(table().open_folder, "C:\\Photos");  // until the timer opens the scrapbook
  TickUntilIdle();
  EXPECT_EQ(view->scrapbook_shown, 1);
  EXPECT_EQ(g_main_frame->current_toolbar(), 130);
  EXPECT_EQ(Title(), "ＭＩＶＵ -  スクラップブック   ( ｳﾗ： C:\\Photos ) ");
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/orphan.src")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"p01", "p02"}));
  // Shown again over itself, the scrapbook keeps the folder behind it.
  Command(ID_SHOW_SCRAPBOOK);
  // Taking the open folder as the one behind a second time would put the scrapbook behind itself,
  // and the way back to C:\Photos would be lost.
  TickUntilIdle();
  EXPECT_EQ(table().folder_behind, "C:\\Photos");

  Select("p01");
  // The command that parked p01 now sends it back, since the scrapbook is the folder shown. The
  // back-reference goes along with the picture.
  Command(ID_FOLDER_SCRAPBOOK_MOVE);  // Ctrl+U in the scrapbook: send back
  EXPECT_TRUE(fs::exists(CHost("Photos/p01.jpg")));
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/p01.jpg")));
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/p01.src")));
  Select("p02");
  Command(ID_MOVE_TO_FOLDER_BEHIND);
  EXPECT_TRUE(fs::exists(CHost("Photos/p02.jpg")));
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/p02.src")));
  EXPECT_EQ(table().count, 0);

  Command(ID_CLOSE_SCRAPBOOK);
  TickUntilIdle();
  EXPECT_EQ(view->scrapbook_shown, 0);
  EXPECT_EQ(g_main_frame->current_toolbar(), 128);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p00", "p01", "p02", "p03"}));
  EXPECT_EQ(view->CurrentEntryName(), "p03");  // the name kept when the scrapbook was shown
  EXPECT_TRUE(popups.empty());
}

// a.jpg and a.jpeg are two pictures through the scrapbook and back: each its own
// back-reference, each found again by its file name.
TEST_F(SortProgramTest, AJpgAndAJpegOfOneNameGoToTheScrapbookAndBackEachOnItsOwn) {
  config.Host("c/ScrapBook");
  MakeStore();
  MakePictures("c/Photos", {{"a.jpg"}, {"a.jpeg", 80, 60}, {"b.JPE"}});
  WriteStandardProfile();
  Start();
  TickUntilIdle();
  ASSERT_EQ(table().count, 3);  // a.jpeg, a.jpg, b.JPE
  const auto file_names = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < table().count; ++i)
      names.push_back(EntryFileName(table().entries[static_cast<std::size_t>(i)]));
    return names;
  };
  EXPECT_EQ(file_names(), (std::vector<std::string>{"a.jpeg", "a.jpg", "b.JPE"}));  // as on the disk

  view->SelectEntry(0, 1);
  Command(ID_MOVE_TO_SCRAPBOOK);
  view->SelectEntry(0, 1);
  Command(ID_MOVE_TO_SCRAPBOOK);
  EXPECT_TRUE(fs::exists(CHost("ScrapBook/a.jpeg")));
  EXPECT_TRUE(fs::exists(CHost("ScrapBook/a.jpg")));
  EXPECT_EQ(mivu_test::ReadHostFile(CHost("ScrapBook/a.src")), "C:\\Photos");
  EXPECT_EQ(mivu_test::ReadHostFile(CHost("ScrapBook/a.jpeg.from")), "C:\\Photos");

  Command(ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  ASSERT_EQ(view->scrapbook_shown, 1);
  EXPECT_EQ(file_names(), (std::vector<std::string>{"a.jpeg", "a.jpg"}));
  view->SelectEntry(1, 1);            // a.jpg: the one remembered when the scrapbook closes
  Command(ID_FOLDER_SCRAPBOOK_MOVE);  // sent back
  EXPECT_TRUE(fs::exists(CHost("Photos/a.jpg")));
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/a.src")));
  EXPECT_TRUE(fs::exists(CHost("ScrapBook/a.jpeg.from")));
  view->SelectEntry(0, 1);
  Command(ID_FOLDER_SCRAPBOOK_MOVE);
  EXPECT_TRUE(fs::exists(CHost("Photos/a.jpeg")));
  EXPECT_FALSE(fs::exists(CHost("ScrapBook/a.jpeg.from")));
  EXPECT_TRUE(popups.empty());

  Command(ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  EXPECT_EQ(file_names(), (std::vector<std::string>{"a.jpeg", "a.jpg", "b.JPE"}));  // as on the disk

  // Back from the scrapbook, the entry kept is the one of that file name.
  view->SelectEntry(1, 1);
  Command(ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  ASSERT_EQ(view->scrapbook_shown, 1);
  Command(ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  ASSERT_EQ(view->scrapbook_shown, 0);
  EXPECT_EQ(view->CurrentEntryFileName(), "a.jpg");
}

TEST_F(SortProgramTest, TheStatusLineSaysWhereThePictureWentUntilTheNextStatusText) {
  config.Host("c/Sorted");
  StartOn("c/Photos", 5);
  win::WriteProfileString("JPEG_DATA", "MOVE_TO", "C:\\Sorted");
  view->destination_chosen = 1;
  struct Step {
    const char* name;
    unsigned command;
    const char* status;
  };
  const Step steps[] = {
      {"p00", ID_MOVE_TO_DESTINATION, "p00.jpg → C:\\Sorted"},       // Ctrl+Y
      {"p01", ID_FOLDER_SCRAPBOOK_MOVE, "p01.jpg → C:\\ScrapBook"},  // Ctrl+U: park
      {"p02", ID_MOVE_TO_SCRAPBOOK, "p02.jpg → C:\\ScrapBook"},
      {"", ID_TOGGLE_SCRAPBOOK, nullptr},
      {"p01", ID_FOLDER_SCRAPBOOK_MOVE, "p01.jpg → C:\\Photos"},  // Ctrl+U in the scrapbook: send back
      {"p02", ID_MOVE_TO_FOLDER_BEHIND, "p02.jpg → C:\\Photos"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + " " + std::to_string(step.command));
    if (*step.name != '\0') Select(step.name);
    Command(step.command);
    TickUntilIdle();  // the grid closes up and repaints; the text stays
    if (step.status) {
      EXPECT_EQ(StatusText(), step.status);
    }
  }
  // The next status text replaces it: the mouse over the margin names the current entry.
  view->SendMessage(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(1, 5));
  EXPECT_EQ(StatusText(), "");  // the scrapbook is empty now

  // A move that is refused says nothing of the kind.
  Command(ID_CLOSE_SCRAPBOOK);
  TickUntilIdle();
  Select("p03");
  win::WriteProfileString("JPEG_DATA", "MOVE_TO", "C:\\Photos");
  Command(ID_MOVE_TO_DESTINATION);
  EXPECT_EQ(boxes, std::vector<std::string>{"送り元と送り先のフォルダが同じです"});
  EXPECT_EQ(StatusText(), view->CurrentEntryStatus());
}

TEST_F(SortProgramTest, SendingBackWithoutAUsableBackReferenceOrOriginTellsAndKeepsThePicture) {
  MakePictures("c/ScrapBook", {{"a.jpg"}, {"b.jpg"}, {"c.jpg"}});
  mivu_test::WriteHostFile(CHost("ScrapBook/b.src"), "C:\\Vanished");
  // 303 characters, too long to be taken as a folder name, so c gets the same popup as a, which
  // has no back-reference at all.
  mivu_test::WriteHostFile(CHost("ScrapBook/c.src"), "C:\\" + std::string(300, 'x'));
  StartOn("c/Photos", 1);
  ASSERT_EQ(view->scrapbook_shown, 1);  // a scrapbook holding pictures: the run starts there
  struct Case {
    const char* name;
    const char* popup;
  };
  const Case cases[] = {{"a", "元のフォルダ名を取得できませんでした"},
                        {"b", "元のフォルダは存在していません"},
                        {"c", "元のフォルダ名を取得できませんでした"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popups.clear();
    Select(c.name);
    // Set up before the command, because the popup is modal and Command does not return until it
    // is closed.
    windows.Then(mivu_test::RecordPopup(&popups));
    Command(ID_SEND_BACK);
    EXPECT_EQ(popups, std::vector<std::string>{c.popup});
    EXPECT_EQ(table().count, 3);
  }
  // Closing a scrapbook that was never shown from a folder opens the folder chooser.
  int chooser = 0;
  // Replaced by a counter, so no real chooser opens. The run began in the scrapbook, so there is
  // no folder behind it to return to, and none may be queued for the timer.
  view->links.show_folder_chooser = [&chooser] { ++chooser; };
  Command(ID_TOGGLE_SCRAPBOOK);
  EXPECT_EQ(chooser, 1);
  EXPECT_TRUE(view->folder_to_open.empty());
}

}  // namespace
