#include "platform/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cfile.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

std::vector<std::string> Names(const win::FolderTreeWalk& walk) {
  std::vector<std::string> names;
  for (const win::WalkedFile& file : walk.files()) names.push_back(file.path);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(FolderWalkTest, WalksDepthFirstInSearchOrderAndSkipsRecycled) {
  TempConfig config;
  for (const char* folder : {"c/P/A/A1", "c/P/RECYCLED/R1", "c/P/Recycled", "c/P/B"}) config.Host(folder);
  WriteHostFile(config.Host("c/P/RECYCLED") + "/r.jpg", "x");
  win::FolderTreeWalk walk("*.jpg");
  std::vector<std::string> entered;
  walk.Walk("C:\\P\\", [&](const std::string& folder) { entered.push_back(folder); });
  const std::vector<std::string>& folders = walk.folders();
  EXPECT_EQ(entered, folders);
  ASSERT_EQ(folders.size(), 5u);
  EXPECT_EQ(folders[0], "C:\\P");
  const auto a = std::find(folders.begin(), folders.end(), "C:\\P\\A");
  ASSERT_NE(a, folders.end());
  EXPECT_EQ(*(a + 1), "C:\\P\\A\\A1");  // entered right after it is found
  EXPECT_EQ(Sorted(folders), (std::vector<std::string>{"C:\\P", "C:\\P\\A", "C:\\P\\A\\A1", "C:\\P\\B", "C:\\P\\Recycled"}));
  EXPECT_TRUE(walk.files().empty());
  EXPECT_TRUE(walk.unreadable().empty());

  // A drive's root, written either way; a root that does not exist holds nothing.
  win::FolderTreeWalk drive("*.jpg");
  drive.Walk("C:");
  EXPECT_EQ(drive.folders().front(), "C:");
  EXPECT_NE(std::find(drive.folders().begin(), drive.folders().end(), "C:\\P\\A\\A1"), drive.folders().end());
  win::FolderTreeWalk missing("*.jpg");
  missing.Walk("C:\\Missing");
  missing.Walk("Q:\\Unmapped");
  EXPECT_TRUE(missing.folders().empty());
  EXPECT_EQ(missing.vanished(), 2);
  EXPECT_TRUE(missing.unreadable().empty());
}

// The pictures the program shows: regular "*.jpg" files in any letter case, a
// link as what it points to, each with the status CFile::GetStatus reads; no
// dangling link, named pipe or folder, however named.
TEST(FolderWalkTest, ListsTheRegularFilesOfThePatternWithTheirStatus) {
  TempConfig config;
  const std::string p = config.Host("c/P");
  WriteHostFile(p + "/b.jpg", "bb");
  WriteHostFile(config.Host("c/P/sub") + "/C.JPG", "ccc");
  WriteHostFile(config.Host("c/P/folder.jpg") + "/inside.jpg", "i");
  WriteHostFile(p + "/A.jpg", "1");
  WriteHostFile(p + "/a.JPG", "22");  // another file to the host, and to the program's table
  for (const char* other : {"/a.jpeg", "/e.jpg.txt", "/jpg"}) WriteHostFile(p + other, "x");
  WriteHostFile(config.Host("elsewhere") + "/target.jpg", "linked");
  ASSERT_EQ(symlink((config.Host("elsewhere") + "/target.jpg").c_str(), (p + "/link.jpg").c_str()), 0);
  ASSERT_EQ(symlink((p + "/gone").c_str(), (p + "/dangling.jpg").c_str()), 0);
  ASSERT_EQ(mkfifo((p + "/pipe.jpg").c_str(), 0600), 0);

  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("C:\\P");
  EXPECT_EQ(Names(walk), (std::vector<std::string>{"C:\\P\\A.jpg", "C:\\P\\a.JPG", "C:\\P\\b.jpg",
                                                   "C:\\P\\folder.jpg\\inside.jpg", "C:\\P\\link.jpg",
                                                   "C:\\P\\sub\\C.JPG"}));
  for (const win::WalkedFile& file : walk.files()) {
    win::CFileStatus status;
    ASSERT_TRUE(win::CFile::GetStatus(file.path.c_str(), status)) << file.path;
    EXPECT_EQ(file.size, status.m_size) << file.path;
    EXPECT_EQ(file.ctime, status.m_ctime) << file.path;
    EXPECT_EQ(file.mtime, status.m_mtime) << file.path;
    EXPECT_EQ(file.path.substr(0, file.name_start - 1), file.path.substr(0, file.path.rfind('\\'))) << file.path;
  }
  // Each folder's files come together, in the folder list's order.
  std::vector<std::string> folders_seen;
  for (const win::WalkedFile& file : walk.files()) {
    const std::string folder = file.path.substr(0, file.name_start - 1);
    if (folders_seen.empty() || folders_seen.back() != folder) folders_seen.push_back(folder);
  }
  std::vector<std::string> walked;
  for (const std::string& folder : walk.folders())
    if (std::find(folders_seen.begin(), folders_seen.end(), folder) != folders_seen.end()) walked.push_back(folder);
  EXPECT_EQ(folders_seen, walked);
}

// Links to folders are followed (a Pictures folder on another disk), but every
// real folder is walked once: a root given twice or inside another one given,
// and the kernel's own file systems are not walked again, and a link to the
// folder itself or any folder above it (".", "..", the drive's root, a folder
// above the drive, "/") is not followed at all.
TEST(FolderWalkTest, FollowsLinksToFoldersAndWalksEachRealFolderOnce) {
  TempConfig config;
  const std::string p = config.Host("c/P");
  WriteHostFile(config.Host("c/P/sub") + "/s.jpg", "s");
  WriteHostFile(config.Host("disk/Pictures") + "/far.jpg", "far");
  const struct {
    const char* link;
    std::string target;
  } links[] = {
      {"/self", "."},
      {"/sub/up", ".."},
      {"/root", config.Host("c")},
      {"/sub/above-the-drive", config.root()},
      {"/host", "/"},
      {"/Pictures", config.Host("disk/Pictures")},
      {"/proc", "/proc"},
      {"/sys", "/sys"},
      {"/dev", "/dev"},
  };
  for (const auto& link : links) ASSERT_EQ(symlink(link.target.c_str(), (p + link.link).c_str()), 0) << link.link;

  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("C:\\P");
  walk.Walk("C:\\P\\sub");
  walk.Walk("c:\\p");
  EXPECT_EQ(Sorted(walk.folders()), (std::vector<std::string>{"C:\\P", "C:\\P\\Pictures", "C:\\P\\sub"}));
  EXPECT_EQ(Names(walk), (std::vector<std::string>{"C:\\P\\Pictures\\far.jpg", "C:\\P\\sub\\s.jpg"}));
  EXPECT_TRUE(walk.unreadable().empty());

  // Walked from the drive's root, the link to it still leads upwards; the
  // Pictures folder is reached once, through its link or through the disk.
  win::FolderTreeWalk from_root("*.jpg");
  from_root.Walk("C:");
  EXPECT_EQ(from_root.files().size(), 2u);
  EXPECT_EQ(std::count(from_root.folders().begin(), from_root.folders().end(), "C:\\P\\root"), 0);

  // A link into a folder beside the tree is followed, and a link there back to
  // the tree's own root is not walked twice.
  ASSERT_EQ(symlink(p.c_str(), (config.Host("disk/Pictures") + "/back").c_str()), 0);
  win::FolderTreeWalk beside("*.jpg");
  beside.Walk("C:\\P");
  EXPECT_EQ(Names(beside), (std::vector<std::string>{"C:\\P\\Pictures\\far.jpg", "C:\\P\\sub\\s.jpg"}));
}

// A folder the walk cannot read is reported, so that nothing is deleted on the
// belief that it holds no pictures; one that has gone is not.
TEST(FolderWalkTest, ReportsFoldersItCannotRead) {
  TempConfig config;
  const std::string p = config.Host("c/P");
  // Deeper than the host's path limit: a path no call of the program can name.
  const std::string long_name = mivu_test::MakeFoldersBeyondPathLimit(p);
  std::string locked;
  if (geteuid() != 0) {  // permissions do not stop the superuser
    locked = config.Host("c/P/locked");
    WriteHostFile(locked + "/hidden.jpg", "h");
    chmod(locked.c_str(), 0);
  }

  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("C:\\P");
  ASSERT_EQ(walk.unreadable().size(), locked.empty() ? 1u : 2u);
  for (const std::string& folder : walk.unreadable())
    EXPECT_TRUE(folder.ends_with(long_name) || folder == "C:\\P\\locked") << folder;
  EXPECT_EQ(walk.vanished(), 0);

  if (!locked.empty()) chmod(locked.c_str(), 0700);
  mivu_test::RemoveDeepFolders(p, long_name);
}

}  // namespace
