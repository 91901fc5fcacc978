/*
 * Checks that pictures moved to the desktop trash arrive there with an info file, and come back
 * only while they are still the deleted file and their old place is free. A test writes a picture
 * at a host path, gives win::MoveToTrash the program's path for it in code page 932, and looks at
 * the host files named by the returned TrashedFile. RestoreFromTrash also needs the size and time
 * of the deleted file, so the status is normally taken before the move. Where writes have to fail,
 * a forked child runs the move under a file-size limit.
 */
#include "platform/trash.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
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

// What the journal notes of a file before it is trashed.
win::TrashedStatus StatusOf(const std::string& host_path) {
  struct stat st;
  EXPECT_EQ(stat(host_path.c_str(), &st), 0) << host_path;
  // The time is in whole seconds, so two files of equal size changed within one second give the
  // same status.
  return {static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec)};
}

// Checks the shape only: a lead byte followed by the right number of continuation bytes. Overlong
// forms pass, which does not matter here, since the question is whether a cut split a character.
// Empty text passes.
bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xE5 >> 4 is 14, so three bytes. A
    // continuation byte such as 0x86 matches no case and gives 0.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A name cut inside its last character ends here: after E5 86 the length 3 runs past the end.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pics_ = config_.Host("c/pics");
    // Only the path is formed. One test puts a link at this path, which works only while nothing
    // is there.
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

  // The same name in code page 932. The second byte of the second character is 0x5E, an ASCII '^',
  // so the path must be read by characters and not by bytes.
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\\x8e\xca\x90^ 1.jpg");
  ASSERT_TRUE(trashed);
  EXPECT_EQ(trashed->file, trash_ + "/files/" + host_name);
  EXPECT_EQ(trashed->info, trash_ + "/info/" + host_name + ".trashinfo");
  EXPECT_FALSE(fs::exists(pics_ + "/" + host_name));
  EXPECT_EQ(ReadHostFile(trashed->file), "picture");
  struct stat after;
  ASSERT_EQ(stat(trashed->file.c_str(), &after), 0);
  // The time has to survive the move, because restoring compares it with the one noted at
  // deletion.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  const std::string info = ReadHostFile(trashed->info);
  const std::regex form("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(info, match, form)) << info;
  // Bytes outside ASCII and the blank are percent-encoded one by one (E5 86 99 becomes %E5%86%99,
  // the blank %20), while slashes and the dot stay.
  EXPECT_EQ(match[1].str(), pics_ + "/%E5%86%99%E7%9C%9F%201.jpg");
  // The program no longer sees it.
  EXPECT_FALSE(win::ToHostPath("C:\\pics\\\x8e\xca\x90^ 1.jpg").has_value() &&
               fs::exists(*win::ToHostPath("C:\\pics\\\x8e\xca\x90^ 1.jpg")));
}

