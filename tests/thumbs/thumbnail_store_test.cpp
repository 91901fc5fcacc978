/*
 * Checks where a picture's thumbnail is looked up, when an existing thumbnail counts as current,
 * and which store new ones go to. Drive letters are mapped to host folders under a temporary root,
 * so a test puts files on the host and then asks with Windows paths. The lookup tests change the
 * folder table, the settings and the entry before calling Lookup, which also writes the entry's
 * removable flag. The store-choice tests build on the same fixture and add faked disk sizes; there
 * the order of calls matters, because one choice object remembers its last drive.
 */
#include "thumbs/thumbnail_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "platform/filesystem.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Two drives are removable (E:, G:) and three fixed (C:, D:, F:). The main store is on D:, so a
// result on another drive can only come from a local store.
class ThumbnailStoreTest : public ::testing::Test {
 protected:
  ThumbnailStoreTest() {
    config_.SetDrives({"C: fixed " + config_.Host("c"), "D: fixed " + config_.Host("d"),
                       "E: removable " + config_.Host("e"), "F: fixed " + config_.Host("f"),
                       "G: removable " + config_.Host("g")});
    settings_.main_store = "D:\\Thumbs";
    settings_.scrapbook_folder = "C:\\ScrapBook";
    config_.Host("c/ScrapBook");
    // The tag's first letter names the sub-folder, so the default entry belongs in "k" and the
    // tests create their files there.
    std::snprintf(entry_.name, sizeof entry_.name, "IMG01");
    std::snprintf(entry_.tag, sizeof entry_.tag, "kqb");
  }

  // Creates a thumbnail file at the host path relative to the temporary root.
  void Touch(const std::string& relative) const {
    const fs::path path = config_.root() + "/" + relative;
    fs::create_directories(path.parent_path());
    // 15798 bytes is a thumbnail file's full length. IsThumbnailCurrent turns down other lengths,
    // so a shorter file would fail for the wrong reason.
    mivu_test::WriteHostFile(path.string(), std::string(15798, 0));
  }

  // Updates entry_.removable_store as well as returning the path, so check the flag after the call
  // it belongs to.
  std::string Lookup() { return GetThumbnailPath(*table_, settings_, entry_); }

  mivu_test::TempConfig config_;
  StoreSettings settings_;
  std::unique_ptr<FolderTable> table_ = std::make_unique<FolderTable>();
  ImageEntry entry_;
};

TEST_F(ThumbnailStoreTest, RelativeNameUsesTheTagsFirstLetterAsSubFolder) {
  EXPECT_EQ(ThumbnailRelativeName("IMG01", "kqb"), "\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(ThumbnailRelativeName("", "zaa"), "\\z\\-zaa.bmp");
  // Another kind of picture's name ends in its extension, where a "*.jpg"
  // picture's ends in the dash and the tag: "a.jpeg" and "a-kqb.jpeg.jpg" (tag
  // kqb) cannot meet, nor "a.jpeg" and "a.jpg".
  EXPECT_EQ(ThumbnailRelativeName("IMG01", "kqb", PictureExtension::kJpeg), "\\k\\IMG01-kqb.jpeg.bmp");
  EXPECT_EQ(ThumbnailRelativeName("IMG01", "kqb", PictureExtension::kJpe), "\\k\\IMG01-kqb.jpe.bmp");
  // The name "a" with tag kqb and kJpeg gives "a-kqb.jpeg.bmp"; this picture's second "-kqb" keeps
  // the two apart.
  EXPECT_EQ(ThumbnailRelativeName("a-kqb.jpeg", "kqb"), "\\k\\a-kqb.jpeg-kqb.bmp");
}

TEST_F(ThumbnailStoreTest, FixedDriveUsesTheMainStoreWhetherOrNotTheFileExists) {
  table_->open_folder = "C:\\Photos";
  // Starts at 1 so that the check below proves the lookup clears the flag rather than leaving it
  // alone.
  entry_.removable_store = 1;
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);
  Touch("d/Thumbs/k/IMG01-kqb.bmp");
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);
}

TEST_F(ThumbnailStoreTest, LocalStoreOfTheOpenRemovableDriveWinsWhenItHoldsTheFile) {
  table_->open_folder = "E:\\Photos";
  table_->local_store = 1;
  // The flag alone is not enough: without the file on E: the main store's path is returned.
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);

  Touch("e/Thumbnails/k/IMG01-kqb.bmp");
  EXPECT_EQ(Lookup(), "E:\\Thumbnails\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 1);

  table_->local_store = 0;  // the flag, not the disk, decides
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);
}

