// Ctrl+Z in the real program: dropped pictures taken back, the grid following,
// the menu item greyed when nothing is left, and the journal kept over a restart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dialogs/message_dlg.h"
#include "platform/cfile.h"
#include "platform/gui/cmdtarget.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/messages.h"
#include "res/resource_ids.h"
#include "tests/support/program_fixture.h"
#include "tests/support/window_driver.h"
#include "tests/view/drop_helper.h"
#include "tests/view/key_helper.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on a folder of numbered pictures, changes files by drops, menu commands or
// keys, then presses Ctrl+Z and checks the host files against the grid. StartOnPhotos comes first
// in a test, and the helpers that send input tick until the program is idle, so the checks see
// settled state. Dialogs are answered by hooks: the folder browser takes the path in choose, and a
// message popup is recorded in popups. Both must be prepared before the input that opens the
// dialog. The same folder has two spellings, config.Host("c/Camera") for the host and "C:\\Camera"
// for the program.
class UndoProgramTest : public mivu_test::ProgramFixture {
 protected:
  void SetUp() override {
    win::SetCommonDialogHook([this](win::CommonDialogDriver& browser) {
      // An empty choose, or a folder the browser does not accept, cancels the browser, so it is
      // not left waiting for an answer.
      if (choose.empty() || !browser.ChooseHostFolder(choose)) browser.Cancel();
    });
  }
  void TearDown() override {
    // The program stops first, while the hook is still there to answer it. The hook captures this
    // fixture and must be cleared before the fixture is destroyed.
    Stop();
    win::SetCommonDialogHook(nullptr);
  }
  void Command(unsigned id) {
    g_main_frame->SendMessage(win::WM_COMMAND, id);
    TickUntilIdle();
  }
  // The next message popup is recorded (its three lines) and closed at once.
  void ExpectPopup() {
    // Returning false for any other window means only a CMessageDlg is recorded and ended. Call
    // this before the action that raises the popup.
    windows.Then([this](win::CWnd* window) {
      auto* popup = dynamic_cast<CMessageDlg*>(window);
      if (popup == nullptr) return false;
      popups.push_back(popup->m_top + "/" + popup->m_middle + "/" + popup->m_bottom);
      popup->EndDialog(win::IDOK);
      return true;
    });
  }
  void Select(const char* name) {
    // Entry names carry no extension and are compared with case, so p01.jpg is selected as "p01".
    for (int i = 0; i < table().count; ++i)
      if (std::string(table().entries[i].name) == name) view->SelectEntry(i, 1);
    ASSERT_EQ(view->CurrentEntryName(), name);
  }
  // Every file of a host folder with its bytes and times.
  std::map<std::string, std::string> Snapshot(const std::string& relative) const {
    // Keyed by file name, so two snapshots compare equal whatever order the directory is read in.
    std::map<std::string, std::string> files;
    for (const auto& file : fs::directory_iterator(config.Host(relative))) {
      struct stat st;
      stat(file.path().c_str(), &st);
      // The time counts in whole seconds: a file with the same bytes but a modification time moved
      // by a second or more compares as different.
      files[file.path().filename().string()] =
          mivu_test::ReadHostFile(file.path().string()) + "@" + std::to_string(st.st_mtim.tv_sec);
    }
    return files;
  }