TEST_F(TrashTest, NamesInTheTrashAreNeverReusedAndLongNamesAreCutToFit) {
  std::vector<std::string> files;
  std::vector<win::TrashedFile> all;
  for (const char* content : {"first", "second", "third"}) {
    WriteHostFile(pics_ + "/a.jpg", content);
    std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
    ASSERT_TRUE(trashed);
    EXPECT_EQ(ReadHostFile(trashed->file), content);
    files.push_back(fs::path(trashed->file).filename().string());
    all.push_back(*trashed);
  }
  // The number goes before the extension, so the trashed file is still a .jpg.
  EXPECT_EQ(files, (std::vector<std::string>{"a.jpg", "a.2.jpg", "a.3.jpg"}));
  // A later file of the same name never takes an earlier one's info.
  for (const win::TrashedFile& trashed : all)
    EXPECT_NE(ReadHostFile(trashed.info).find("Path=" + pics_ + "/a.jpg\n"), std::string::npos) << trashed.info;
  // A file the desktop trashed, whose info went missing, still holds its name.
  WriteHostFile(trash_ + "/files/b.jpg", "other");
  WriteHostFile(pics_ + "/b.jpg", "mine");
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\b.jpg");
  ASSERT_TRUE(trashed);
  EXPECT_EQ(ReadHostFile(trash_ + "/files/b.jpg"), "other");
  EXPECT_EQ(ReadHostFile(trashed->file), "mine");

  // 251 + 4 = 255 bytes, the longest name common Linux file systems take. With ".trashinfo" it
  // would be 265, so the name in the trash has to be shortened.
  const std::string long_name = std::string(251, 'x') + ".jpg";
  WriteHostFile(pics_ + "/" + long_name, "long");
  trashed = win::MoveToTrash(("C:\\pics\\" + long_name).c_str());
  ASSERT_TRUE(trashed);
  // The info name is the file name plus 10 bytes, so its limit covers both.
  EXPECT_LE(fs::path(trashed->info).filename().string().size(), 255u);
  EXPECT_TRUE(fs::path(trashed->file).filename().string().ends_with(".jpg"));
  // Only the name in the trash is cut; the Path line keeps the full one.
  EXPECT_NE(ReadHostFile(trashed->info).find("Path=" + pics_ + "/" + long_name + "\n"), std::string::npos);

  // A name of Japanese characters is cut between two of them, never inside one.
  std::string japanese_host, japanese_program;
  // 83 characters of 3 bytes are 249, and 253 with ".jpg": valid as a file name, but 263 with
  // ".trashinfo".
  for (int i = 0; i < 83; ++i) {
    japanese_host += "\xe5\x86\x99";  // 写
    japanese_program += "\x8e\xca";
  }
  WriteHostFile(pics_ + "/" + japanese_host + ".jpg", "japanese");
  trashed = win::MoveToTrash(("C:\\pics\\" + japanese_program + ".jpg").c_str());
  ASSERT_TRUE(trashed);
  const std::string cut = fs::path(trashed->info).filename().string();
  EXPECT_LE(cut.size(), 255u);
  // Below 249 + 4 + 10 = 263, which shows that the name really was cut.
  EXPECT_LT(cut.size(), japanese_host.size() + 4 + 10);
  EXPECT_TRUE(IsUtf8(cut)) << cut;
  EXPECT_TRUE(win::HostNameToProgramName(fs::path(trashed->file).filename().string()).has_value());
}

TEST_F(TrashTest, OnlyTheFileThatWasDeletedIsTakenBackFromTheTrash) {
  struct Case {
    const char* what;
    void (*change)(const win::TrashedFile&);
  };
  const Case cases[] = {
      {"another file at the trash name",
       [](const win::TrashedFile& t) { WriteHostFile(t.file, "another, larger picture"); }},
      {"the same size, another time",
       [](const win::TrashedFile& t) {
         // UTIME_OMIT leaves the access time alone. Only the modification time changes, so the
         // size still matches and the time alone must give the file away.
         const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, t.file.c_str(), times, 0), 0);
       }},
      {"an info naming another place",
       [](const win::TrashedFile& t) {
         // The picture itself is untouched here, so the refusal has to come from the Path line.
         WriteHostFile(t.info, "[Trash Info]\nPath=/somewhere/else/a.jpg\nDeletionDate=2027-01-01T00:00:00\n");
       }},
      {"no info", [](const win::TrashedFile& t) { fs::remove(t.info); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(pics_ + "/a.jpg", "picture");
    // Taken before the move, while the file is still at this path.
    const win::TrashedStatus deleted = StatusOf(pics_ + "/a.jpg");
    std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
    ASSERT_TRUE(trashed);
    c.change(*trashed);
    EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "C:\\pics\\a.jpg"), win::TrashRestore::kNotTheFile);
    EXPECT_FALSE(fs::exists(pics_ + "/a.jpg"));
    EXPECT_TRUE(fs::exists(trashed->file));
    // The next round starts from the same name. Where the case already removed the info,
    // fs::remove just returns false.
    fs::remove(trashed->file);
    fs::remove(trashed->info);
  }
}

