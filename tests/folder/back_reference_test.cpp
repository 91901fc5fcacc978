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
constexpr PictureExtension kJpg = PictureExtension::kJpg;

class BackReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { scrapbook_ = config_.Host("c/ScrapBook"); }
  std::string Host(const char* name) const { return scrapbook_ + "/" + name; }

  mivu_test::TempConfig config_;
  std::string scrapbook_;
};

TEST_F(BackReferenceTest, WritesThePathsBytesWithoutTerminatorAndReplacesWithoutFollowing) {
  const std::string origin = "C:\\表示\\1997";  // Shift-JIS: the trail byte of 表 is "\"
  ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "p", kJpg, origin), 1);
  EXPECT_EQ(mivu_test::ReadHostFile(Host("p.src")), origin);

  // A link left in the picture's place is replaced; the file it points at stays.
  const std::string outside = config_.Host("c/other") + "/kept.txt";
  mivu_test::WriteHostFile(outside, "not mine");
  fs::remove(Host("p.src"));
  fs::create_symlink(outside, Host("p.src"));
  ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "p", kJpg, "C:\\Other"), 1);
  EXPECT_FALSE(fs::is_symlink(Host("p.src")));
  EXPECT_EQ(mivu_test::ReadHostFile(Host("p.src")), "C:\\Other");
  EXPECT_EQ(mivu_test::ReadHostFile(outside), "not mine");

  std::string read;
  ASSERT_EQ(ReadBackReference("C:\\ScrapBook", "p", kJpg, &read), 1);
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
  EXPECT_EQ(WriteBackReference("E:\\Scrap", "p", PictureExtension::kJpg, "E:\\Photos"), 1);
  EXPECT_EQ(WriteBackReference("E:\\Linked", "p", PictureExtension::kJpg, "E:\\Photos"), 0);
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
    EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "q", kJpg, &origin), c.readable);
    if (c.readable) {
      EXPECT_EQ(origin, c.origin);
    }
  }
  std::string origin;
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "missing", kJpg, &origin), 0);
  fs::create_directory(Host("folder.src"));
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "folder", kJpg, &origin), 0);
  // A pipe of that name is no back-reference, and reading it must not wait for a writer.
  ASSERT_EQ(mkfifo(Host("pipe.src").c_str(), 0600), 0);
  EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "pipe", kJpg, &origin), 0);
}

TEST_F(BackReferenceTest, WritesOriginsUpTo259BytesWholeAndNoLongerOne) {
  const std::string longest = "C:\\" + std::string(256, 'x');
  ASSERT_EQ(longest.size(), 259u);
  ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "w", PictureExtension::kJpg, longest), 1);
  EXPECT_EQ(mivu_test::ReadHostFile(Host("w.src")), longest);
  std::string read;
  ASSERT_EQ(ReadBackReference("C:\\ScrapBook", "w", PictureExtension::kJpg, &read), 1);
  EXPECT_EQ(read, longest);
  fs::remove(Host("w.src"));
  EXPECT_EQ(WriteBackReference("C:\\ScrapBook", "w", PictureExtension::kJpg, longest + "y"), 0);
  EXPECT_FALSE(fs::exists(Host("w.src")));
}

TEST_F(BackReferenceTest, AWriteCutShortLeavesNoFile) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = WriteBackReference("C:\\ScrapBook", "cut", kJpg, "C:\\Photos\\Trip");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(fs::exists(Host("cut.src")));
  // Longer than a reader would take: never written.
  EXPECT_EQ(WriteBackReference("C:\\ScrapBook", "long", kJpg, "C:\\" + std::string(257, 'x')), 0);
  EXPECT_FALSE(fs::exists(Host("long.src")));
}

TEST_F(BackReferenceTest, CleanUpDeletesOnlyBackReferencesWhosePictureIsGone) {
  mivu_test::WriteHostFile(Host("kept.jpg"), "picture");
  mivu_test::WriteHostFile(Host("kept.src"), "C:\\Photos");
  mivu_test::WriteHostFile(Host("orphan.src"), "C:\\Photos");
  mivu_test::WriteHostFile(Host("other.txt"), "not a back-reference");
  // This name has no picture either, but it belongs to a folder, and the cleanup must leave
  // folders alone.
  fs::create_directory(Host("folder.src"));
  CleanUpOrphanBackReferences("C:\\ScrapBook");
  EXPECT_TRUE(fs::exists(Host("kept.src")));
  EXPECT_FALSE(fs::exists(Host("orphan.src")));
  EXPECT_TRUE(fs::exists(Host("other.txt")));
  EXPECT_TRUE(fs::is_directory(Host("folder.src")));
  CleanUpOrphanBackReferences("C:\\Missing");  // no folder: nothing happens
}

// A "*.jpg" picture keeps its "name.src"; a "*.jpeg" or "*.jpe" picture's is its
// file name and ".from", so that a.jpeg and a.jpeg.jpg, parked together, each
// keep their own way back.
TEST_F(BackReferenceTest, EachKindOfPictureHasABackReferenceNoOtherPictureShares) {
  struct Case {
    const char* name;
    PictureExtension extension;
    const char* file;
    const char* origin;
  };
  const Case cases[] = {
      {"a", PictureExtension::kJpg, "a.src", "C:\\One"},
      {"a", PictureExtension::kJpeg, "a.jpeg.from", "C:\\Two"},
      {"a", PictureExtension::kJpe, "a.jpe.from", "C:\\Three"},
      {"a.jpeg", PictureExtension::kJpg, "a.jpeg.src", "C:\\Four"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackReferencePath("C:\\ScrapBook", c.name, c.extension),
              std::string("C:\\ScrapBook\\") + c.file);
    ASSERT_EQ(WriteBackReference("C:\\ScrapBook", c.name, c.extension, c.origin), 1) << c.file;
  }
  for (const Case& c : cases) {
    std::string origin;
    ASSERT_EQ(ReadBackReference("C:\\ScrapBook", c.name, c.extension, &origin), 1) << c.file;
    EXPECT_EQ(origin, c.origin) << c.file;
  }

  // The clean-up keeps the back-references of pictures there, of any kind, and
  // ".from" files that are no picture's.
  mivu_test::WriteHostFile(Host("a.JPEG"), "picture");
  mivu_test::WriteHostFile(Host("a.jpeg.jpg"), "picture");
  mivu_test::WriteHostFile(Host("notes.from"), "the user's");
  CleanUpOrphanBackReferences("C:\\ScrapBook");
  EXPECT_FALSE(fs::exists(Host("a.src")));
  EXPECT_TRUE(fs::exists(Host("a.jpeg.from")));
  EXPECT_FALSE(fs::exists(Host("a.jpe.from")));
  EXPECT_TRUE(fs::exists(Host("a.jpeg.src")));
  EXPECT_TRUE(fs::exists(Host("notes.from")));
}

}  // namespace
