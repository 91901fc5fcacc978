/*
 * Checks how CFile::GetStatus and CFile::SetStatus translate between a host file's metadata and
 * the program's CFileStatus. Each test builds a temporary drive folder, changes files directly
 * through host calls, and then reads them back through program paths such as C:\Pics\img.jpg.
 * Times are set and read on the host side by two small helpers, so the expected values do not
 * depend on the code under test. The status is also read after names change on disk and after it
 * is copied to another file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/cfile.h"
#include "tests/support/test_support.h"

namespace {

using win::CFile;
using win::CFileStatus;

// Sets access and modification time alike. A failed ASSERT returns only from this helper: the test
// is marked failed but its caller carries on.
void SetHostMtime(const std::string& host, std::time_t seconds, long nanoseconds) {
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

// ASSERT cannot be used in a function that returns a value, so a failed stat is reported by EXPECT
// and the zeroed time is returned.
struct timespec HostMtime(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(stat(host.c_str(), &st), 0);
  return st.st_mtim;
}

TEST(FileStatusTest, ReportsTimesSizeAttributesAndName) {
  mivu_test::TempConfig config;
  const std::string folder = config.Host("c/Pics");
  mivu_test::WriteHostFile(folder + "/IMG_01.JPG", "12345");
  // The 0.7 seconds must be dropped, not rounded: rounding up would give 1'000'000'002 for both
  // times checked below.
  SetHostMtime(folder + "/IMG_01.JPG", 1'000'000'001, 700'000'000);

  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus("C:\\pics\\img_01.jpg", status));
  EXPECT_EQ(status.m_mtime, 1'000'000'001);
  EXPECT_EQ(status.m_ctime, 1'000'000'000);  // the even second at or below
  EXPECT_EQ(status.m_size, 5);
  EXPECT_EQ(status.m_attribute, 0x20);
  // The name comes back as the caller spelled it, not in the host's spelling Pics/IMG_01.JPG.
  EXPECT_EQ(status.m_szFullName, "C:\\pics\\img_01.jpg");

  // Without write bits the read-only bit 0x01 joins the archive bit 0x20, giving 0x21.
  chmod((folder + "/IMG_01.JPG").c_str(), 0444);
  ASSERT_TRUE(CFile::GetStatus("C:\\Pics\\IMG_01.jpg", status));
  EXPECT_EQ(status.m_attribute, 0x21);

  ASSERT_TRUE(CFile::GetStatus("C:\\Pics", status));
  EXPECT_EQ(status.m_attribute & 0x10, 0x10);

  EXPECT_FALSE(CFile::GetStatus("C:\\Pics\\missing.jpg", status));
  EXPECT_FALSE(CFile::GetStatus("Q:\\a.jpg", status));
}

// Each step changes the folder behind the layer's back; the status must always be
// that of the file a fresh lookup finds (exact name first, else another case).
TEST(FileStatusTest, FollowsNamesChangedByOtherPrograms) {
  mivu_test::TempConfig config;
  const std::string folder = config.Host("c/Pics");
  mivu_test::WriteHostFile(folder + "/IMG.JPG", "1");
  // The size tells which file was found, since the contents written are 1, 2 and 3 bytes long. The
  // steps build on each other, so their order matters: the folder holds IMG.JPG, then also
  // img.jpg, then IMG.JPG alone, Img.jpg, img.jpg, IMG.jpg, and at last nothing.
  struct Step {
    const char* what;
    void (*change)(const std::string& folder);
    long size;  // 0: no such file
  } steps[] = {
      {"other case only", [](const std::string&) {}, 1},
      {"exact name created", [](const std::string& f) { mivu_test::WriteHostFile(f + "/img.jpg", "22"); }, 2},
      {"exact name removed", [](const std::string& f) { std::remove((f + "/img.jpg").c_str()); }, 1},
      {"other case renamed",
       [](const std::string& f) { std::rename((f + "/IMG.JPG").c_str(), (f + "/Img.jpg").c_str()); }, 1},
      {"exact name renamed in",
       [](const std::string& f) { std::rename((f + "/Img.jpg").c_str(), (f + "/img.jpg").c_str()); }, 1},
      {"exact name replaced by another case",
       [](const std::string& f) {
         std::remove((f + "/img.jpg").c_str());
         mivu_test::WriteHostFile(f + "/IMG.jpg", "333");
       },
       3},
      {"all gone", [](const std::string& f) { std::remove((f + "/IMG.jpg").c_str()); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    usleep(150'000);  // the last scan settles, so that only validation notices the change
    step.change(folder);
    // Twice: the first lookup after a change may scan, the second uses the scan.
    for (int pass = 0; pass < 2; ++pass) {
      // A new object for each pass keeps a size from an earlier lookup from passing as this one's
      // result.
      CFileStatus status;
      const bool found = CFile::GetStatus("C:\\Pics\\img.jpg", status);
      ASSERT_EQ(found, step.size != 0);
      if (found) {
        EXPECT_EQ(status.m_size, step.size);
      }
    }
  }
}

struct CopyCase {
  const char* what;
  std::time_t source_seconds;
  long source_nanoseconds;
  bool target_keeps_two_seconds;  // a FAT-like target: its times are cut to even seconds
};

// Moving a picture copies the source's status to the copy; both times must
// come out the same, within the target file system's granularity.
TEST(FileStatusTest, ACopiedStatusReproducesBothTimes) {
  const CopyCase cases[] = {
      {"odd seconds with nanoseconds to nanosecond times", 1'100'000'001, 123'456'789, false},
      {"odd seconds with nanoseconds to FAT", 1'100'000'001, 123'456'789, true},
      {"even seconds to FAT", 1'100'000'002, 999'999'999, true},
      {"from FAT to nanosecond times", 1'100'000'004, 0, false},
      {"before 1970 to FAT", -3, 0, true},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    mivu_test::TempConfig config;
    const std::string folder = config.Host("c");
    mivu_test::WriteHostFile(folder + "/source.jpg", "picture");
    mivu_test::WriteHostFile(folder + "/target.jpg", "picture");
    SetHostMtime(folder + "/source.jpg", c.source_seconds, c.source_nanoseconds);

    CFileStatus source;
    CFileStatus target;
    ASSERT_TRUE(CFile::GetStatus("C:\\source.jpg", source));
    ASSERT_TRUE(CFile::GetStatus("C:\\target.jpg", target));
    // Only the times are taken over; size and name stay the target's own, and 0x20 leaves the
    // target writable.
    target.m_ctime = source.m_ctime;
    target.m_mtime = source.m_mtime;
    target.m_attribute = 0x20;
    ASSERT_TRUE(CFile::SetStatus("C:\\target.jpg", target));
    if (c.target_keeps_two_seconds) {
      const struct timespec kept = HostMtime(folder + "/target.jpg");
      // Rounds down to an even second, also below zero: for -3, -3 % 2 is -1, (-1 + 2) % 2 is 1,
      // and the result is -4. Subtracting the plain remainder would give -2, which is later than
      // the original time.
      SetHostMtime(folder + "/target.jpg", kept.tv_sec - (((kept.tv_sec % 2) + 2) % 2), 0);
    }

    CFileStatus copy;
    ASSERT_TRUE(CFile::GetStatus("C:\\target.jpg", copy));
    // The creation time must match exactly even after the cut, because it is already an even
    // second: 1'100'000'001 gives 1'100'000'000 before and after.
    EXPECT_EQ(copy.m_ctime, source.m_ctime);
    if (c.target_keeps_two_seconds) {
      // Cutting to even seconds loses at most one second.
      EXPECT_LT(std::llabs(static_cast<long long>(copy.m_mtime - source.m_mtime)), 2);
    } else {
      EXPECT_EQ(copy.m_mtime, source.m_mtime);
    }
  }
}

TEST(FileStatusTest, SetStatusChangesTimesAndTheReadOnlyAttributeOfReadOnlyFiles) {
  mivu_test::TempConfig config;
  const std::string host = config.Host("c") + "/a.jpg";
  mivu_test::WriteHostFile(host, "a");
  chmod(host.c_str(), 0444);

  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus("C:\\a.jpg", status));
  status.m_mtime = 1'200'000'000;
  status.m_atime = 0;  // zero: left as it is
  ASSERT_TRUE(CFile::SetStatus("C:\\a.jpg", status));
  ASSERT_TRUE(CFile::GetStatus("C:\\a.jpg", status));
  EXPECT_EQ(status.m_mtime, 1'200'000'000);
  // The status was read with 0x21 and written back unchanged, so setting the time must not make
  // the file writable.
  EXPECT_EQ(status.m_attribute, 0x21);

  status.m_attribute = 0x20;  // archive only: the copy becomes writable
  ASSERT_TRUE(CFile::SetStatus("C:\\a.jpg", status));
  ASSERT_TRUE(CFile::GetStatus("C:\\a.jpg", status));
  EXPECT_EQ(status.m_attribute, 0x20);

  status.m_attribute = 0x21;
  ASSERT_TRUE(CFile::SetStatus("C:\\a.jpg", status));
  struct stat st {};
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  // 0222 covers the write bits of owner, group and others; none may remain.
  EXPECT_EQ(st.st_mode & 0222, 0u);

  EXPECT_FALSE(CFile::SetStatus("C:\\missing.jpg", status));
}

}  // namespace