TEST_F(TrashTest, ANameDifferingOnlyInCaseIsAnotherFileAndStays) {
  WriteHostFile(pics_ + "/A.JPG", "upper");
  // Not a.jpg: the file of that exact name is not there.
  EXPECT_FALSE(win::MoveToTrash("C:\\pics\\a.jpg"));
  // With both spellings present, the contents tell which of the two was moved.
  WriteHostFile(pics_ + "/a.jpg", "lower");
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
  ASSERT_TRUE(trashed);
  EXPECT_EQ(ReadHostFile(trashed->file), "lower");
  EXPECT_EQ(ReadHostFile(pics_ + "/A.JPG"), "upper");
}

TEST_F(TrashTest, RestoringPutsTheFileBackOnlyWhereNothingIsInTheWay) {
  WriteHostFile(pics_ + "/a.jpg", "picture");
  const win::TrashedStatus deleted = StatusOf(pics_ + "/a.jpg");
  std::optional<win::TrashedFile> trashed = win::MoveToTrash("C:\\pics\\a.jpg");
  ASSERT_TRUE(trashed);

  WriteHostFile(pics_ + "/a.jpg", "newcomer");
  // A refusal must leave the picture and its info untouched, since the calls below use the same
  // TrashedFile again.
  EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "C:\\pics\\a.jpg"), win::TrashRestore::kPlaceTaken);
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "newcomer");
  EXPECT_TRUE(fs::exists(trashed->file));
  fs::remove(pics_ + "/a.jpg");
  // A.JPG is another picture: a.jpg comes back beside it.
  WriteHostFile(pics_ + "/A.JPG", "another picture");
  // C:\gone was never made, and restoring does not create it.
  EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "C:\\gone\\a.jpg"), win::TrashRestore::kFolderGone);

  EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "C:\\pics\\a.jpg"), win::TrashRestore::kRestored);
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "picture");
  EXPECT_EQ(ReadHostFile(pics_ + "/A.JPG"), "another picture");
  EXPECT_FALSE(fs::exists(trashed->file));
  EXPECT_FALSE(fs::exists(trashed->info));
  // The place asked for is free and its folder exists, so the answer can only come from the trash,
  // which the restore above has emptied of this file.
  EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "C:\\pics\\b.jpg"), win::TrashRestore::kNotInTrash);
}

