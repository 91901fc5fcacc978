#include "folder/folder_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string Tag(win::LONG size, std::time_t creation_time) {
  char tag[kThumbTagLength + 1] = {'?', '?', '?', '?'};
  ThumbTag(size, creation_time, tag);
  return std::string(tag, sizeof tag);
}

// The letters as first written, with a signed sum and truncating division; right
// for every sum that is not negative.
std::string SignedTag(std::int32_t n) {
  return {static_cast<char>('a' + n % 26), static_cast<char>('a' + n / 26 % 26),
          static_cast<char>('a' + n / 26 / 26 % 26), '\0'};
}

TEST(ThumbTagTest, GivesThreeLettersAndANul) {
  struct Case {
    win::LONG size;
    std::time_t creation_time;
    const char* tag;
  };
  const Case cases[] = {
      {1000, 0, "mmb"},
      {0, 0, "aaa"},
      {25, 0, "zaa"},
      {26, 0, "aba"},
      {676, 0, "aab"},
      {400, 600, "mmb"},  // only the sum counts
      // Negative sums, taken as unsigned 32-bit values.
      {0, -1, "vxl"},
      {1000, 2147483647, "jlu"},  // the sum wraps past the largest signed value
      {-2147483647 - 1, 0, "yys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " + " + std::to_string(c.creation_time));
    EXPECT_EQ(Tag(c.size, c.creation_time), std::string(c.tag, 4));
  }
}

TEST(ThumbTagTest, NonNegativeSumsKeepTheirStoredNames) {
  const std::int32_t sums[] = {1, 17575, 17576, 123456789, 946684800 + 3'000'000, 2147483647};
  for (std::int32_t n : sums) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Tag(n, 0), SignedTag(n));
    EXPECT_EQ(Tag(1000, n - 1000), SignedTag(n));
  }
}

TEST(ThumbTagTest, NegativeSumsGiveOnlyLetters) {
  // Times after 2038 wrap the 32-bit sum too.
  const std::time_t times[] = {-1, -26, -1000, 2147483647, 4102444800, -2147483647};
  for (std::time_t t : times) {
    for (win::LONG size : {0, 1, 99999, 2147483647}) {
      const std::string tag = Tag(size, t);
      for (int i = 0; i < kThumbTagLength; ++i) {
        EXPECT_GE(tag[i], 'a') << size << " + " << t;
        EXPECT_LE(tag[i], 'z') << size << " + " << t;
      }
      EXPECT_EQ(tag[kThumbTagLength], '\0');
    }
  }
}

TEST(FolderTableTest, ClearingFreesPicturesAndResetsTheTable) {
  auto table = std::make_unique<FolderTable>();
  constexpr int kCount = 2500;  // more than the thousand a table once held
  for (int i : {0, 1, kCount - 1}) {
    ImageEntry& entry = table->entries[i];
    std::snprintf(entry.name, sizeof entry.name, "IMG%04d", i);
    ThumbTag(1000, 0, entry.tag);
    entry.picture.assign(15798, 7);
    entry.info_trailer = entry.picture.data() + 15478;
    entry.thumbnail_made = 1;
    entry.size = 1000;
  }
  table->count = kCount;
  table->changed = 1;
  table->missing_thumbnails = 1;

  ClearEntry(*table, 1);
  EXPECT_STREQ(table->entries[1].name, "");
  EXPECT_STREQ(table->entries[1].tag, "");
  EXPECT_TRUE(table->entries[1].picture.empty());
  EXPECT_EQ(table->entries[1].picture.capacity(), 0u);
  EXPECT_EQ(table->entries[1].info_trailer, nullptr);
  EXPECT_EQ(table->entries[1].thumbnail_made, 0);
  EXPECT_EQ(table->entries[1].size, 0);
  EXPECT_STREQ(table->entries[0].name, "IMG0000");  // the others stay
  EXPECT_EQ(table->count, kCount);
  ClearEntry(*table, kCount + 10);  // past the last slot made: nothing to clear
  EXPECT_EQ(table->entries.size(), static_cast<std::size_t>(kCount));

  ClearTable(*table);
  EXPECT_EQ(table->count, 0);
  EXPECT_EQ(table->changed, 0);
  EXPECT_EQ(table->missing_thumbnails, 0);
  // The slots' memory is given back; a slot reached again starts cleared.
  EXPECT_EQ(table->entries.size(), 0u);
  const FolderTable& cleared = *table;
  EXPECT_STREQ(cleared.entries[kCount - 1].name, "");
  EXPECT_STREQ(table->entries[0].name, "");
  EXPECT_TRUE(table->entries[0].picture.empty());
  EXPECT_EQ(table->entries[0].info_trailer, nullptr);
}

