// Moves, profile writes and a thumbnail's details written back, killed at random
// moments (SIGKILL): no picture is lost, no cut picture ever stands under its
// final name, the profile holds the old or the new value, the thumbnail the old or
// the new details with its picture's time, and what a killed writer left is gone
// after the next operation. MIVU_KILL_TRIALS sets the number of trials of each (200 by default):
//   MIVU_KILL_TRIALS=1000 build/tests/fileops/fileops_tests --gtest_filter='Killed*'
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fileops/file_move.h"
#include "platform/cfile.h"
#include "platform/gui/app.h"
#include "platform/profile.h"
#include "tests/fileops/fault_trials.h"
#include "tests/support/test_support.h"
#include "thumbs/thumbnail_file.h"

namespace {

namespace fs = std::filesystem;
using fault_trials::Names;
using fault_trials::RunKilledAfter;
using fault_trials::Trials;

class KilledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDrives({"C: fixed " + config_.Host("c")});
    // A move that fails reports to a handler, never to a window of a child.
    win::SetMessageBoxHandler([](const std::string&, win::UINT) { return win::IDOK; });
  }
  void TearDown() override { win::SetMessageBoxHandler(nullptr); }
  mivu_test::TempConfig config_;
};

TEST_F(KilledTest, AKilledMoveLeavesTheWholePictureOrNoneAndTheNextMoveCleansUp) {
  std::string picture(512 << 10, '\0');
  std::mt19937 random(12345);
  for (char& c : picture) c = static_cast<char>(random());
  const std::string source = config_.Host("c/pics");
  const std::string destination = config_.Host("c/dest");
  mivu_test::WriteHostFile(source + "/a.jpg", picture);
  const auto move = [] { MoveImageFile("C:\\pics", "C:\\dest", "a.jpg"); };
  static void (*const kMove)() = move;

  // How long a whole move takes here: the kills fall across all of it.
  const long long whole = RunKilledAfter(-1, kMove);
  ASSERT_EQ(mivu_test::ReadHostFile(destination + "/a.jpg"), picture);
  fs::remove(destination + "/a.jpg");

  std::uniform_int_distribution<long long> moment(0, whole + whole / 4);
  for (int trial = 0; trial < Trials(); ++trial) {
    RunKilledAfter(moment(random), kMove);
    ASSERT_EQ(mivu_test::ReadHostFile(source + "/a.jpg"), picture) << "trial " << trial;  // never lost
    // Each move first removes what the killed ones before it left: at most this
    // trial's temporary copy is there.
    int temporaries = 0;
    for (const std::string& name : Names(destination)) {
      if (name == "a.jpg") {
        ASSERT_EQ(mivu_test::ReadHostFile(destination + "/a.jpg"), picture) << "cut picture, trial " << trial;
      } else {
        ASSERT_EQ(name.rfind(".mivu-move-", 0), 0u) << name;
        ++temporaries;
      }
    }
    ASSERT_LE(temporaries, 1) << "trial " << trial;
    fs::remove(destination + "/a.jpg");
  }
  RunKilledAfter(-1, kMove);
  EXPECT_EQ(Names(destination), std::vector<std::string>{"a.jpg"});
}

TEST_F(KilledTest, AKilledProfileWriteLeavesTheOldOrTheNewValueAndNoTemporaries) {
  ASSERT_TRUE(win::WriteProfileInt("SETTINGS", "VALUE", 0));
  const auto write = [] {
    const int old_value = static_cast<int>(win::GetProfileInt("SETTINGS", "VALUE", -1));
    win::WriteProfileInt("SETTINGS", "VALUE", old_value + 1);
  };
  static void (*const kWrite)() = write;
  const long long whole = RunKilledAfter(-1, kWrite);
  std::mt19937 random(54321);
  std::uniform_int_distribution<long long> moment(0, whole + whole / 4);
  int expected = 1;
  for (int trial = 0; trial < Trials() * 2; ++trial) {
    RunKilledAfter(moment(random), kWrite);
    const std::string profile = mivu_test::ReadHostFile(config_.config_folder() + "/mivu.ini");
    const int value = static_cast<int>(win::GetProfileInt("SETTINGS", "VALUE", -1));
    ASSERT_TRUE(value == expected || value == expected + 1) << "trial " << trial << ": " << profile;
    expected = value;
    // Each write first removes what the killed ones before it left.
    int temporaries = 0;
    for (const std::string& name : Names(config_.config_folder())) temporaries += name.rfind(".mivu.ini.", 0) == 0;
    ASSERT_LE(temporaries, 1) << "trial " << trial;
  }
  ASSERT_TRUE(win::WriteProfileInt("SETTINGS", "VALUE", expected + 1));
  for (const std::string& name : Names(config_.config_folder())) EXPECT_NE(name.rfind(".mivu.ini.", 0), 0u);
}

TEST_F(KilledTest, AKilledDetailsWriteLeavesTheOldOrTheNewTrailerWithThePicturesTime) {
  win::BITMAPINFO256 header{};
  header.bmiHeader = {40, 120, 120, 1, 8, win::BI_RGB, 0, 0, 0, 256, 0};
  const std::vector<unsigned char> pixels(kThumbPixelBytes, 7);
  const std::string store = config_.Host("c/Thumbnails/k");
  mivu_test::WriteHostFile(store + "/IMG01-kqb.bmp", BuildThumbnailFile(header, pixels.data(), 640, 480, 0));
  static const char* const kPath = "C:\\Thumbnails\\k\\IMG01-kqb.bmp";
  win::CFileStatus status;
  ASSERT_TRUE(win::CFile::GetStatus(kPath, status));
  status.m_mtime -= 3600;  // the picture's time
  ASSERT_TRUE(win::CFile::SetStatus(kPath, status));
  // Each write turns the orientation code one step on.
  const auto orientation = [] {
    std::vector<unsigned char> file;
    const std::size_t trailer = LoadThumbnailFile(kPath, file);
    return trailer != 0 ? static_cast<int>(TrailerOrientation(file.data() + trailer)) : -1;
  };
  static int (*const kOrientation)() = orientation;
  const auto write = [] { UpdateThumbnailInfo(kPath, (kOrientation() + 1) % 8, "comment"); };
  static void (*const kWrite)() = write;

  const long long whole = RunKilledAfter(-1, kWrite);
  std::mt19937 random(777);
  std::uniform_int_distribution<long long> moment(0, whole + whole / 4);
  int expected = 1;
  for (int trial = 0; trial < Trials(); ++trial) {
    RunKilledAfter(moment(random), kWrite);
    const int now = orientation();
    ASSERT_TRUE(now == expected || now == (expected + 1) % 8) << "trial " << trial << ": " << now;
    expected = now;
    win::CFileStatus after;
    ASSERT_TRUE(win::CFile::GetStatus(kPath, after));
    ASSERT_EQ(after.m_mtime, status.m_mtime) << "trial " << trial;  // still current
    int temporaries = 0;
    for (const std::string& name : Names(store)) {
      if (name == "IMG01-kqb.bmp") continue;
      ASSERT_EQ(name.rfind(".mivu-info-", 0), 0u) << name;
      ++temporaries;
    }
    ASSERT_LE(temporaries, 1) << "trial " << trial;
  }
  RunKilledAfter(-1, kWrite);
  EXPECT_EQ(Names(store), std::vector<std::string>{"IMG01-kqb.bmp"});
}

}  // namespace