TEST_F(ThumbnailStoreTest, ScrapbookFindsTheThumbnailOnThePicturesOriginDrive) {
  table_->open_folder = "C:\\ScrapBook";
  settings_.scrapbook_shown = true;
  // The back-reference holds the origin folder, but only its drive shows in the result:
  // "E:\Photos" leads to "E:\Thumbnails".
  mivu_test::WriteHostFile(config_.Host("c/ScrapBook") + "/IMG01.src", "E:\\Photos");

  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");  // no thumbnail on E: yet
  Touch("e/Thumbnails/k/IMG01-kqb.bmp");
  EXPECT_EQ(Lookup(), "E:\\Thumbnails\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 1);

  // The flag follows the origin's drive type.
  mivu_test::WriteHostFile(config_.Host("c/ScrapBook") + "/IMG01.src", "F:\\Archive");
  Touch("f/Thumbnails/k/IMG01-kqb.bmp");
  EXPECT_EQ(Lookup(), "F:\\Thumbnails\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);

  // The back-reference and the file on F: both remain, so the setting alone brings back the main
  // store.
  settings_.scrapbook_shown = false;
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");

  // A "*.jpeg" picture's origin is in its own back-reference, not in the ".src"
  // of the "*.jpg" picture of the same name.
  settings_.scrapbook_shown = true;
  entry_.extension = PictureExtension::kJpeg;
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.jpeg.bmp");
  mivu_test::WriteHostFile(config_.Host("c/ScrapBook") + "/IMG01.jpeg.from", "E:\\Photos");
  Touch("e/Thumbnails/k/IMG01-kqb.jpeg.bmp");
  EXPECT_EQ(Lookup(), "E:\\Thumbnails\\k\\IMG01-kqb.jpeg.bmp");
}

TEST_F(ThumbnailStoreTest, ScrapbookWithoutAUsableBackReferenceFallsBack) {
  table_->open_folder = "C:\\ScrapBook";
  settings_.scrapbook_shown = true;
  // This file is there for all three lookups, so each fallback is due to the back-reference and
  // not to a missing thumbnail.
  Touch("e/Thumbnails/k/IMG01-kqb.bmp");
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");  // no ".src" file
  mivu_test::WriteHostFile(config_.Host("c/ScrapBook") + "/IMG01.src", "");
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");  // an empty one
  mivu_test::WriteHostFile(config_.Host("c/ScrapBook") + "/IMG01.src", "Q:\\Unmapped");
  EXPECT_EQ(Lookup(), "D:\\Thumbs\\k\\IMG01-kqb.bmp");
  EXPECT_EQ(entry_.removable_store, 0);
}

TEST_F(ThumbnailStoreTest, IsThumbnailCurrentAppliesTheThreeSecondRule) {
  Touch("d/Thumbs/k/IMG01-kqb.bmp");
  const std::string host = config_.root() + "/d/Thumbs/k/IMG01-kqb.bmp";
  const std::time_t seconds = 1'000'000'001;
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  // Both bounds are exclusive: -2, 0 and 2 are current, while -3, 3 and 100 are not.
  for (int offset : {-3, -2, 0, 2, 3, 100}) {
    EXPECT_EQ(IsThumbnailCurrent("D:\\Thumbs\\k\\IMG01-kqb.bmp", seconds + offset), offset > -3 && offset < 3)
        << offset;
  }
  EXPECT_EQ(IsThumbnailCurrent("D:\\Thumbs\\k\\NONE-kqb.bmp", seconds), 0);

  // A file with the picture's time but a length no thumbnail has (cut by a
  // killed writer, or empty) is missing, and so is made again; so is a folder.
  for (std::size_t length : {std::size_t{0}, std::size_t{100}, std::size_t{14777}, std::size_t{(1 << 20) + 1}}) {
    mivu_test::WriteHostFile(host, std::string(length, 'x'));
    // Rewriting the file moved its time to now. Without setting it back the time rule would refuse
    // the file and the length would go untested.
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    EXPECT_EQ(IsThumbnailCurrent("D:\\Thumbs\\k\\IMG01-kqb.bmp", seconds), 0) << length;
  }
  fs::create_directories(config_.root() + "/d/Thumbs/k/DIR-kqb.bmp");
  // The folder was made just now, so the present time satisfies the three-second rule and only its
  // being a folder can refuse it.
  EXPECT_EQ(IsThumbnailCurrent("D:\\Thumbs\\k\\DIR-kqb.bmp", std::time(nullptr)), 0);
}

}  // namespace

class StoreChoiceTest : public ThumbnailStoreTest {
 protected:
  ~StoreChoiceTest() override {
    // The overrides are set through a static function, not through the fixture, so they are
    // removed here. A test that fakes another letter's disk must add it to this list.
    for (char letter : {'C', 'E', 'G'}) win::SetDiskFreeSpaceOverrideForTesting(letter, std::nullopt);
  }
  static void SetDisk(char letter, std::uint64_t free_bytes, std::uint64_t total_bytes) {
    win::SetDiskFreeSpaceOverrideForTesting(letter, std::make_pair(free_bytes, total_bytes));
  }
  bool HasSubFolder(const std::string& drive, char letter) const {
    return fs::is_directory(config_.root() + "/" + drive + "/Thumbnails/" + letter);
  }
  // Goes through the one choice_ of the test, so what an earlier call decided carries over to
  // later ones.
  std::string Choose(const char* jpeg, bool use_local = true) {
    return choice_.ChooseStore(jpeg, settings_.main_store, use_local, &table_->local_store);
  }

  static constexpr std::uint64_t kMo = 230'000'000;  // a 230 MB magneto-optical disk
  ThumbnailStoreChoice choice_;
};

TEST_F(StoreChoiceTest, CreatesTheLocalStoreOnAnEmptyRemovableDisk) {
  SetDisk('E', kMo, kMo);
  // Before the first choice the root is a single space, not an empty string.
  EXPECT_EQ(choice_.last_drive_root(), " ");
  EXPECT_EQ(Choose("E:\\Photos\\IMG01.jpg"), "E:\\Thumbnails");
  EXPECT_EQ(choice_.last_drive_root(), "E:\\");
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(HasSubFolder("e", c)) << c;
  EXPECT_EQ(table_->local_store, 1);
  EXPECT_EQ(Choose("e:\\Photos\\IMG02.jpg"), "E:\\Thumbnails");  // same drive, either case
}

TEST_F(StoreChoiceTest, UsesACompleteLocalStoreWithoutCreatingAnything) {
  SetDisk('E', kMo, kMo);
  // Only "z" exists, and that is enough for the store to count as complete; the missing "a" is not
  // created.
  config_.Host("e/Thumbnails/z");
  EXPECT_EQ(Choose("E:\\Photos\\IMG01.jpg"), "E:\\Thumbnails");
  EXPECT_FALSE(HasSubFolder("e", 'a'));
  EXPECT_EQ(table_->local_store, 0);
}

TEST_F(StoreChoiceTest, FallsBackToTheMainStore) {
  struct Case {
    const char* why;
    const char* jpeg;
    bool use_local;
    std::uint64_t free_bytes, total_bytes;
  };
  // Each row breaks one condition and meets the others. The third, for example, has ample free
  // space but a disk one byte short of 100,000,000.
  const Case cases[] = {
      {"setting off", "E:\\a.jpg", false, kMo, kMo},
      {"fixed drive", "C:\\a.jpg", true, kMo, kMo},
      {"under 100,000,000 bytes", "E:\\a.jpg", true, 99'000'000, 99'999'999},
      {"no free space", "E:\\a.jpg", true, 0, kMo},
      {"under 100,000 bytes free", "E:\\a.jpg", true, 99'999, kMo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetDisk(c.jpeg[0], c.free_bytes, c.total_bytes);
    // Four of the rows are on E:, and a shared object would repeat its first decision for them
    // instead of looking at the new sizes.
    ThumbnailStoreChoice fresh;
    EXPECT_EQ(fresh.ChooseStore(c.jpeg, settings_.main_store, c.use_local, &table_->local_store), "D:\\Thumbs");
    EXPECT_EQ(fresh.chosen_local_store(), "");
    EXPECT_FALSE(fs::exists(config_.root() + "/e/Thumbnails"));
    EXPECT_EQ(table_->local_store, 0);
  }
}

TEST_F(StoreChoiceTest, TheThresholdsAreInclusive) {
  SetDisk('E', 100'000, 100'000'000);
  EXPECT_EQ(Choose("E:\\a.jpg"), "E:\\Thumbnails");
}

TEST_F(StoreChoiceTest, AFillingDiskIsGivenUpForTheRestOfTheRunOnThatDrive) {
  SetDisk('E', kMo, kMo);
  EXPECT_EQ(Choose("E:\\a.jpg"), "E:\\Thumbnails");
  // A store already in use is held to a lower limit than a new one: 16,384 bytes free still pass,
  // though choosing the store afresh takes 100,000.
  SetDisk('E', 16'384, kMo);
  EXPECT_EQ(Choose("E:\\b.jpg"), "E:\\Thumbnails");
  SetDisk('E', 16'383, kMo);
  EXPECT_EQ(Choose("E:\\c.jpg"), "D:\\Thumbs");
  SetDisk('E', kMo, kMo);
  EXPECT_EQ(Choose("E:\\d.jpg"), "D:\\Thumbs");
  // Another drive in between takes the decision again.
  EXPECT_EQ(Choose("C:\\e.jpg"), "D:\\Thumbs");
  EXPECT_EQ(Choose("E:\\f.jpg"), "E:\\Thumbnails");
}

TEST_F(StoreChoiceTest, TheDecisionIsNotRetakenOnTheSameDrive) {
  // The free space would do; the total of 50,000,000 is what rules the disk out.
  SetDisk('G', 1'000'000, 50'000'000);  // too small
  EXPECT_EQ(Choose("G:\\a.jpg"), "D:\\Thumbs");
  SetDisk('G', kMo, kMo);  // another disk in the same drive
  EXPECT_EQ(Choose("G:\\b.jpg"), "D:\\Thumbs");
  EXPECT_FALSE(fs::exists(config_.root() + "/g/Thumbnails"));
  // Serves to change the drive, so that the next call on G: decides anew and sees the larger disk.
  EXPECT_EQ(Choose("E:\\c.jpg", false), "D:\\Thumbs");
  EXPECT_EQ(Choose("G:\\d.jpg"), "G:\\Thumbnails");
}
