// Renaming a picture keeps its kind of extension, with its thumbnail.
#include "fileops/picture_details.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"
#include "thumbs/thumbnail_store.h"

namespace {

namespace fs = std::filesystem;

// Renames entries of a table built by hand and checks the files on the host by their contents.
// Both pictures are called "a" and share the tag "abc", so only the extension tells them and their
// thumbnails apart, and a mix-up would show as the wrong text in a file. The steps build on each
// other: entry 0 is b.jpeg by the time entry 1 becomes b.jpg beside it.
TEST(PictureDetailsTest, ARenamedJpegPictureKeepsItsExtensionAndItsThumbnailFollows) {
  mivu_test::TempConfig config;
  const std::string photos = config.Host("c/Photos"), store = config.Host("c/Thumbs/a");
  mivu_test::WriteHostFile(photos + "/a.jpg", "jpg picture");
  mivu_test::WriteHostFile(photos + "/a.jpeg", "jpeg picture");
  mivu_test::WriteHostFile(store + "/a-abc.bmp", "jpg thumbnail");
  mivu_test::WriteHostFile(store + "/a-abc.jpeg.bmp", "jpeg thumbnail");
  FolderTable table;
  table.open_folder = "C:\\Photos";
  for (int i = 0; i < 2; ++i) {
    ImageEntry& entry = table.entries[static_cast<std::size_t>(i)];
    std::snprintf(entry.name, sizeof entry.name, "a");
    std::snprintf(entry.tag, sizeof entry.tag, "abc");
  }
  // Only entry 0 is marked as .jpeg; entry 1 keeps the default and stands for a.jpg.
  SetEntryExtension(table.entries[0], PictureName{"a", PictureExtension::kJpeg}, "a.jpeg");
  table.count = 2;
  const StoreSettings settings{"C:\\Thumbs", "C:\\ScrapBook", false};

  EXPECT_EQ(RenamePicture(table, settings, 0, "b"), RenameOutcome::kRenamed);
  EXPECT_EQ(mivu_test::ReadHostFile(photos + "/b.jpeg"), "jpeg picture");
  EXPECT_EQ(mivu_test::ReadHostFile(photos + "/a.jpg"), "jpg picture");
  EXPECT_FALSE(fs::exists(photos + "/a.jpeg"));
  EXPECT_EQ(mivu_test::ReadHostFile(store + "/b-abc.jpeg.bmp"), "jpeg thumbnail");
  EXPECT_EQ(mivu_test::ReadHostFile(store + "/a-abc.bmp"), "jpg thumbnail");
  EXPECT_EQ(EntryFileName(table.entries[0]), "b.jpeg");

  // Only a picture of the same kind takes the name.
  EXPECT_EQ(RenamePicture(table, settings, 1, "b"), RenameOutcome::kRenamed);
  // This file is on the disk but not in the table, so the refusal has to come from looking at the
  // folder.
  mivu_test::WriteHostFile(photos + "/c.jpeg", "another");
  EXPECT_EQ(RenamePicture(table, settings, 0, "c"), RenameOutcome::kNameTaken);

  // 255 bytes is the longest file name, extension included.
  EXPECT_TRUE(IsUsablePictureName(std::string(251, 'x'), PictureExtension::kJpg));
  // 251 + 4 for ".jpg" is 255 and fits, 251 + 5 for ".jpeg" is 256 and does not, and 250 + 5 fits
  // again.
  EXPECT_FALSE(IsUsablePictureName(std::string(251, 'x'), PictureExtension::kJpeg));
  EXPECT_TRUE(IsUsablePictureName(std::string(250, 'x'), PictureExtension::kJpeg));
}

}  // namespace
