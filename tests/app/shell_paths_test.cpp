/*
 * Checks the splitting of drive-letter paths and the lookup and creation of folders. The split and
 * create cases include kHyo, whose second byte equals the separator: a search byte by byte would
 * cut that character in half, so the functions have to step over whole characters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell_utils.h"
#include "platform/filesystem.h"
#include "tests/support/test_support.h"

namespace {

// "表" is 0x95 0x5C in code page 932: its trail byte equals "\".
const std::string kHyo = "\x95\x5c";

struct SplitPathCase {
  std::string path, folder, base;
};

TEST(SplitPath, FolderAndBaseNameAreCutAtWholeCharacters) {
  const SplitPathCase cases[] = {
      {"C:\\Photos\\a.jpg", "C:\\Photos", "a"},
      {"C:\\a.b\\c.d.jpg", "C:\\a.b", "c.d"},
      {"C:\\" + kHyo + "\\x.jpg", "C:\\" + kHyo, "x"},
      {"C:\\dir\\" + kHyo + ".jpg", "C:\\dir", kHyo},
      {"C:\\a.b\\noext", "C:\\a.b", "noext"},
      {"name.jpg", "", "name"},
  };
  for (const SplitPathCase& c : cases) {
    std::string folder, base;
    SplitPath(c.path, &folder, &base);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
}

struct SplitDriveCase {
  std::string path, drive, middle, last;
};

TEST(SplitDrivePath, DriveMiddleAndLast) {
  // The middle keeps its leading backslash and is empty when only one name follows the drive.
  const SplitDriveCase cases[] = {
      {"C:\\Photos\\1997", "C:", "\\Photos", "1997"},
      {"C:\\Photos", "C:", "", "Photos"},
      {"C:", "C:", "", ""},
      {"C:\\" + kHyo, "C:", "", kHyo},  // the trail byte is no separator
      {"D:\\a\\b\\c", "D:", "\\a\\b", "c"},
  };
  for (const SplitDriveCase& c : cases) {
    std::string drive, middle, last;
    SplitDrivePath(c.path, &drive, &middle, &last);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(middle, c.middle) << c.path;
    EXPECT_EQ(last, c.last) << c.path;
  }
}

TEST(FolderExists, FoldersFilesAndBareDrives) {
  mivu_test::TempConfig config;
  std::filesystem::create_directories(config.Host("c") + "/Photos");
  mivu_test::WriteHostFile(config.Host("c") + "/file.jpg", "x");
  EXPECT_EQ(FolderExists("C:\\Photos", 0), 1);
  EXPECT_EQ(FolderExists("C:\\Photos\\", 0), 1);
  EXPECT_EQ(FolderExists("C:\\photos", 0), 1);  // case-insensitive, as on Windows
  EXPECT_EQ(FolderExists("C:\\file.jpg", 0), 0);
  EXPECT_EQ(FolderExists("C:\\Missing", 1), 0);
  EXPECT_EQ(FolderExists("C:", 1), 1);
  // A bare drive and its root differ, and in opposite ways: FolderExists accepts "C:" but not
  // "C:\", while MakeFolders below accepts "C:\" but not "C:".
  EXPECT_EQ(FolderExists("C:\\", 0), 0);
}

TEST(MakeFolders, CreatesEveryMissingLevelIncludingDoubleByteNames) {
  mivu_test::TempConfig config;
  EXPECT_EQ(MakeFolders("C:\\Thumbnails\\" + kHyo + "\\z"), 1);
  // The expected name is the same character in UTF-8, so this also checks the conversion from code
  // page 932 to host file names.
  EXPECT_TRUE(std::filesystem::is_directory(config.Host("c") + "/Thumbnails/\xe8\xa1\xa8/z"));
  EXPECT_EQ(MakeFolders("C:\\"), 1);
  EXPECT_EQ(MakeFolders("C:"), 0);
  // A file in the way makes the walk fail.
  mivu_test::WriteHostFile(config.Host("c") + "/blocker", "x");
  EXPECT_EQ(MakeFolders("C:\\blocker\\sub"), 0);
}

}  // namespace
