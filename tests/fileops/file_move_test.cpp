/*
 * Runs MoveImageFile and RemoveEntry on real files in temporary folders that stand for drives C:
 * and D:. A move is in two halves: MoveImageFile makes the copy and returns 1 once it is in place,
 * leaving the source alone, and RemoveEntry deletes a picture's file and closes the gap in the
 * folder table. The fixture records message boxes and popups, so a refusal can be checked by its
 * return value, its text and the untouched files. Links, a file-size limit and hooks inside the
 * move stand in for full disks and competing programs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fileops/file_move.h"
#include "folder/folder_table.h"
#include "platform/cfile.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Shared set-up for the moves. Paths given to the program use drive letters, while the checks look
// at the same files through host paths, so a test does not rely on the code it is testing to see
// the result.
class FileMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDrives({"C: fixed " + config_.Host("c"), "D: removable " + config_.Host("d")});
    pics_ = config_.Host("c/pics");
    // The popup of a refused move is a dialog built from a template, so this must come before the
    // first move.
    RegisterDialogTemplates();
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      messages_.push_back(text);
      return win::IDOK;
    });
    // The message popup's three lines as they stood on the screen.
    win::SetModalDialogObserver([this](win::CDialog& dialog) {
      // Joining the lines with bars lets one comparison check all three texts and their order; an
      // empty line would still leave its bar.
      popups_.push_back(dialog.GetDlgItemText(IDC_MSG_TOP) + "|" + dialog.GetDlgItemText(IDC_MSG_MIDDLE) + "|" +
                        dialog.GetDlgItemText(IDC_MSG_BOTTOM));
    });
  }
  void TearDown() override {
    // Both callbacks are global and capture this, so they must not outlive the fixture.
    win::SetMessageBoxHandler(nullptr);
    win::SetModalDialogObserver(nullptr);
  }
  // The host names in a host folder.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Builds the path only; a test that needs the folder creates it.
  std::string CHost(const std::string& relative) const { return config_.root() + "/c/" + relative; }
  std::string DHost(const std::string& relative) const { return config_.root() + "/d/" + relative; }

  mivu_test::TempConfig config_;
  std::string pics_;
  std::vector<std::string> messages_;
  std::vector<std::string> popups_;
};

// The top, middle and bottom lines of the popup, joined as the observer in SetUp joins them. The
// middle one is the name the move was asked for.
const std::string kExistsPopup = "移動先に同じ名前のファイルがあります|a.jpg|データの移動を中止しました";

TEST_F(FileMoveTest, CopiesToADriveRootKeepingTimesAndOnlyTheArchiveAttribute) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "picture bytes");
  win::CFileStatus source;
  ASSERT_TRUE(win::CFile::GetStatus("C:\\pics\\a.jpg", source));
  // An odd value also catches a copy whose time is rounded to two seconds, as FAT stores it.
  source.m_mtime = 1'000'000'001;  // an odd second, as NTFS keeps it
  ASSERT_TRUE(win::CFile::SetStatus("C:\\pics\\a.jpg", source));
  // Read back after the change, so the copy is compared with the times the file really has and not
  // with those requested.
  ASSERT_TRUE(win::CFile::GetStatus("C:\\pics\\a.jpg", source));
  // Comes after the last status read, so source does not show the read-only state; the attribute
  // expected of the copy is written out below instead.
  chmod((pics_ + "/a.jpg").c_str(), 0444);

  ASSERT_EQ(MoveImageFile("C:\\pics", "D:\\", "a.jpg"), 1);

  EXPECT_EQ(mivu_test::ReadHostFile(DHost("a.jpg")), "picture bytes");
  EXPECT_TRUE(fs::exists(pics_ + "/a.jpg"));  // the caller deletes the source
  win::CFileStatus copy;
  ASSERT_TRUE(win::CFile::GetStatus("D:\\a.jpg", copy));
  EXPECT_EQ(copy.m_ctime, source.m_ctime);
  EXPECT_EQ(copy.m_mtime, source.m_mtime);
  // 0x20 is the archive bit alone; the read-only bit, 0x01, must not come across.
  EXPECT_EQ(copy.m_attribute, 0x20);  // a read-only source gives a writable copy
}

TEST_F(FileMoveTest, RefusalsWithoutAMessageShowNone) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "new");
  fs::create_directories(CHost("other"));
  // The two spellings differ in letter case and in the closing backslash, and must still count as
  // one folder. Otherwise the picture would be found as its own duplicate and the popup would
  // appear.
  EXPECT_EQ(MoveImageFile("C:\\Pics", "c:\\pics\\", "a.jpg"), 0);  // the same folder
  EXPECT_EQ(MoveImageFile("C:\\pics", "", "a.jpg"), 0);
  EXPECT_EQ(MoveImageFile("C:\\pics", "C:\\other", ""), 0);
  EXPECT_TRUE(popups_.empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Names(CHost("other")).empty());
  EXPECT_EQ(mivu_test::ReadHostFile(pics_ + "/a.jpg"), "new");
}

// The destination already holds a file of that name, in any letter case: the
// three-line popup, nothing written.
TEST_F(FileMoveTest, AnExistingDestinationFileShowsThePopupAndStays) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "new");
  fs::create_directories(CHost("other"));
  // On a host that tells letter case apart, A.JPG and a.jpg could lie side by side, so the clash
  // shows only if the move compares names without regard to case. The popup still gives the name
  // as asked for, a.jpg.
  mivu_test::WriteHostFile(CHost("other/A.JPG"), "old");
  EXPECT_EQ(MoveImageFile("C:\\pics", "C:\\other", "a.jpg"), 0);
  EXPECT_EQ(popups_, std::vector<std::string>{kExistsPopup});
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Names(CHost("other")), std::vector<std::string>{"A.JPG"});
  EXPECT_EQ(mivu_test::ReadHostFile(CHost("other/A.JPG")), "old");
  EXPECT_EQ(mivu_test::ReadHostFile(pics_ + "/a.jpg"), "new");
}

// A link named like the picture in the destination, even one that names
// nothing, counts as a file there: the move never writes through it.
TEST_F(FileMoveTest, ADanglingLinkInTheDestinationIsNeverWrittenThrough) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "new");
  fs::create_directories(CHost("other"));
  const std::string outside = config_.Host("outside");
  // The link's target does not exist, so a check that follows links would report the name as free,
  // and writing to it would create a.jpg in the outside folder. That folder staying empty is the
  // proof.
  ASSERT_EQ(symlink((outside + "/a.jpg").c_str(), CHost("other/a.jpg").c_str()), 0);
  EXPECT_EQ(MoveImageFile("C:\\pics", "C:\\other", "a.jpg"), 0);
  EXPECT_EQ(popups_, std::vector<std::string>{kExistsPopup});
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(Names(CHost("other")), std::vector<std::string>{"a.jpg"});
}

// What a killed move left (a temporary copy nobody holds) goes at the next move
// into that folder; a copy another move is still writing stays.
TEST_F(FileMoveTest, TheNextMoveRemovesCopiesKilledMovesLeft) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "picture");
  fs::create_directories(CHost("dest"));
  mivu_test::WriteHostFile(CHost("dest/.mivu-move-0BADF00D"), "cut pic");
  win::CFile in_progress;
  // Holding this file open is what sets it apart from the leftover above, as both names have the
  // same prefix. The object must stay alive until the move has returned.
  ASSERT_TRUE(in_progress.Open("C:\\dest\\.mivu-move-12345678",
                               win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite));
  ASSERT_EQ(MoveImageFile("C:\\pics", "C:\\dest", "a.jpg"), 1);
  EXPECT_EQ(Names(CHost("dest")), (std::vector<std::string>{".mivu-move-12345678", "a.jpg"}));
  EXPECT_EQ(mivu_test::ReadHostFile(CHost("dest/a.jpg")), "picture");
  EXPECT_TRUE(popups_.empty());
}

TEST_F(FileMoveTest, AnUnreadableSourceIsReported) {
  fs::create_directories(CHost("dest"));
  EXPECT_EQ(MoveImageFile("C:\\pics", "C:\\dest", "missing.jpg"), 0);
  // A failed read names the full source path in a message box; the three-line popup is for a name
  // already taken.
  EXPECT_EQ(messages_, std::vector<std::string>{"C:\\pics\\missing.jpgの読み込みに失敗しました"});
}

TEST_F(FileMoveTest, AShortWriteLeavesNoCopyAndReportsFailure) {
  mivu_test::WriteHostFile(pics_ + "/big.jpg", std::string(64 * 1024, 'x'));
  fs::create_directories(CHost("dest"));
  // A file-size limit makes the write stop part-way, as a full disk does.
  win::IgnoreFileSizeLimitSignal();  // as the program does at its start
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised again without privileges. Of the 65536
  // bytes at most 4096 fit into the copy.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  int result = MoveImageFile("C:\\pics", "C:\\dest", "big.jpg");
  // Restored before any check, because the limit holds for the whole process and would also cut
  // short files written by the test run itself.
  setrlimit(RLIMIT_FSIZE, &old_limit);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages_, std::vector<std::string>{"C:\\dest\\big.jpgの書き込みに失敗しました"});
  EXPECT_FALSE(fs::exists(CHost("dest/big.jpg")));
  EXPECT_TRUE(fs::exists(pics_ + "/big.jpg"));
}

class RecordingListener : public RemoveEntryListener {
 public:
  void ShowEntryAfterRemoval(int index) override { shown = index; }
  void RefreshImageWindowIfShown() override { ++refreshes; }
  void SetAutoPlayRange(int first, int last) override {
    range_first = first;
    range_last = last;
  }
  // The starting value is -2 because -1 is a real result, the last index of an empty range; -2
  // left in place means the call never came.
  int shown = -2, refreshes = 0, range_first = -2, range_last = -2;
};

// Appends an entry by its name without the extension: entry "a" stands for a.jpg on disk. The
// caller must keep the count below the size of the array.
void AddEntry(FolderTable& table, const char* name) {
  ImageEntry& entry = table.entries[table.count++];
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  std::snprintf(entry.tag, sizeof entry.tag, "abc");
}

TEST_F(FileMoveTest, RemoveEntryDeletesTheFileAndKeepsTheIndexInRange) {
  for (const char* name : {"a", "b", "c"}) mivu_test::WriteHostFile(pics_ + "/" + name + ".jpg", name);
  FolderTable table;
  ClearTable(table);
  table.open_folder = "C:\\pics";
  for (const char* name : {"a", "b", "c"}) AddEntry(table, name);
  StoreSettings settings{"C:\\Thumbnails", "C:\\ScrapBook", false};
  RecordingListener listener;

  int index = 2;  // the last entry: the current index moves one back
  // The index is passed by reference and corrected in place. Removing entry 2 of 3 leaves a count
  // of 2, so the index falls to 1, which is also the entry shown and the end of the play range.
  RemoveEntry(table, settings, index, 0, listener);
  EXPECT_FALSE(fs::exists(pics_ + "/c.jpg"));
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(listener.shown, 1);
  EXPECT_EQ(listener.range_last, 1);
  EXPECT_EQ(table.changed, 1);

  index = 0;  // a middle entry: the later ones move down
  RemoveEntry(table, settings, index, 0, listener);
  EXPECT_EQ(table.count, 1);
  // After a is removed, b moves from slot 1 to slot 0, so the unchanged index now means the next
  // picture.
  EXPECT_STREQ(table.entries[0].name, "b");
  EXPECT_EQ(index, 0);

  RemoveEntry(table, settings, index, 0, listener);  // the only entry
  EXPECT_EQ(table.count, 0);
  // With the table empty the index stays 0 although no entry is there, so the count has to be
  // checked before the index is used. The range ends at 0 - 1 = -1.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(listener.range_last, -1);
  EXPECT_FALSE(fs::exists(pics_ + "/b.jpg"));
}

TEST_F(FileMoveTest, TheCopyIsOnTheDiskBeforeItsNameAndTheNameBeforeTheMoveCounts) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "picture bytes");
  // The observer compares paths as plain text, so links in the temporary folder's path are
  // resolved first.
  const std::string destination = fs::canonical(config_.Host("c/dest")).string();
  std::vector<std::string> steps;
  // Records flushes of the destination folder and of temporary copies in it, and passes over
  // others.
  win::SetFlushObserverForTesting([&steps, &destination](const std::string& host_path) {
    if (host_path == destination) {
      steps.push_back("folder");
    } else if (host_path.starts_with(destination + "/.mivu-move-")) {
      steps.push_back("copy");
    }
  });
  // The hook runs just before the copy gets its final name, so it marks where the renaming falls
  // among the flushes.
  win::SetNameRaceHookForTesting([&steps](const std::string&) { steps.push_back("rename"); });
  const int moved = MoveImageFile("C:\\pics", "C:\\dest", "a.jpg");
  // Both hooks are removed before the ASSERT, which may leave the test early while they still
  // refer to its local variables.
  win::SetFlushObserverForTesting(nullptr);
  win::SetNameRaceHookForTesting(nullptr);
  ASSERT_EQ(moved, 1);
  // With the data flushed first, the final name cannot come to stand for a half-written file after
  // a crash. The folder is flushed last, before 1 is returned, because the caller then deletes the
  // source and the new name must already be lasting.
  EXPECT_EQ(steps, (std::vector<std::string>{"copy", "rename", "folder"}));
}

TEST_F(FileMoveTest, AFileThatAppearsAtTheDestinationDuringTheCopyIsNeverReplaced) {
  mivu_test::WriteHostFile(pics_ + "/a.jpg", "picture bytes");
  const std::string destination = config_.Host("c/dest");
  // The file appears after the move has found the name free and before it takes it. An earlier
  // check is therefore not enough: taking the name must itself fail if it exists, whereas a plain
  // POSIX rename would replace the file silently.
  win::SetNameRaceHookForTesting(
      [&destination](const std::string&) { mivu_test::WriteHostFile(destination + "/a.jpg", "appeared"); });
  const int moved = MoveImageFile("C:\\pics", "C:\\dest", "a.jpg");
  win::SetNameRaceHookForTesting(nullptr);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(mivu_test::ReadHostFile(destination + "/a.jpg"), "appeared");
  EXPECT_EQ(Names(destination), std::vector<std::string>{"a.jpg"});  // no copy left beside it
  EXPECT_EQ(popups_, std::vector<std::string>{kExistsPopup});
}

}  // namespace