TEST_F(TrashTest, AnInfoFileThatCannotBeWrittenLeavesThePictureWhereItWas) {
  WriteHostFile(pics_ + "/a.jpg", "picture");
  // Made beforehand, because fs::is_empty at the end throws if the folder does not exist.
  fs::create_directories(trash_ + "/info");
  // The limit holds for a whole process and a lowered hard limit cannot normally be raised again,
  // so only a child gets it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No byte may be written, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of killing the
    // child.
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Exit code 0 means the move was refused. _exit skips the exit handlers and output buffers
    // inherited from the test process.
    _exit(win::MoveToTrash("C:\\pics\\a.jpg") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadHostFile(pics_ + "/a.jpg"), "picture");
  // An info file that was created but could not be filled must be gone again.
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
  // Not even files/ or info/ may have been made through the link.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToItsOwnTrashWithARelativePath) {
  struct stat shm, home;
  // Equal device numbers mean one file system, where the case under test cannot arise.
  if (stat("/dev/shm", &shm) != 0 || stat(config_.root().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // mkdtemp replaces the X characters in place, so the string must be writable and is read only
  // afterwards.
  std::string pattern = "/dev/shm/mivu-trash-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string drive = pattern;
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + drive});
  WriteHostFile(drive + "/a.jpg", "picture");

  std::optional<win::TrashedFile> trashed = win::MoveToTrash("E:\\a.jpg");
  ASSERT_TRUE(trashed);
  const std::string own_trash = "/dev/shm/.Trash-" + std::to_string(getuid());
  EXPECT_TRUE(trashed->file.starts_with(own_trash + "/files/")) << trashed->file;
  // The path counts from the top of the file system: /dev/shm/mivu-trash-ab12cd gives
  // mivu-trash-ab12cd/a.jpg.
  const std::string relative = drive.substr(std::string("/dev/shm/").size()) + "/a.jpg";
  EXPECT_NE(ReadHostFile(trashed->info).find("\nPath=" + relative + "\n"), std::string::npos);
  EXPECT_EQ(win::RestoreFromTrash(*trashed, StatusOf(trashed->file), "E:\\a.jpg"), win::TrashRestore::kRestored);
  EXPECT_EQ(ReadHostFile(drive + "/a.jpg"), "picture");

  // Where that trash cannot be used (its files/ is a link), the home trash takes
  // a copy with the file's times, and the original goes only then; the copy comes
  // back the same way.
  std::error_code ignored;
  // This trash lies outside the temporary configuration and may hold other files; then files/ is
  // not replaced and this part is left out.
  if (fs::is_empty(own_trash + "/files")) {
    fs::remove(own_trash + "/files");
    const std::string elsewhere = config_.Host("elsewhere");
    fs::create_directory_symlink(elsewhere, own_trash + "/files");
    const win::TrashedStatus deleted = StatusOf(drive + "/a.jpg");
    trashed = win::MoveToTrash("E:\\a.jpg");
    EXPECT_TRUE(trashed);
    if (trashed) {
      EXPECT_TRUE(trashed->file.starts_with(trash_ + "/files/")) << trashed->file;
      EXPECT_FALSE(fs::exists(drive + "/a.jpg"));
      EXPECT_EQ(ReadHostFile(trashed->file), "picture");
      EXPECT_EQ(StatusOf(trashed->file).modification_time, deleted.modification_time);
      EXPECT_NE(ReadHostFile(trashed->info).find("\nPath=" + drive + "/a.jpg\n"), std::string::npos);
      EXPECT_TRUE(fs::is_empty(elsewhere));
      EXPECT_EQ(win::RestoreFromTrash(*trashed, deleted, "E:\\a.jpg"), win::TrashRestore::kRestored);
      EXPECT_EQ(ReadHostFile(drive + "/a.jpg"), "picture");
      EXPECT_EQ(StatusOf(drive + "/a.jpg").modification_time, deleted.modification_time);
      EXPECT_FALSE(fs::exists(trashed->file));
      EXPECT_FALSE(fs::exists(trashed->info));
    }
    // A copy that does not fit (a file-size limit; a full disk acts alike) leaves
    // the picture where it was and nothing in the home trash, where what a killed
    // copy left is swept first.
    WriteHostFile(drive + "/big.jpg", std::string(64 * 1024, 'b'));
    WriteHostFile(trash_ + "/files/.mivu-move-left", "a copy whose writer was killed");
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      // 16 KiB leaves room for the small info file but stops the 64 KiB picture partway, so it is
      // the copy that fails.
      const rlimit limit{16 * 1024, 16 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(win::MoveToTrash("E:\\big.jpg") ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadHostFile(drive + "/big.jpg"), std::string(64 * 1024, 'b'));
    EXPECT_TRUE(fs::is_empty(trash_ + "/files"));
    EXPECT_TRUE(fs::is_empty(trash_ + "/info"));
    // Removes the link itself, not the folder it points to.
    fs::remove(own_trash + "/files", ignored);
  }

  fs::remove_all(drive);
  // Leave the file system's trash as it was found: gone if this test made it.
  fs::remove(own_trash + "/files", ignored);
  // fs::remove deletes a folder only when it is empty, and the error code takes the failure
  // otherwise, so a trash still in use stays.
  fs::remove(own_trash + "/info", ignored);
  fs::remove(own_trash, ignored);
}

}  // namespace
