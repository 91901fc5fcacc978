#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/cfile.h"
#include "platform/drives.h"
#include "platform/filesearch.h"
#include "platform/host_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::ReadHostFile;
using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = config_.Host("c");
    // D: is mapped nowhere and H: is mapped to a folder that does not exist, which gives the tests
    // an unknown drive and a drive without a disk.
    config_.SetDrives({"C: fixed " + c_, "E: removable " + config_.Host("mo"), "F: remote " + config_.Host("net"),
                       "G: cdrom " + config_.Host("cd"), "H: removable " + config_.root() + "/not-inserted"});
    config_.Host("c/Pics");
    WriteHostFile(c_ + "/Pics/a.JPG", "aaa");
    WriteHostFile(c_ + "/Pics/c.jpg", "ccc");
    WriteHostFile(c_ + "/Pics/ro.jpg", "ro");
    // Read-only for everyone, for the cases where _access with a write mode and _unlink are
    // expected to fail.
    chmod((c_ + "/Pics/ro.jpg").c_str(), 0444);
  }
  void TearDown() override {
    // Overrides are set through a free function and so outlast the fixture. A letter that a test
    // overrides has to be in this list, or the next test would see its made-up sizes; nullopt
    // removes the override.
    for (char letter : {'C', 'E', 'H'}) win::SetDiskFreeSpaceOverrideForTesting(letter, std::nullopt);
  }
  bool HostExists(const std::string& relative) const { return fs::exists(c_ + relative); }

  TempConfig config_;
  std::string c_;
};

// On a removable disk (which someone else may have prepared) a path stays on
// the disk only when no link in it leads off the disk; a fixed drive's links are
// the user's own and are followed. A name not made yet is judged by its folder.
TEST_F(FileSystem, WhetherAPathStaysOnItsRemovableDrive) {
  const std::string mo = config_.Host("mo");
  const std::string outside = config_.Host("outside");
  WriteHostFile(outside + "/file.bmp", "x");
  config_.Host("mo/in");
  fs::create_directory_symlink(outside, mo + "/off");
  fs::create_directory_symlink(mo + "/in", mo + "/within");
  fs::create_symlink(outside + "/file.bmp", mo + "/in/off.bmp");
  fs::create_directory_symlink(outside, c_ + "/off");
  const struct {
    const char* path;
    bool stays;
  } cases[] = {
      {"E:\\in\\new.bmp", true},  {"E:\\within\\new.bmp", true}, {"E:\\missing\\deep\\x", true},
      {"E:\\off", false},         {"E:\\off\\new.bmp", false},   {"E:\\off\\gone\\new.bmp", false},
      {"E:\\in\\off.bmp", false}, {"C:\\off\\new.bmp", true},
  };
  for (const auto& c : cases) EXPECT_EQ(win::StaysOnRemovableDrive(c.path) != 0, c.stays) << c.path;
}

