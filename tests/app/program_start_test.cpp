// Starting and ending the real program: the start folder and toolbar, the
// abnormal-end marker after an orderly end and after a kill, a first start
// without a store, and a file named on the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mivu_app.h"
#include "app/program_windows.h"
#include "app/start_mode.h"
#include "fileops/file_move.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "platform/gui/messages.h"
#include "tests/support/program_fixture.h"

namespace {

class ProgramStartTest : public mivu_test::ProgramFixture {};

// One start of the program: scrapbook_has_pictures and abnormal_end set the state before Start(),
// toolbar and folder are what must come of it, and what labels a failed check.
struct StartCase {
  const char* what;
  bool scrapbook_has_pictures;
  int abnormal_end;
  int toolbar;
  const char* folder;
};

class StartChoiceTest : public mivu_test::ProgramFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartChoiceTest, StartToolbarAndFirstFolder) {
  const StartCase& c = GetParam();
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  if (c.scrapbook_has_pictures) MakePictures("c/ScrapBook", {{"s.jpg"}});
  WriteStandardProfile();
  // Written after the standard profile, so that the marker is 1 whatever that call stored; the
  // other cases leave it alone.
  if (c.abnormal_end) win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 1);
  Start();
  EXPECT_EQ(g_main_frame->current_toolbar(), c.toolbar) << c.what;
  // The buttons are checked besides the toolbar's number: item 5 is ID_SHOW_SCRAPBOOK (32821) on
  // the folder toolbar and ID_CLOSE_SCRAPBOOK (32833) on the scrapbook one.
  EXPECT_EQ(g_main_frame->toolbar().GetItemID(5), c.toolbar == kToolbarFolder ? 32821u : 32833u) << c.what;
  // Read before this test runs a tick, so it is the folder requested at the start, not yet the one
  // the table holds.
  EXPECT_EQ(view->folder_to_open, c.folder) << c.what;
  // The run is marked as running from the frame's creation on.
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 0), 1u) << c.what;
}

// Either reason alone leads to the scrapbook: the second case has the marker at 1 but no pictures
// there, the third has pictures and the marker at 0.
INSTANTIATE_TEST_SUITE_P(
    ThreeCases, StartChoiceTest,
    ::testing::Values(StartCase{"orderly end, empty scrapbook", false, 0, kToolbarFolder, "C:\\Photos"},
                      StartCase{"killed run", false, 1, kToolbarScrapbook, "C:\\ScrapBook"},
                      StartCase{"scrapbook holding pictures", true, 0, kToolbarScrapbook, "C:\\ScrapBook"}));

TEST_F(ProgramStartTest, OrderlyEndClearsTheMarkerAndSavesTheFrame) {
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  WriteStandardProfile();
  Start();
  Tick(4);
  g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
  // The defaults here and in the next check differ from the expected values, so a missing entry
  // fails as well as a wrong one.
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 0u);
  EXPECT_EQ(win::GetProfileInt("THUMBNAIL", "NORMAL_COLUMNS", 0), 4u);
  int x = 0, y = 0, w = 0, h = 0;
  // The entry holds four numbers: left, top, width and height. sscanf returns 4 when all of them
  // are read; a missing entry gives the empty string and so EOF.
  EXPECT_EQ(std::sscanf(win::GetProfileString("Position", "MainFrame", "").c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
  EXPECT_GE(w, 50);
  EXPECT_FALSE(g_main_frame->IsWindowVisible());
}

TEST_F(ProgramStartTest, ClosingTheWindowIsAnOrderlyEndToo) {
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  WriteStandardProfile();
  Start();
  Tick(4);
  // Makes sure the marker was set while running, so that the 0 read below comes from the close.
  ASSERT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 0), 1u);
  g_main_frame->SendMessage(win::WM_CLOSE);
  win::PumpWaitingMessages();
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 0u);
}

TEST_F(ProgramStartTest, WithoutAStoreNoFolderIsOpened) {
  // A folder with a picture is there, so an empty folder_to_open does not come from having nothing
  // to open.
  config.Host("c/Photos");
  MakePictures("c/Photos", NumberedPictures(1));
  Start();  // no profile at all: defaults, marker reads 1
  EXPECT_EQ(g_main_frame->current_toolbar(), kToolbarScrapbook);
  EXPECT_TRUE(view->folder_to_open.empty());
  Tick(5);
  EXPECT_EQ(table().count, 0);
}

