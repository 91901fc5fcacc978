// Moves and profile writes onto a file system that fills up (a tiny tmpfs).
// Where the machine allows no mount the tests skip; the file-size limit trials
// of file_move_test stand in for them. MIVU_KILL_TRIALS sets the number of
// random trials (200 by default), as for the killed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fileops/file_move.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/fileops/fault_trials.h"
#include "tests/support/small_file_system.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using fault_trials::Names;
using fault_trials::Trials;

std::string RandomBytes(std::size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDrives({"C: fixed " + config_.Host("c"), "D: fixed " + config_.Host("d")});
    pics_ = config_.Host("c/pics");
    destination_ = config_.Host("d");
    RegisterDialogTemplates();
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      messages_.push_back(text);
      return win::IDOK;
    });
    win::SetModalDialogObserver([this](win::CDialog&) { ++popups_; });
  }
  void TearDown() override {
    win::SetMessageBoxHandler(nullptr);
    win::SetModalDialogObserver(nullptr);
  }

  // Moves picture (bytes) from C:\pics into D:\ and checks what any outcome
  // must leave: the source whole, a whole copy or none, no temporary file.
  // Returns whether the move was made.
  bool MoveAndCheck(const std::string& name, const std::string& bytes) {
    mivu_test::WriteHostFile(pics_ + "/" + name, bytes);
    messages_.clear();
    const bool moved = MoveImageFile("C:\\pics", "D:\\", name) == 1;
    EXPECT_EQ(mivu_test::ReadHostFile(pics_ + "/" + name), bytes);
    EXPECT_EQ(popups_, 0);
    if (moved) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_EQ(mivu_test::ReadHostFile(destination_ + "/" + name), bytes);
    } else {
      EXPECT_EQ(messages_, std::vector<std::string>{"D:\\" + name + "の書き込みに失敗しました"});
      EXPECT_FALSE(fs::exists(fs::symlink_status(destination_ + "/" + name)));
    }
    for (const std::string& left : Names(destination_)) EXPECT_EQ(left.rfind(".mivu-move-", 0), std::string::npos) << left;
    fs::remove(destination_ + "/" + name);
    return moved;
  }

  mivu_test::TempConfig config_;
  mivu_test::SmallFileSystem disk_;  // unmounted before config_ removes the folders
  std::string pics_;
  std::string destination_;
  std::vector<std::string> messages_;
  int popups_ = 0;
};

TEST_F(FullDiskTest, AMoveThatDoesNotFitIsRefusedAndLeavesNothing) {
  MIVU_MOUNT_OR_SKIP(disk_, destination_, "size=256k,nr_inodes=64");
  std::mt19937 random(7);
  // Larger than the whole disk.
  EXPECT_FALSE(MoveAndCheck("huge.jpg", RandomBytes(512 << 10, random)));
  // Fitting only partly into what is left.
  disk_.LeaveFree(64 << 10);
  EXPECT_FALSE(MoveAndCheck("half.jpg", RandomBytes(128 << 10, random)));
  // The refusals left the disk as it was: a picture that fits goes.
  EXPECT_TRUE(MoveAndCheck("small.jpg", RandomBytes(16 << 10, random)));
}

// Every file of the disk taken: the temporary copy cannot even be made.
TEST_F(FullDiskTest, AMoveOntoADiskWithoutFreeFilesIsRefused) {
  MIVU_MOUNT_OR_SKIP(disk_, destination_, "size=256k,nr_inodes=8");
  for (int i = 0; i < 8; ++i) {
    if (::close(::open((destination_ + "/taken" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600)) != 0) break;
  }
  EXPECT_FALSE(MoveAndCheck("a.jpg", "picture"));
}

// Pictures of random sizes into random free space: each move is made whole or
// refused with the message, and a refused one never takes the space from the next.
TEST_F(FullDiskTest, RandomMovesOntoAFillingDisk) {
  MIVU_MOUNT_OR_SKIP(disk_, destination_, "size=512k,nr_inodes=64");
  std::mt19937 random(2027);
  std::uniform_int_distribution<std::size_t> size(1, 256 << 10);
  int moved = 0, refused = 0;
  for (int trial = 0; trial < Trials() && !HasFailure(); ++trial) {
    disk_.LeaveFree(size(random));
    (MoveAndCheck("p" + std::to_string(trial) + ".jpg", RandomBytes(size(random), random)) ? moved : refused)++;
  }
  EXPECT_GT(moved, 0);
  EXPECT_GT(refused, 0);
}

// Profile writes that do not fit leave the old profile; none leaves a temporary file.
TEST_F(FullDiskTest, ProfileWritesOnAFullDiskKeepTheOldValue) {
  MIVU_MOUNT_OR_SKIP(disk_, config_.config_folder(), "size=128k,nr_inodes=64");
  config_.SetDrives({"C: fixed " + config_.Host("c")});  // the mount hid the first drive map
  ASSERT_TRUE(win::WriteProfileString("SETTINGS", "KEEP", "kept"));
  ASSERT_TRUE(win::WriteProfileString("SETTINGS", "TEXT", "0"));
  std::mt19937 random(99);
  std::uniform_int_distribution<std::size_t> free_space(0, 48 << 10);
  std::uniform_int_distribution<std::size_t> length(1, 40 << 10);
  std::string expected = "0";
  int written = 0, refused = 0;
  for (int trial = 0; trial < Trials() && !HasFailure(); ++trial) {
    disk_.LeaveFree(free_space(random));
    const std::string value(length(random), static_cast<char>('a' + trial % 26));
    if (win::WriteProfileString("SETTINGS", "TEXT", value.c_str())) {
      expected = value;
      ++written;
    } else {
      ++refused;
    }
    const std::string profile = mivu_test::ReadHostFile(config_.config_folder() + "/mivu.ini");
    EXPECT_NE(profile.find("KEEP=kept\n"), std::string::npos) << "trial " << trial;
    EXPECT_NE(profile.find("TEXT=" + expected + "\n"), std::string::npos) << "trial " << trial;
    EXPECT_EQ(win::GetProfileString("SETTINGS", "TEXT", ""), expected) << "trial " << trial;
    for (const std::string& name : Names(config_.config_folder()))
      EXPECT_EQ(name.rfind(".mivu.ini.", 0), std::string::npos) << "trial " << trial << ": " << name;
  }
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