TEST(FolderTableTest, MovingAnEntryKeepsItsTrailerPointerValid) {
  // Removing an entry shifts the ones behind it down.
  ImageEntry source;
  source.picture.assign(15798, 1);
  source.info_trailer = source.picture.data() + 15478;
  const unsigned char* trailer = source.info_trailer;
  ImageEntry target;
  target = std::move(source);
  EXPECT_EQ(target.info_trailer, trailer);
  EXPECT_EQ(target.picture.data() + 15478, trailer);
}


TEST(FolderTableTest, LettingGoDropsThePicturesDrawnLongestAgoButNeverThePinnedOnes) {
  auto table = std::make_unique<FolderTable>();
  table->count = 10;
  // Entry i was drawn at time 100 − 10 i: entry 9 longest ago. Entry 4 holds no picture.
  for (int i = 0; i < 10; ++i) {
    ImageEntry& entry = table->entries[static_cast<std::size_t>(i)];
    if (i == 4) continue;
    entry.picture.assign(100, 1);
    entry.info_trailer = entry.picture.data();
    entry.last_drawn = static_cast<std::uint64_t>(100 - 10 * i);
  }
  auto loaded = [&] {
    std::string marks;
    for (int i = 0; i < 10; ++i) marks += table->entries[static_cast<std::size_t>(i)].picture.empty() ? '.' : 'x';
    return marks;
  };
  // Visible 7 … 8 and current 9 stay though drawn longest ago.
  EXPECT_EQ(LetGoOfOldPictures(*table, 5, 7, 8, 9), 5);
  EXPECT_EQ(loaded(), "xx.....xxx");
  EXPECT_EQ(table->entries[5].info_trailer, nullptr);
  // Within the budget, nothing changes; pinned entries may exceed it.
  EXPECT_EQ(LetGoOfOldPictures(*table, 5, 7, 8, 9), 5);
  EXPECT_EQ(LetGoOfOldPictures(*table, 0, 0, 9, -1), 5);
  EXPECT_EQ(LetGoOfOldPictures(*table, 0, -1, -1, 1), 1);
  EXPECT_EQ(loaded(), ".x........");
}

TEST(PictureNameTest, JpgJpegAndJpeInAnyCaseArePicturesAndNothingElse) {
  struct Case {
    const char* file_name;
    bool picture;
    const char* base;
    PictureExtension extension;
  };
  const Case cases[] = {
      {"a.jpg", true, "a", PictureExtension::kJpg},
      {"A.JPG", true, "A", PictureExtension::kJpg},
      {"a.jpeg", true, "a", PictureExtension::kJpeg},
      {"IMG_0001.JPEG", true, "IMG_0001", PictureExtension::kJpeg},
      {"a.Jpe", true, "a", PictureExtension::kJpe},
      {"a.jpeg.jpg", true, "a.jpeg", PictureExtension::kJpg},
      {".jpg", true, "", PictureExtension::kJpg},
      {"\x95\x5C.jpeg", true, "\x95\x5C", PictureExtension::kJpeg},  // 表: its trail byte is "\"
      {"a.jpx", false, "", PictureExtension::kJpg},
      {"a.jpg.bak", false, "", PictureExtension::kJpg},
      {"ajpeg", false, "", PictureExtension::kJpg},
      {"a.jp", false, "", PictureExtension::kJpg},
      {"", false, "", PictureExtension::kJpg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    const std::optional<PictureName> parts = SplitPictureName(c.file_name);
    ASSERT_EQ(parts.has_value(), c.picture);
    if (!c.picture) continue;
    EXPECT_EQ(parts->base, c.base);
    EXPECT_EQ(parts->extension, c.extension);
  }
}

}  // namespace