TEST_F(ProgramStartTest, AFileOnTheCommandLineOpensItsFolder) {
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  MakePictures("c/Other", {{"x.jpg"}, {"y.jpg"}, {"z.jpg"}});
  WriteStandardProfile();
  Start(config.Host("c/Other") + "/y.jpg");
  EXPECT_EQ(view->folder_to_open, "C:\\Other");
  Tick(2);
  EXPECT_EQ(table().open_folder, "C:\\Other");
  // The whole folder is loaded, not just the picture named in the argument.
  EXPECT_EQ(table().count, 3);
}

TEST_F(ProgramStartTest, CommandLineForms) {
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  MakePictures("c/Other", {{"x.jpg"}, {"y.jpg"}, {"y.jpeg"}, {"z.jpg"}});
  MakePictures("c/Zo\xC3\xAB", {{"a.jpg"}, {"caf\xC3\xA9.jpg"}});  // "Zoë", "café"
  mivu_test::WriteHostFile(config.Host("c/Other") + "/notes.txt", "text");
  const std::string other = config.Host("c/Other");
  struct Case {
    const char* what;
    std::string argument;
    const char* folder;    // opened at the start
    // Zero-based place in the folder's list. Other holds x.jpg, y.jpeg, y.jpg and z.jpg in that
    // order, so y.jpeg is 1, y.jpg 2 and z.jpg 3; a folder argument or a refused one leaves 0.
    int current;           // entry made current
    const char* complaint;  // on the standard error stream, or empty
  } cases[] = {
      {"a picture relative to the current folder", "y.jpg", "C:\\Other", 2, ""},
      {"a *.jpeg picture, not the *.jpg one of its name", "y.jpeg", "C:\\Other", 1, ""},
      {"an absolute host path of a folder opens that folder", other, "C:\\Other", 0, ""},
      {"a folder relative to the current folder", "../Other/", "C:\\Other", 0, ""},
      {"a program path", "C:\\Other\\z.jpg", "C:\\Other", 3, ""},
      // Typed in UTF-8; "ë" and "é" have no code page 932 form and are escaped.
      {"a program path with names code page 932 lacks", "C:\\Zo\xC3\xAB\\caf\xC3\xA9.jpg", "C:\\Zo\xF2\xF1", 1, ""},
      {"a path no drive maps", "/nonexistent-mivu/a.jpg", "C:\\Photos", 0, "not on a mapped drive"},
      {"a file that is no picture", other + "/notes.txt", "C:\\Photos", 0, "not a JPEG picture"},
      {"a picture that is not there", "C:\\Other\\none.jpg", "C:\\Photos", 0, "no such picture or folder"},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  // The relative arguments are resolved against this folder. It belongs to the whole process, so
  // it is put back after the loop; the checks in the loop are EXPECTs, which do not return early
  // and skip that.
  std::filesystem::current_path(other);
  for (const Case& c : cases) {
    // Each case is a run of its own, from Start() to Stop(), and begins with the profile written
    // anew, so that nothing an earlier run stored decides its folder.
    WriteStandardProfile();
    ::testing::internal::CaptureStderr();
    // Only the start is captured, so a complaint has to be made there and not at a later tick.
    Start(c.argument);
    const std::string complaint = ::testing::internal::GetCapturedStderr();
    Tick(2);
    EXPECT_EQ(table().open_folder, c.folder) << c.what;
    EXPECT_EQ(view->current_entry, c.current) << c.what;
    // Other output on the error stream is tolerated; what must be absent is a line of the
    // program's own, known by its "mivu:" prefix.
    if (*c.complaint == '\0') {
      EXPECT_EQ(complaint.find("mivu:"), std::string::npos) << c.what << ": " << complaint;
    } else {
      EXPECT_NE(complaint.find(c.complaint), std::string::npos) << c.what << ": " << complaint;
      EXPECT_NE(complaint.find(c.argument), std::string::npos) << c.what << ": names the argument";
    }
    Stop();
  }
  std::filesystem::current_path(before);
}

TEST_F(ProgramStartTest, FilesFromTheCommandLineJoinTheRecentFileList) {
  MakeStore();
  MakePictures("c/Other", {{"x.jpg"}, {"y.jpg"}});
  WriteStandardProfile();
  win::WriteProfileString("Recent File List", "File1", "C:\\Old\\a.jpg");
  win::WriteProfileString("Recent File List", "File2", "C:\\OTHER\\Y.JPG");  // the same file, other case
  win::WriteProfileString("Recent File List", "File3", "C:\\Old\\c.jpg");
  win::WriteProfileString("Recent File List", "File4", "C:\\Old\\d.jpg");
  Start(config.Host("c/Other") + "/y.jpg");
  // The file goes to the front in its new spelling and its old entry is dropped regardless of
  // case: a, Y, c, d becomes y, a, c, d. The list stays at four, so d.jpg is not pushed out.
  EXPECT_EQ(g_app->recent_files(),
            (std::vector<std::string>{"C:\\Other\\y.jpg", "C:\\Old\\a.jpg", "C:\\Old\\c.jpg", "C:\\Old\\d.jpg"}));
  // Called directly, as the list is checked in the profile next and must have been stored by then.
  g_app->ExitInstance();
  EXPECT_EQ(win::GetProfileString("Recent File List", "File1", ""), "C:\\Other\\y.jpg");
  EXPECT_EQ(win::GetProfileString("Recent File List", "File4", ""), "C:\\Old\\d.jpg");
}

// The real program, killed while it runs, leaves the marker at 1, and the next
// start then chooses the scrapbook.
TEST(ProgramKillTest, KilledRunLeavesTheMarker) {
  mivu_test::TempConfig config;
  for (char letter = 'a'; letter <= 'z'; ++letter) config.Host(std::string("c/Thumbnails/") + letter);
  config.Host("c/ScrapBook");
  mivu_test::WriteHostFile(config.Host("c/Photos") + "/a.jpg",
                           jpeg_fixture::EncodeJpeg(16, 16, jpeg_fixture::GradientPicture(16, 16)));
  win::WriteProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
  win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\Photos");
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
  // The control for the last check: with the marker at 0 and an empty scrapbook the folder toolbar
  // is chosen, so the marker alone makes the difference later.
  ASSERT_EQ(ChooseStartToolbar(), kToolbarFolder);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Lets the program's windows be created on a machine without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(MIVU_PROGRAM, MIVU_PROGRAM, static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child at once, without running the rest of the
    // tests or the parent's exit handlers a second time.
    _exit(127);
  }
  bool running = false;
  for (int i = 0; i < 600 && !running; ++i) {  // up to 30 s on a loaded machine
    win::Sleep(50);
    // The child writes the profile from another process; reading it again is what makes the change
    // visible here.
    win::ReloadPlatformConfig();
    running = win::GetProfileInt("SETTINGS", "ABNORMAL_END", 0) == 1;
  }
  // SIGKILL cannot be caught, so the program gets no chance to clear the marker. The kill comes
  // before the assertion on running, which would otherwise return and leave the child behind.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so it can write nothing more before the profile is read
  // again.
  waitpid(child, &status, 0);
  ASSERT_TRUE(running) << "the program did not mark its run";
  win::ReloadPlatformConfig();
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 0), 1u);
  EXPECT_EQ(ChooseStartToolbar(), kToolbarScrapbook);
}

}  // namespace