  std::string choose;  // the host folder the folder browser picks
  mivu_test::WindowDriver windows;
  std::vector<std::string> popups;
  void StartOnPhotos(int count) {
    // Store, pictures and profile must exist before Start, which opens the last folder named
    // there. The ticks then open it and finish its thumbnails.
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(count));
    WriteStandardProfile();
    Start();
    TickUntilIdle();
  }
  bool UndoEnabled() const {
    // Asks the command's update handler, as a menu does before it is shown. Both flags are needed:
    // if no handler sets the state, the item counts as disabled here.
    win::CCmdUI ui;
    ui.m_nID = ID_EDIT_UNDO;
    g_main_frame->OnCmdMsg(ID_EDIT_UNDO, win::CN_UPDATE_COMMAND_UI, &ui);
    return ui.enable_changed() && ui.enabled();
  }
  void PressUndo() {
    mivu_test::PressCtrlLetter(view, 'Z');
    TickUntilIdle();
  }
  std::string EntryNames() const {
    std::string names;
    // Each name is followed by a space, the last one too: two entries give "p00 p01 ", an empty
    // grid gives "".
    for (int i = 0; i < table().count; ++i) names += std::string(table().entries[i].name) + " ";
    return names;
  }
  std::pair<std::time_t, std::time_t> Times(const std::string& program_path) const {
    win::CFileStatus status;
    // {0, 0} stands for a file whose status cannot be read. Two such files would compare equal, so
    // the callers check separately that the files exist.
    if (!win::CFile::GetStatus(program_path.c_str(), status)) return {0, 0};
    return {status.m_ctime, status.m_mtime};
  }
};

TEST_F(UndoProgramTest, DroppedPicturesGoBackNewestFirstAndTheGridFollows) {
  StartOnPhotos(2);
  EXPECT_FALSE(UndoEnabled());
  MakePictures("c/Camera", {{"a.jpg"}, {"b.jpg"}});
  const std::string camera = config.Host("c/Camera");
  // Bytes and times are taken before the drop, because the drop moves the file away from this
  // path.
  const std::string a_bytes = mivu_test::ReadHostFile(camera + "/a.jpg");
  const auto a_times = Times("C:\\Camera\\a.jpg");
  mivu_test::DropHostPaths(view, {camera + "/a.jpg", camera + "/b.jpg"});
  ASSERT_EQ(EntryNames(), "p00 p01 a b ");
  EXPECT_TRUE(UndoEnabled());

  PressUndo();
  EXPECT_TRUE(fs::exists(camera + "/b.jpg"));
  EXPECT_FALSE(fs::exists(config.Host("c/Photos") + "/b.jpg"));
  EXPECT_EQ(EntryNames(), "p00 p01 a ");
  PressUndo();
  EXPECT_EQ(mivu_test::ReadHostFile(camera + "/a.jpg"), a_bytes);
  EXPECT_EQ(Times("C:\\Camera\\a.jpg"), a_times);
  EXPECT_EQ(EntryNames(), "p00 p01 ");
  EXPECT_FALSE(UndoEnabled());
  PressUndo();  // nothing left: nothing happens
  EXPECT_EQ(EntryNames(), "p00 p01 ");
}

TEST_F(UndoProgramTest, ADroppedPictureMovesAsItsOwnFileBesideOneThatDiffersOnlyInCase) {
  StartOnPhotos(1);
  MakePictures("c/Camera", {{"a.jpg"}, {"A.JPG"}});
  const std::string camera = config.Host("c/Camera");
  const std::string lower = mivu_test::ReadHostFile(camera + "/a.jpg");
  // The suffix makes the contents of the two files differ, so moving a.jpg by mistake would show
  // in the byte comparisons. The host file system must keep the two names apart.
  const std::string upper = mivu_test::ReadHostFile(camera + "/A.JPG") + "upper";  // bytes after the picture
  mivu_test::WriteHostFile(camera + "/A.JPG", upper);
  mivu_test::DropHostPaths(view, {camera + "/A.JPG"});
  ASSERT_EQ(EntryNames(), "p00 A ");
  EXPECT_EQ(mivu_test::ReadHostFile(config.Host("c/Photos") + "/A.JPG"), upper);
  EXPECT_FALSE(fs::exists(camera + "/A.JPG"));
  EXPECT_EQ(mivu_test::ReadHostFile(camera + "/a.jpg"), lower);

  PressUndo();
  EXPECT_EQ(mivu_test::ReadHostFile(camera + "/A.JPG"), upper);
  EXPECT_EQ(mivu_test::ReadHostFile(camera + "/a.jpg"), lower);
  EXPECT_EQ(EntryNames(), "p00 ");
}

