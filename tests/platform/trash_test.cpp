/*
 * Moves files to the trash and back by their drive paths and checks the result on disk by host
 * paths. A successful MoveToTrash returns the two host paths it made, the file under files and its
 * record under info, and RestoreFromTrash takes that pair with the place to restore to. The
 * fixture's pics_ is the host side of C:\pics and trash_ is the home trash. The last test works in
 * /dev/shm, outside the fixture's folders, and so has to clean up after itself.
 */
#include "platform/trash.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/drives.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::ReadHostFile;
using mivu_test::WriteHostFile;

class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pics_ = config_.Host("c/pics");
    trash_ = config_.data_home() + "/Trash";
  }

  mivu_test::TempConfig config_;
  std::string pics_;
  std::string trash_;
};

TEST_F(TrashTest, AFileOfTheHomeFileSystemGoesToTheHomeTrashWithItsInfo) {
  const std::string host_name = "\xe5\x86\x99\xe7\x9c\x9f 1.jpg";  // 写真 1.jpg
  WriteHostFile(pics_ + "/" + host_name, "picture");
  struct stat before;
  ASSERT_EQ(stat((pics_ + "/" + host_name).c_str(), &before), 0);

  // The same name in code page 932: the second character is 0x90 0x5E, and its trail byte appears
  // here as the caret.
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\\x8e\xca\x90^ 1.jpg");
  ASSERT_TRUE(trashed);
  EXPECT_EQ(trashed->file, trash_ + "/files/" + host_name);
  EXPECT_EQ(trashed->info, trash_ + "/info/" + host_name + ".trashinfo");
  EXPECT_FALSE(fs::exists(pics_ + "/" + host_name));
  EXPECT_EQ(ReadHostFile(trashed->file), "picture");
  struct stat after;
  ASSERT_EQ(stat(trashed->file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  const std::string info = ReadHostFile(trashed->info);
  // regex_match must cover the whole text, so extra lines or another order fail.
  const std::regex form("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(info, match, form)) << info;
  // Bytes outside ASCII and the blank are percent-encoded while slashes stay. The folder is
  // compared as it is, so its path must need no encoding.
  EXPECT_EQ(match[1].str(), pics_ + "/%E5%86%99%E7%9C%9F%201.jpg");
  // The program no longer sees it.
  EXPECT_FALSE(win::ToHostPath("C:\\pics\\\x8e\xca\x90^ 1.jpg").has_value() &&
               fs::exists(*win::ToHostPath("C:\\pics\\\x8e\xca\x90^ 1.jpg")));
}

TEST_F(TrashTest, NamesInTheTrashAreNeverReusedAndLongNamesAreCutToFit) {
  std::vector<std::string> files;
  for (const char* content : {"first", "second", "third"}) {
    WriteHostFile(pics_ + "/a.jpg", content);
    std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
    ASSERT_TRUE(trashed);
    EXPECT_EQ(ReadHostFile(trashed->file), content);
    files.push_back(fs::path(trashed->file).filename().string());
  }
  // The number goes before the extension, which keeps the file type recognisable.
  EXPECT_EQ(files, (std::vector<std::string>{"a.jpg", "a.2.jpg", "a.3.jpg"}));
  // A file the desktop trashed, whose info went missing, still holds its name.
  WriteHostFile(trash_ + "/files/b.jpg", "other");
  WriteHostFile(pics_ + "/b.jpg", "mine");
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\b.jpg");
  ASSERT_TRUE(trashed);
  // No info file claims b.jpg, so the name has to be checked under files as well, or the move
  // would overwrite this one.
  EXPECT_EQ(ReadHostFile(trash_ + "/files/b.jpg"), "other");
  EXPECT_EQ(ReadHostFile(trashed->file), "mine");

  // 251 + 4 makes 255 bytes, the usual limit for a name. Adding the ten bytes of ".trashinfo"
  // would exceed it, so the name in the trash is shortened while the Path line keeps it in full.
  const std::string long_name = std::string(251, 'x') + ".jpg";
  WriteHostFile(pics_ + "/" + long_name, "long");
  trashed = win::MoveToTrash(("C:\\pics\\" + long_name).c_str());
  ASSERT_TRUE(trashed);
  EXPECT_LE(fs::path(trashed->info).filename().string().size(), 255u);
  EXPECT_TRUE(fs::path(trashed->file).filename().string().ends_with(".jpg"));
  EXPECT_NE(ReadHostFile(trashed->info).find("Path=" + pics_ + "/" + long_name + "\n"), std::string::npos);
}

TEST_F(TrashTest, RestoringPutsTheFileBackOnlyWhereNothingIsInTheWay) {
  WriteHostFile(pics_ + "/a.jpg", "picture");
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
  ASSERT_TRUE(trashed);

  // The host can hold a.jpg beside A.JPG, but drive paths ignore case, so the place counts as
  // taken.
  WriteHostFile(pics_ + "/A.JPG", "newcomer");
  EXPECT_EQ(win::RestoreFromTrash(*trashed, "C:\\pics\\a.jpg"), win::TrashRestore::kPlaceTaken);
  EXPECT_EQ(ReadHostFile(pics_ + "/A.JPG"), "newcomer");
  EXPECT_TRUE(fs::exists(trashed->file));
  fs::remove(pics_ + "/A.JPG");
  EXPECT_EQ(win::RestoreFromTrash(*trashed, "C:\\gone\\a.jpg"), win::TrashRestore::kFolderGone);

  // The two refusals above must leave the trashed file and its record usable for this attempt.
  EXPECT_EQ(win::RestoreFromTrash(*trashed, "C:\\pics\\a.jpg"), win::TrashRestore::kRestored);
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "picture");
  EXPECT_FALSE(fs::exists(trashed->file));
  EXPECT_FALSE(fs::exists(trashed->info));
  EXPECT_EQ(win::RestoreFromTrash(*trashed, "C:\\pics\\b.jpg"), win::TrashRestore::kNotInTrash);
}

TEST_F(TrashTest, AnInfoFileThatCannotBeWrittenLeavesThePictureWhereItWas) {
  WriteHostFile(pics_ + "/a.jpg", "picture");
  fs::create_directories(trash_ + "/info");
  // The size limit covers the whole process and, once lowered, cannot be raised again by an
  // ordinary user, so a child takes it on.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No byte may be written, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write fails with an error instead of killing the child.
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(win::MoveToTrash("C:\\pics\\a.jpg") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "picture");
  // The record that could not be filled must be removed, not left behind empty.
  EXPECT_TRUE(fs::is_empty(trash_ + "/info"));
}

TEST_F(TrashTest, ALinkInPlaceOfTheTrashIsNotFollowed) {
  const std::string elsewhere = config_.Host("elsewhere");
  fs::create_directories(config_.data_home());
  fs::create_directory_symlink(elsewhere, trash_);
  WriteHostFile(pics_ + "/a.jpg", "picture");
  // The home file system has no other trash: the file stays.
  EXPECT_FALSE(win::MoveToTrash("C:\\pics\\a.jpg"));
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "picture");
  // Not even the files and info folders may be created through the link.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToItsOwnTrashWithARelativePath) {
  struct stat shm, home;
  // Different device numbers are needed; on one device the file would belong in the home trash.
  if (stat("/dev/shm", &shm) != 0 || stat(config_.root().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // mkdtemp replaces the X characters in place, so afterwards this string holds the real folder
  // name.
  std::string pattern = "/dev/shm/mivu-trash-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string drive = pattern;
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + drive});
  WriteHostFile(drive + "/a.jpg", "picture");

  std::optional<win::TrashedFile> trashed = win::MoveToTrash("E:\\a.jpg");
  ASSERT_TRUE(trashed);
  const std::string own_trash = "/dev/shm/.Trash-" + std::to_string(getuid());
  EXPECT_TRUE(trashed->file.starts_with(own_trash + "/files/")) << trashed->file;
  // Here the path starts at the top of the file system: /dev/shm/mivu-trash-abc123 gives
  // mivu-trash-abc123/a.jpg.
  const std::string relative = drive.substr(std::string("/dev/shm/").size()) + "/a.jpg";
  EXPECT_NE(ReadHostFile(trashed->info).find("\nPath=" + relative + "\n"), std::string::npos);
  EXPECT_EQ(win::RestoreFromTrash(*trashed, "E:\\a.jpg"), win::TrashRestore::kRestored);
  EXPECT_EQ(ReadHostFile(drive + "/a.jpg"), "picture");

  fs::remove_all(drive);
  // Leave the file system's trash as it was found: gone if this test made it.
  std::error_code ignored;
  // Removing a folder this way works only when it is empty, so files trashed by others stay and
  // the error is ignored. The inner folders must go first.
  fs::remove(own_trash + "/files", ignored);
  fs::remove(own_trash + "/info", ignored);
  fs::remove(own_trash, ignored);
}

}  // namespace