namespace {

// Under a file-size limit the program lives on: a move past the limit is
// refused with the write-failure message, the source kept and no copy left.
TEST_F(ProgramStartTest, AMovePastTheFileSizeLimitIsRefusedAndTheProgramLives) {
  MakeStore();
  MakePictures("c/Photos", {{"big.jpg", 320, 240}});
  WriteStandardProfile();
  const std::string destination = config.Host("c/Dest");
  Start();
  std::vector<std::string> messages;
  // Collects the text and answers OK in place of a box that would wait for the user. It refers to
  // the local messages, so it is removed before the test ends.
  win::SetMessageBoxHandler([&messages](const std::string& text, win::UINT) {
    messages.push_back(text);
    return win::IDOK;
  });
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered; with the hard limit untouched the old value can be restored
  // without privileges.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // A write past the limit raises SIGXFSZ, whose default action ends the process, so returning
  // from this call at all is part of the test. The limit holds for the whole process and is lifted
  // right afterwards, before anything else is written.
  const int result = MoveImageFile("C:\\Photos", "C:\\Dest", "big.jpg");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  win::SetMessageBoxHandler(nullptr);

  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"C:\\Dest\\big.jpgの書き込みに失敗しました"});
  EXPECT_TRUE(std::filesystem::is_empty(destination));
  EXPECT_TRUE(std::filesystem::exists(config.root() + "/c/Photos/big.jpg"));
}

}  // namespace
