/*
 * Exercises CFile against real files on temporary drives and checks the results on the host side,
 * past the class under test. A table runs the open modes, and further tests cover reading and
 * seeking, paths that must not open, special files, symbolic links and the release of descriptors.
 * Each test builds its own TempConfig, and drive paths such as C:\a resolve to the host folders it
 * hands out. A refused open must also leave the disk as it was, so files are examined after
 * failures too.
 */
#include "platform/cfile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using win::CFile;
using win::UINT;

// One open of C:\file.jpg: the state before it, whether it succeeds, and what the file holds
// afterwards.
struct OpenCase {
  const char* what;
  UINT flags;
  bool exists;          // the file holds "hello" before the open
  bool opens;
  const char* content;  // after writing "xy" (when writable) and closing; nullptr: no file
};

TEST(CFileTest, OpenModesCreateTruncateOrKeepTheFile) {
  const OpenCase cases[] = {
      {"read, missing", CFile::modeRead, false, false, nullptr},
      {"read, existing", CFile::modeRead, true, true, "hello"},
      {"write without create, missing", CFile::modeWrite, false, false, nullptr},
      {"write without create, existing", CFile::modeWrite, true, true, "xyllo"},
      {"create truncates", CFile::modeCreate | CFile::modeWrite, true, true, "xy"},
      {"create makes the file", CFile::modeCreate | CFile::modeWrite, false, true, "xy"},
      {"create alone makes an empty marker", CFile::modeCreate, false, true, ""},
      {"no-truncate keeps the rest", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, true,
       "xyllo"},
      {"no-truncate creates", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, false, true, "xy"},
      {"exclusive refuses an existing file", CFile::modeCreate | CFile::modeCreateExclusive | CFile::modeWrite,
       true, false, "hello"},
      {"exclusive creates", CFile::modeCreate | CFile::modeCreateExclusive | CFile::modeWrite, false, true, "xy"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new set of drives for each case keeps a file made by one from being found by the next.
    mivu_test::TempConfig config;
    // An existing file is found whatever its case; a new one takes the name as given.
    const std::string host = config.Host("c") + (c.exists ? "/File.JPG" : "/file.jpg");
    if (c.exists) mivu_test::WriteHostFile(host, "hello");
    {
      CFile file;
      ASSERT_EQ(file.Open("C:\\file.jpg", c.flags) != 0, c.opens);
      // The low two bits hold the access mode, and modeRead is zero. modeCreate alone therefore
      // counts as reading here and nothing is written, which is why that case expects an empty
      // file.
      if (c.opens && (c.flags & 0x3) != CFile::modeRead) {
        // Writing starts at offset 0, so without truncation "xy" replaces two bytes of "hello" and
        // leaves "xyllo".
        EXPECT_TRUE(file.Write("xy", 2));
      }
    }
    if (c.content == nullptr) {
      // An open that fails for want of the file must not create it on the way.
      EXPECT_FALSE(std::filesystem::exists(host));
    } else {
      EXPECT_EQ(mivu_test::ReadHostFile(host), c.content);
    }
  }
}

TEST(CFileTest, ReadSeekAndLength) {
  mivu_test::TempConfig config;
  mivu_test::WriteHostFile(config.Host("c") + "/digits", "0123456789");
  CFile file;
  ASSERT_TRUE(file.Open("C:\\digits", CFile::modeRead | CFile::typeBinary));
  EXPECT_EQ(file.GetLength(), 10u);
  char buffer[16] = {};
  EXPECT_EQ(file.Seek(3, CFile::begin), 3);
  // From offset 3 four bytes bring the position to 7. Two back gives 5, and two before the end of
  // ten bytes gives 8.
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  EXPECT_EQ(file.Seek(-2, CFile::current), 5);
  EXPECT_EQ(file.Seek(-2, CFile::end), 8);
  // A read across the end returns what there is, then nothing.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  // A position before the start of the file is refused with -1.
  EXPECT_EQ(file.Seek(-1, CFile::begin), -1);
  EXPECT_FALSE(file.Write("x", 1));  // opened for reading only
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  // After Close a read gives 0 bytes and a seek -1, the same values as at the end of the file and
  // for a bad position.
  EXPECT_EQ(file.Read(buffer, 1), 0u);
  EXPECT_EQ(file.Seek(0, CFile::begin), -1);
}

TEST(CFileTest, FoldersAndUnmappedDrivesDoNotOpen) {
  mivu_test::TempConfig config;
  config.Host("c/Photos");
  CFile file;
  EXPECT_FALSE(file.Open("C:\\Photos", CFile::modeRead));
  // The create flag does not help when the drive letter has no host folder behind it.
  EXPECT_FALSE(file.Open("Q:\\a.jpg", CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));
}

// Named pipes and devices named like a picture: refused at once in every mode,
// never waited on (a blocking open would stop the test here for good).
TEST(CFileTest, OnlyRegularFilesOpenAndNoOpenWaits) {
  mivu_test::TempConfig config;
  // D: is mapped to /dev, so D:\null and D:\full name character devices.
  config.SetDrives({"C: fixed " + config.Host("c"), "D: fixed /dev"});
  ASSERT_EQ(mkfifo((config.Host("c") + "/pipe.jpg").c_str(), 0666), 0);
  // If an open blocks, SIGALRM ends the process after twenty seconds, so the run fails instead of
  // hanging.
  alarm(20);
  for (const char* path : {"C:\\pipe.jpg", "D:\\null", "D:\\full"}) {
    // The flags are enumerators and their combinations, so each is converted to UINT to give the
    // list one element type.
    for (UINT flags : {UINT{CFile::modeRead}, UINT{CFile::modeWrite}, UINT{CFile::modeReadWrite},
                       UINT{CFile::modeCreate | CFile::modeWrite}, UINT{CFile::modeCreate}}) {
      CFile file;
      EXPECT_FALSE(file.Open(path, flags)) << path << " flags " << flags;
    }
  }
  // The alarm belongs to the whole process and would end a later test if it were left running.
  alarm(0);
  // symlink_status reads the type without opening the pipe. It is still a pipe, so the create
  // modes have not replaced it with a file.
  EXPECT_EQ(std::filesystem::symlink_status(config.Host("c") + "/pipe.jpg").type(),
            std::filesystem::file_type::fifo);
}

// A store or a destination prepared by someone else: a link named like the file
// to be written cannot redirect the write; reading follows links.
TEST(CFileTest, WritesNeverFollowALinkInTheLastComponent) {
  mivu_test::TempConfig config;
  const std::string c = config.Host("c");
  const std::string outside = config.Host("outside");
  mivu_test::WriteHostFile(outside + "/victim", "precious");
  ASSERT_EQ(symlink((outside + "/victim").c_str(), (c + "/link.bmp").c_str()), 0);
  // This link's target does not exist, so an open that followed it with a create flag would make a
  // new file outside the drive.
  ASSERT_EQ(symlink((outside + "/made-by-write").c_str(), (c + "/dangling.bmp").c_str()), 0);
  for (UINT flags :
       {UINT{CFile::modeCreate | CFile::modeWrite}, UINT{CFile::modeWrite}, UINT{CFile::modeReadWrite},
        UINT{CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite},
        UINT{CFile::modeCreate | CFile::modeCreateExclusive | CFile::modeWrite}}) {
    CFile link, dangling;
    EXPECT_FALSE(link.Open("C:\\link.bmp", flags)) << flags;
    EXPECT_FALSE(dangling.Open("C:\\dangling.bmp", flags)) << flags;
  }
  EXPECT_EQ(mivu_test::ReadHostFile(outside + "/victim"), "precious");
  EXPECT_FALSE(std::filesystem::exists(outside + "/made-by-write"));

  CFile reader;
  ASSERT_TRUE(reader.Open("C:\\link.bmp", CFile::modeRead));
  // Eight bytes is the length of "precious", so the reader has reached the link's target.
  EXPECT_EQ(reader.GetLength(), 8u);
  win::CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus("C:\\link.bmp", status));  // the file the link names
  EXPECT_EQ(status.m_size, 8);
  status.m_mtime = 1'000'000'000;
  status.m_attribute = 0x21;
  // Reading the status follows the link, but setting it is refused. The target's time and its
  // owner's write permission are checked below to show that neither was changed through the link.
  EXPECT_FALSE(CFile::SetStatus("C:\\link.bmp", status));
  struct stat victim;
  ASSERT_EQ(stat((outside + "/victim").c_str(), &victim), 0);
  EXPECT_NE(victim.st_mtime, 1'000'000'000);
  EXPECT_NE(victim.st_mode & S_IWUSR, 0u);
}

// The count includes "." and ".." and the descriptor opendir itself uses. These are the same in
// each call, so only the difference between two counts has a meaning. It is 0 if the folder cannot
// be opened.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

TEST(CFileTest, DestructorAndReopenCloseTheDescriptor) {
  mivu_test::TempConfig config;
  mivu_test::WriteHostFile(config.Host("c") + "/a", "a");
  const std::size_t before = OpenDescriptors();
  {
    CFile file;
    ASSERT_TRUE(file.Open("C:\\a", CFile::modeRead));
    // Opening again without Close has to release the first descriptor, so the count is one above
    // the start, not two.
    ASSERT_TRUE(file.Open("C:\\a", CFile::modeReadWrite));
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_TRUE(file.Flush());
  }
  // The block has ended without a call to Close, so the destructor must have released the
  // descriptor.
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