TEST_F(UndoProgramTest, TheJournalOutlivesTheRunAndShowsThePictureAgainInItsFolder) {
  StartOnPhotos(2);
  MakePictures("c/Camera", {{"c.jpg"}});
  mivu_test::DropHostPaths(view, {config.Host("c/Camera") + "/c.jpg"});
  TickUntilIdle();
  view->folder_to_open = "C:\\Camera";
  Tick(3);  // an empty folder: nothing to paint
  ASSERT_EQ(table().count, 0);
  Stop();

  Start();  // after a run that did not end in order: the (empty) scrapbook
  Tick(4);
  view->folder_to_open = "C:\\Camera";
  Tick(3);
  ASSERT_EQ(table().open_folder, "C:\\Camera");
  ASSERT_TRUE(UndoEnabled());
  // The open folder is the one the picture returns to, not the one it leaves, so the undo has to
  // add an entry to an empty grid and make it current.
  PressUndo();
  EXPECT_EQ(EntryNames(), "c ");
  EXPECT_EQ(view->current_entry, 0);
  EXPECT_FALSE(fs::exists(config.Host("c/Photos") + "/c.jpg"));
}

TEST_F(UndoProgramTest, AnOldPlaceNowTakenIsRefusedAndTheActionBeforeStaysReachable) {
  StartOnPhotos(1);
  MakePictures("c/Camera", {{"a.jpg"}, {"b.jpg"}});
  const std::string camera = config.Host("c/Camera");
  // Two separate drops; b.jpg is the newer action and the first to be taken back.
  mivu_test::DropHostPaths(view, {camera + "/a.jpg"});
  mivu_test::DropHostPaths(view, {camera + "/b.jpg"});
  mivu_test::WriteHostFile(camera + "/b.jpg", "a newcomer");

  ExpectPopup();
  PressUndo();  // the popup tells why; nothing moves
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], "元に戻せません/b.jpg/元の場所に同じ名前のファイルがあります");
  EXPECT_EQ(mivu_test::ReadHostFile(camera + "/b.jpg"), "a newcomer");
  EXPECT_EQ(EntryNames(), "p00 a b ");
  ASSERT_TRUE(UndoEnabled());
  // The refused action is used up, so this press reaches a.jpg. Afterwards nothing is left to
  // undo, although b.jpg still lies in Photos.
  PressUndo();
  EXPECT_TRUE(fs::exists(camera + "/a.jpg"));
  EXPECT_EQ(EntryNames(), "p00 b ");
  EXPECT_FALSE(UndoEnabled());
}

TEST_F(UndoProgramTest, FivePicturesSortedEveryWayComeBackWithFiveCtrlZ) {
  StartOnPhotos(5);
  const auto photos_before = Snapshot("c/Photos");
  choose = config.Host("c/Sorted");
  Command(ID_MOVE_TO_DESTINATION);  // the first one asks for the destination
  Select("p00");
  Command(ID_MOVE_TO_DESTINATION);
  Select("p01");
  Command(ID_MOVE_TO_DESTINATION);
  Select("p02");
  Command(ID_FOLDER_SCRAPBOOK_MOVE);  // parked, with its back-reference
  Select("p03");
  Command(ID_FOLDER_SCRAPBOOK_MOVE);
  Command(ID_TOGGLE_SCRAPBOOK);
  ASSERT_EQ(table().open_folder, "C:\\ScrapBook");
  Select("p02");
  Command(ID_MOVE_TO_FOLDER_BEHIND);
  Select("p03");
  // The command that parked p03 from Photos returns it there when given in the scrapbook.
  Command(ID_FOLDER_SCRAPBOOK_MOVE);  // sent back
  Command(ID_TOGGLE_SCRAPBOOK);
  ASSERT_EQ(EntryNames(), "p02 p03 p04 ");
  ASSERT_EQ(Snapshot("c/Sorted").size(), 2u);

  // Six moves were made: p00 and p01 once each, p02 and p03 twice each. The first command only set
  // the destination and moved nothing.
  for (int i = 0; i < 6; ++i) PressUndo();
  // p03 went into the scrapbook and back: two of the six; p04 never moved.
  EXPECT_EQ(Snapshot("c/Photos"), photos_before);
  EXPECT_TRUE(Snapshot("c/Sorted").empty());
  EXPECT_TRUE(Snapshot("c/ScrapBook").empty());
  EXPECT_EQ(EntryNames(), "p00 p01 p02 p03 p04 ");
  EXPECT_FALSE(UndoEnabled());
}

