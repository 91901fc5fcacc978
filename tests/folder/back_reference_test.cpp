#include "folder/back_reference.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

class BackReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { scrapbook_ = config_.Host("c/ScrapBook"); }
  std::string Host(const char* name) const { return scrapbook_ + "/" + name; }

  mivu_test::TempConfig config_;
  std::string scrapbook_;
};

TEST_F(BackReferenceTest, WritesThePathsBytesWithoutTerminatorAndReplacesWithoutFollowing) {
  const std::string origin = "C:\\表示\\1997";  // Shift-JIS: the trail byte of 表 is "\"
  ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "p", origin), 1);
  EXPECT_EQ(mivu_test::ReadHostFile(Host("p.src")), origin);

  // A link left in the picture's place is replaced; the file it points at stays.
  const std::string outside = config_.Host("c/other") + "/kept.txt";
  mivu_test::WriteHostFile(outside, "not mine");
  fs::remove(Host("p.src"));
  fs::create_symlink(outside, Host("p.src"));
  ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "p", "C:\\Other"), 1);
  EXPECT_FALSE(fs::is_symlink(Host("p.src")));
  EXPECT_EQ(mivu_test::ReadHostFile(Host("p.src")), "C:\\Other");
  EXPECT_EQ(mivu_test::ReadHostFile(outside), "not mine");

  std::string read;
  ASSERT_EQ(ReadBackReference("C:\\ScrapBook", "p", &read), 1);
  EXPECT_EQ(read, "C:\\Other");
}

// A scrapbook on a removable disk whose folder is a link off the disk gets no
// back-reference there: a disk someone else prepared cannot make the program
// write elsewhere.
TEST_F(BackReferenceTest, AScrapbookOnARemovableDiskKeepsItsBackReferencesOnTheDisk) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  const std::string outside = config_.Host("outside");
  config_.Host("e/Scrap");
  fs::create_directory_symlink(outside, config_.Host("e") + "/Linked");
  EXPECT_EQ(WriteBackReference("E:\\Scrap", "p", "E:\\Photos"), 1);
  EXPECT_EQ(WriteBackReference("E:\\Linked", "p", "E:\\Photos"), 0);
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(BackReferenceTest, ReadsWholeFilesUpTo259BytesOnly) {
  struct Case {
    const char* name;
    std::string content;
    int readable;
    std::string origin;
  };
  const std::string longest = "C:\\" + std::string(256, 'x');
  const Case cases[] = {
      {"plain", "D:\\Photos", 1, "D:\\Photos"},
      {"empty", "", 1, ""},
      {"zero byte inside", std::string("E:\\a\0junk", 9), 1, "E:\\a"},
      {"259 bytes", longest, 1, longest},
      {"260 bytes", longest + "y", 0, ""},
      {"far too long", std::string(100'000, 'z'), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mivu_test::WriteHostFile(Host("q.src"), c.content);
    std::string origin = "unchanged";
    EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "q", &origin), c.readable);
    if (c.readable) {
      EXPECT_EQ(origin, c.origin);
    }
  }
  std::string origin;
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "missing", &origin), 0);
  fs::create_directory(Host("folder.src"));
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "folder", &origin), 0);
  // A pipe of that name is no back-reference, and reading it must not wait for a writer.
  ASSERT_EQ(mkfifo(Host("pipe.src").c_str(), 0600), 0);
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "pipe", &origin), 0);
}

TEST_F(BackReferenceTest, AWriteCutShortLeavesNoFile) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = WriteBackReference("C:\\ScrapBook", "cut", "C:\\Photos\\Trip");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(fs::exists(Host("cut.src")));
  // Longer than a reader would take: never written.
  EXPECT_EQ(WriteBackReference("C:\\ScrapBook", "long", "C:\\" + std::string(257, 'x')), 0);
  EXPECT_FALSE(fs::exists(Host("long.src")));
}

TEST_F(BackReferenceTest, CleanUpDeletesOnlyBackReferencesWhosePictureIsGone) {
  mivu_test::WriteHostFile(Host("kept.jpg"), "picture");
  mivu_test::WriteHostFile(Host("kept.src"), "C:\\Photos");
  mivu_test::WriteHostFile(Host("orphan.src"), "C:\\Photos");
  mivu_test::WriteHostFile(Host("other.txt"), "not a back-reference");
  fs::create_directory(Host("folder.src"));
  CleanUpOrphanBackReferences("C:\\ScrapBook");
  EXPECT_TRUE(fs::exists(Host("kept.src")));
  EXPECT_FALSE(fs::exists(Host("orphan.src")));
  EXPECT_TRUE(fs::exists(Host("other.txt")));
  EXPECT_TRUE(fs::is_directory(Host("folder.src")));
  CleanUpOrphanBackReferences("C:\\Missing");  // no folder: nothing happens
}

}  // namespace