TEST_F(FileSystem, AccessModes) {
  struct Case {
    const char* path;
    int mode;
    int result;
  } cases[] = {
      {"C:\\Pics\\a.JPG", 0, 0},   {"C:\\pics\\A.jpg", 0, 0},   {"C:\\Pics\\a.JPG", 2, 0},
      {"C:\\Pics\\a.JPG", 4, 0},   {"C:\\Pics\\a.JPG", 6, 0},   {"C:\\Pics\\ro.jpg", 0, 0},
      {"C:\\Pics\\ro.jpg", 2, -1}, {"C:\\Pics\\ro.jpg", 4, 0},  {"C:\\Pics\\ro.jpg", 6, -1},
      {"C:\\Pics", 0, 0},          {"C:", 0, 0},                {"C:\\Pics\\b.jpg", 0, -1},
      {"D:\\", 0, -1},             {"C:\\Pics\\a.JPG", 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(win::_access(c.path, c.mode), c.result) << c.path << " mode " << c.mode;
  EXPECT_EQ(win::_access(nullptr, 0), -1);
}

// Only a new name in an existing folder succeeds. A name already taken by a folder or a file, in
// whatever letter case, fails, and so does a missing parent, which is not created on the way.
TEST_F(FileSystem, MakeFolder) {
  EXPECT_EQ(win::_mkdir("C:\\New"), 0);
  EXPECT_TRUE(fs::is_directory(c_ + "/New"));
  // The new folder is found by another case at once.
  EXPECT_EQ(win::ToHostPath("C:\\new\\x.jpg"), c_ + "/New/x.jpg");
  EXPECT_EQ(win::_mkdir("C:\\New"), -1);
  EXPECT_EQ(win::_mkdir("C:\\NEW"), -1);  // exists under another case
  EXPECT_EQ(win::_mkdir("C:\\Pics\\a.jpg"), -1);
  EXPECT_EQ(win::_mkdir("C:\\missing\\child"), -1);
  EXPECT_EQ(win::_mkdir("C:\\"), -1);
  EXPECT_EQ(win::_mkdir("D:\\x"), -1);
}

TEST_F(FileSystem, UnlinkDeletesFilesOnly) {
  EXPECT_EQ(win::_unlink("C:\\PICS\\A.jpg"), 0);
  EXPECT_FALSE(HostExists("/Pics/a.JPG"));
  EXPECT_EQ(win::_access("C:\\Pics\\a.jpg", 0), -1);
  EXPECT_EQ(win::_unlink("C:\\Pics\\a.jpg"), -1);
  // A folder that exists is refused too, and the host check shows it is still there.
  EXPECT_EQ(win::_unlink("C:\\Pics"), -1);
  EXPECT_TRUE(HostExists("/Pics"));
  // Windows refuses to delete a read-only file.
  EXPECT_EQ(win::_unlink("C:\\Pics\\ro.jpg"), -1);
  EXPECT_TRUE(HostExists("/Pics/ro.jpg"));
}

TEST_F(FileSystem, ExactNameFunctionsTakeNoNameThatDiffersOnlyInCase) {
  EXPECT_EQ(win::AccessExactName("C:\\Pics\\c.JPG"), -1);
  EXPECT_EQ(win::UnlinkExactName("C:\\Pics\\c.JPG"), -1);
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/c.jpg"), "ccc");
  // The folders on the way are found as always.
  EXPECT_EQ(win::AccessExactName("C:\\PICS\\c.jpg"), 0);
  EXPECT_EQ(win::UnlinkExactName("C:\\PICS\\c.jpg"), 0);
  EXPECT_FALSE(HostExists("/Pics/c.jpg"));
  EXPECT_EQ(win::UnlinkExactName("C:\\Pics\\ro.jpg"), -1);
}

TEST_F(FileSystem, ANameThatAppearsOrChangesJustBeforeTheStepStaysAsItIs) {
  // A file put at the target after rename found it free is not replaced.
  win::SetNameRaceHookForTesting([this](const std::string&) { WriteHostFile(c_ + "/Pics/new.jpg", "appeared"); });
  EXPECT_NE(win::rename("C:\\Pics\\c.jpg", "C:\\Pics\\new.jpg"), 0);
  win::SetNameRaceHookForTesting(nullptr);
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/new.jpg"), "appeared");
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/c.jpg"), "ccc");

  // A file given the name of an abandoned one after the sweep found it abandoned stays.
  {
    win::CFile abandoned;
    ASSERT_TRUE(abandoned.Open("C:\\Pics\\.part-1", win::CFile::modeCreate | win::CFile::modeCreateExclusive |
                                                        win::CFile::modeWrite));
  }
  win::SetNameRaceHookForTesting([this](const std::string&) {
    WriteHostFile(c_ + "/Pics/.other", "finished");
    fs::rename(c_ + "/Pics/.other", c_ + "/Pics/.part-1");
  });
  EXPECT_NE(win::RemoveAbandonedFile("C:\\Pics\\.part-1"), 0);
  win::SetNameRaceHookForTesting(nullptr);
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/.part-1"), "finished");
}

TEST_F(FileSystem, RenamesCrossingBetweenTwoFoldersDoNotWaitForEachOther) {
  // One thread moves its file from Pics to Other and back, the other its own the
  // other way round, so that their renames take the two folders in both orders.
  config_.Host("c/Other");
  WriteHostFile(c_ + "/Pics/1.jpg", "1");
  WriteHostFile(c_ + "/Other/2.jpg", "2");
  // Moves one file there and back 200 times and returns how many renames succeeded, two a round,
  // so 400 means that not one failed.
  auto shuttle = [](const std::string& home, const std::string& away, const std::string& name) {
    const std::string at_home = home + "\\" + name, away_from_home = away + "\\" + name;
    int moved = 0;
    for (int i = 0; i < 200; ++i) {
      moved += win::rename(at_home.c_str(), away_from_home.c_str()) == 0;
      moved += win::rename(away_from_home.c_str(), at_home.c_str()) == 0;
    }
    return moved;
  };
  int first = 0, second = 0;
  std::thread one([&] { first = shuttle("C:\\Pics", "C:\\Other", "1.jpg"); });
  std::thread two([&] { second = shuttle("C:\\Other", "C:\\Pics", "2.jpg"); });
  // If the two renames waited for each other, these joins would not return and the test would hang
  // instead of failing.
  one.join();
  two.join();
  EXPECT_EQ(first, 400);
  EXPECT_EQ(second, 400);
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/1.jpg"), "1");
  EXPECT_EQ(ReadHostFile(c_ + "/Other/2.jpg"), "2");
}

// The rows run in order on one file with the content "aaa", and each starts where the row before
// left it: a.JPG becomes A.jpg in the third row, moves to Other/b.jpg in the fifth and ends in
// Moved once its folder is renamed. A refused rename must leave it in place.
TEST_F(FileSystem, RenameNeverOverwrites) {
  config_.Host("c/Other");
  struct Case {
    const char* from;
    const char* to;
    int result;
    const char* host_after;  // where the old file's content is afterwards
  } cases[] = {
      {"C:\\Pics\\a.jpg", "C:\\Pics\\c.jpg", -1, "/Pics/a.JPG"},   // target exists
      {"C:\\Pics\\a.jpg", "C:\\Pics\\C.JPG", -1, "/Pics/a.JPG"},   // target exists under another case
      {"C:\\Pics\\a.jpg", "C:\\Pics\\A.jpg", 0, "/Pics/A.jpg"},    // a change of letter case only
      {"C:\\Pics\\A.JPG", "C:\\Pics\\A.jpg", 0, "/Pics/A.jpg"},    // the same name
      {"C:\\Pics\\a.jpg", "C:\\other\\b.jpg", 0, "/Other/b.jpg"},  // into a folder found by another case
      {"C:\\Pics\\missing.jpg", "C:\\Pics\\m.jpg", -1, nullptr},
      {"C:\\Other\\b.jpg", "C:\\Other\\b?.jpg", -1, "/Other/b.jpg"},
      {"C:\\Other\\b.jpg", "C:\\Other\\..", -1, "/Other/b.jpg"},
      {"C:\\Other\\b.jpg", "C:\\Nowhere\\b.jpg", -1, "/Other/b.jpg"},
      {"C:\\Other", "C:\\Pics", -1, "/Other/b.jpg"},               // folders do not replace either
      {"C:\\Other", "C:\\Moved", 0, "/Moved/b.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Any non-zero result is folded into -1, so the table states only success or failure.
    EXPECT_EQ(win::rename(c.from, c.to) == 0 ? 0 : -1, c.result);
    if (c.host_after) {
      EXPECT_EQ(ReadHostFile(c_ + c.host_after), "aaa");
    }
    EXPECT_EQ(ReadHostFile(c_ + "/Pics/c.jpg"), "ccc");
  }
  EXPECT_FALSE(HostExists("/Pics/a.JPG"));
  EXPECT_EQ(win::ToHostPath("C:\\moved\\B.JPG"), c_ + "/Moved/b.jpg");
}

// A root may end in a backslash, a slash or neither, in either letter case. A folder below the
// root, an empty string, an unmapped letter and a digit give DRIVE_NO_ROOT_DIR.
TEST_F(FileSystem, DriveTypes) {
  struct Case {
    const char* root;
    unsigned type;
  } cases[] = {
      {"C:\\", win::DRIVE_FIXED},     {"c:", win::DRIVE_FIXED},       {"C:/", win::DRIVE_FIXED},
      {"E:\\", win::DRIVE_REMOVABLE}, {"F:\\", win::DRIVE_REMOTE},    {"G:\\", win::DRIVE_CDROM},
      {"H:\\", win::DRIVE_REMOVABLE},  // a removable drive without a disk in it
      {"D:\\", win::DRIVE_NO_ROOT_DIR}, {"C:\\Pics", win::DRIVE_NO_ROOT_DIR}, {"", win::DRIVE_NO_ROOT_DIR},
      {"1:\\", win::DRIVE_NO_ROOT_DIR},
  };
  for (const Case& c : cases) EXPECT_EQ(win::GetDriveTypeA(c.root), c.type) << c.root;
  EXPECT_EQ(win::GetDriveTypeA(nullptr), win::DRIVE_NO_ROOT_DIR);
}

TEST_F(FileSystem, FreeSpaceOfAMappedDrive) {
  std::uint64_t free_bytes = 0, total_bytes = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceBytes("C:\\", &free_bytes, &total_bytes));
  // Only the capacity is compared exactly: free space can change between the two readings when
  // other processes write to the disk.
  fs::space_info space = fs::space(c_);
  EXPECT_EQ(total_bytes, space.capacity);
  EXPECT_GT(total_bytes, 0u);
  EXPECT_LE(free_bytes, total_bytes);

  win::DWORD spc = 0, bps = 0, free_clusters = 0, total_clusters = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceA("C:\\", &spc, &bps, &free_clusters, &total_clusters));
  EXPECT_EQ(bps, 512u);
  // Widened to 64 bits first, so the check below sees the true product even if it would not fit in
  // 32 bits.
  std::uint64_t cluster = std::uint64_t{spc} * bps;
  // The 32-bit product callers form never overflows, and is exact up to a cluster below 2 GB.
  EXPECT_LE(cluster * total_clusters, 0x7FFFFFFFu);
  EXPECT_LE(free_clusters, total_clusters);
  // Dividing and multiplying by the cluster size drops the partial cluster at the end of the disk.
  // On a larger host disk the counts are clamped and this check does not run.
  if (total_bytes <= 2'000'000'000u) {
    EXPECT_EQ(cluster * total_clusters, total_bytes / cluster * cluster);
  }

  EXPECT_FALSE(win::GetDiskFreeSpaceBytes("D:\\", &free_bytes, &total_bytes));
  EXPECT_FALSE(win::GetDiskFreeSpaceA("D:\\", &spc, &bps, &free_clusters, &total_clusters));
  EXPECT_FALSE(win::GetDiskFreeSpaceA("H:\\", &spc, &bps, &free_clusters, &total_clusters));  // no disk
}

// Sectors are 512 bytes, so 8 of them make a 4096-byte cluster: 50,000 free bytes give 12 clusters
// and 90,000,000 give 21972, rounded down. With 64 sectors a cluster is 32768 bytes, and 65535 of
// those are 2,147,450,880 bytes; one more would reach 2 GB. The terabyte disk therefore reports
// 65535 for both counts.
TEST_F(FileSystem, FreeSpaceOverriddenForSmallFullAndLargeDisks) {
  struct Case {
    char letter;
    std::uint64_t free, total;
    win::DWORD spc, free_clusters, total_clusters;
  } cases[] = {
      {'E', 50'000, 90'000'000, 8, 12, 21972},          // a small MO disk, 4 KB clusters
      {'E', 0, 230'000'000, 8, 0, 56152},               // full
      {'C', 10'000'000'000, 1'000'000'000'000, 64, 65535, 65535},  // clamped at 2 GB
      {'C', 100'000, 5'000'000'000, 64, 3, 65535},
      {'H', 1'000'000, 128'000'000, 8, 244, 31250},    // overrides apply even without a disk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    win::SetDiskFreeSpaceOverrideForTesting(c.letter, std::pair{c.free, c.total});
    std::string root = std::string(1, c.letter) + ":\\";
    std::uint64_t free_bytes = 0, total_bytes = 0;
    ASSERT_TRUE(win::GetDiskFreeSpaceBytes(root.c_str(), &free_bytes, &total_bytes));
    EXPECT_EQ(free_bytes, c.free);
    EXPECT_EQ(total_bytes, c.total);
    win::DWORD spc = 0, bps = 0, free_clusters = 0, total_clusters = 0;
    ASSERT_TRUE(win::GetDiskFreeSpaceA(root.c_str(), &spc, &bps, &free_clusters, &total_clusters));
    EXPECT_EQ(spc, c.spc);
    EXPECT_EQ(free_clusters, c.free_clusters);
    EXPECT_EQ(total_clusters, c.total_clusters);
    EXPECT_EQ(bps, 512u);
  }
  win::SetDiskFreeSpaceOverrideForTesting('E', std::nullopt);
  std::uint64_t free_bytes = 0, total_bytes = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceBytes("E:\\", &free_bytes, &total_bytes));
  EXPECT_NE(total_bytes, 90'000'000u);
}

}  // namespace

namespace {

// Paths of 260 bytes or more, as a deep folder tree gives them: every file
// function takes them alike (the status once refused them while the search and
// the open accepted them).
TEST_F(FileSystem, EveryFileFunctionTakesPathsOf260BytesAndMore) {
  // Two bytes for the drive and five levels of 62 bytes (a backslash, 60 letters and a digit) make
  // 312; the file name adds 12, for 324 in all. A single name stays at 61 bytes, so it is the
  // whole path that is long.
  std::string program = "C:";
  std::string host = c_;
  const std::string long_name(60, 'n');
  for (int level = 0; level < 5; ++level) {
    program += "\\" + long_name + std::to_string(level);
    host += "/" + long_name + std::to_string(level);
  }
  fs::create_directories(host);
  WriteHostFile(host + "/picture.jpg", "jpeg");
  const std::string file = program + "\\picture.jpg";
  ASSERT_GE(file.size(), 300u);

  win::_finddata_t found;
  const std::intptr_t search = win::_findfirst((program + "\\*.jpg").c_str(), &found);
  ASSERT_NE(search, -1);
  EXPECT_STREQ(found.name, "picture.jpg");
  win::_findclose(search);
  win::CFileStatus status;
  ASSERT_TRUE(win::CFile::GetStatus(file.c_str(), status));
  EXPECT_EQ(status.m_size, 4);
  EXPECT_EQ(status.m_szFullName, file);
  status.m_mtime = 1'000'000'000;
  EXPECT_TRUE(win::CFile::SetStatus(file.c_str(), status));
  EXPECT_EQ(win::_access(file.c_str(), 6), 0);
  win::CFile opened;
  EXPECT_TRUE(opened.Open(file.c_str(), win::CFile::modeRead));
  opened.Close();
  EXPECT_EQ(win::rename(file.c_str(), (program + "\\renamed.jpg").c_str()), 0);
  EXPECT_EQ(win::_unlink((program + "\\renamed.jpg").c_str()), 0);
  EXPECT_EQ(win::_mkdir((program + "\\sub").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(host + "/sub"));
}

// Removes what a dead writer left, never what a live one holds, nor a link.
TEST_F(FileSystem, RemoveAbandonedFileSparesFilesStillBeingWritten) {
  {
    win::CFile abandoned;  // closed at once: its writer is gone
    ASSERT_TRUE(abandoned.Open("C:\\Pics\\.part-1", win::CFile::modeCreate | win::CFile::modeCreateExclusive |
                                                        win::CFile::modeWrite));
  }
  win::CFile held;
  ASSERT_TRUE(held.Open("C:\\Pics\\.part-2",
                        win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite));
  // The link points at an existing picture, so following it would judge or delete the wrong file.
  ASSERT_EQ(symlink((c_ + "/Pics/c.jpg").c_str(), (c_ + "/Pics/.part-3").c_str()), 0);

  EXPECT_EQ(win::RemoveAbandonedFile("C:\\Pics\\.part-1"), 0);
  EXPECT_NE(win::RemoveAbandonedFile("C:\\Pics\\.part-2"), 0);
  EXPECT_NE(win::RemoveAbandonedFile("C:\\Pics\\.part-3"), 0);
  EXPECT_FALSE(HostExists("/Pics/.part-1"));
  EXPECT_TRUE(HostExists("/Pics/.part-2"));
  // Looks at the link itself, whereas HostExists would follow it to c.jpg.
  EXPECT_TRUE(fs::is_symlink(c_ + "/Pics/.part-3"));
  EXPECT_EQ(ReadHostFile(c_ + "/Pics/c.jpg"), "ccc");
  // Closing is all that changes: the same call that was refused above now removes the file.
  held.Close();
  EXPECT_EQ(win::RemoveAbandonedFile("C:\\Pics\\.part-2"), 0);
}

}  // namespace