TEST_F(UndoProgramTest, TakingBackAParkedPictureInTheScrapbookDropsItThere) {
  StartOnPhotos(2);
  Select("p01");
  Command(ID_FOLDER_SCRAPBOOK_MOVE);
  Command(ID_TOGGLE_SCRAPBOOK);
  ASSERT_EQ(EntryNames(), "p01 ");
  // The back-reference beside the parked picture holds just the path of its old folder. Undo must
  // remove it together with the picture.
  const std::string src = config.Host("c/ScrapBook") + "/p01.src";
  EXPECT_EQ(mivu_test::ReadHostFile(src), "C:\\Photos");
  PressUndo();
  EXPECT_EQ(EntryNames(), "");
  EXPECT_FALSE(fs::exists(src));
  EXPECT_TRUE(fs::exists(config.Host("c/Photos") + "/p01.jpg"));
}

// Ctrl+C copies to the destination with the move's guarantees and leaves the
// picture; Ctrl+Z takes back only the copy it made.
TEST_F(UndoProgramTest, ACopyToTheDestinationLeavesThePictureAndCtrlZRemovesOnlyThatCopy) {
  StartOnPhotos(3);
  const auto photos_before = Snapshot("c/Photos");
  choose = config.Host("c/Sorted");
  mivu_test::PressCtrlLetter(view, 'C');  // the first one asks for the destination
  TickUntilIdle();
  // The first Ctrl+C only settles the destination; nothing is copied until the next one.
  EXPECT_TRUE(Snapshot("c/Sorted").empty());
  Select("p01");
  mivu_test::PressCtrlLetter(view, 'C');
  TickUntilIdle();
  Select("p02");
  mivu_test::PressCtrlLetter(view, 'C');
  TickUntilIdle();
  EXPECT_EQ(Snapshot("c/Photos"), photos_before);  // left in place
  EXPECT_EQ(EntryNames(), "p00 p01 p02 ");
  const auto sorted = Snapshot("c/Sorted");
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted.at("p01.jpg"), photos_before.at("p01.jpg"));  // the same bytes and time
  EXPECT_EQ(Times("C:\\Sorted\\p02.jpg"), Times("C:\\Photos\\p02.jpg"));

  // Changed since (same size, another time): refused and kept, the copy before is next.
  const std::string changed = config.Host("c/Sorted") + "/p02.jpg";
  // utimensat takes the access time first, then the modification time. Size and bytes stay as they
  // were, so only the time tells that the copy was changed.
  const struct timespec later[2] = {{1'900'000'000, 0}, {1'900'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, changed.c_str(), later, 0), 0);
  ExpectPopup();
  PressUndo();
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_TRUE(fs::exists(changed));
  // The refusal used up the action for p02.jpg, so this press removes the copy of p01.jpg. The
  // changed p02.jpg stays in Sorted with no action left for it.
  PressUndo();
  EXPECT_FALSE(fs::exists(config.Host("c/Sorted") + "/p01.jpg"));
  EXPECT_EQ(Snapshot("c/Photos"), photos_before);
  EXPECT_FALSE(UndoEnabled());
}

}  // namespace
