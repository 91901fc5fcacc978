// A thumbnail file that has its picture's time but is no usable thumbnail (cut
// by a killed writer, or garbage of the right length) counts as missing in the
// running program: the grid makes it again instead of leaving the cell blank.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_fixture.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

class InvalidThumbnailTest : public mivu_test::ProgramFixture {
 protected:
  std::string StoreHostPath(const ImageEntry& entry) const {
    return config.Host("c/Thumbnails") + "/" + entry.tag[0] + "/" + entry.name + "-" + entry.tag + ".bmp";
  }
  // Replaces the file's bytes, keeping its time (so it still counts as current by time).
  static void Spoil(const std::string& host, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(stat(host.c_str(), &before), 0);
    mivu_test::WriteHostFile(host, bytes);
    struct timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
  }
};

TEST_F(InvalidThumbnailTest, AnUnusableThumbnailIsMadeAgain) {
  MakeStore();
  MakePictures("c/Photos", {{"cut.jpg"}, {"garbage.jpg"}, {"good.jpg"}});
  WriteStandardProfile();
  Start();
  TickUntilIdle();
  ASSERT_EQ(table().count, 3);
  const std::string cut = StoreHostPath(table().entries[0]);
  const std::string garbage = StoreHostPath(table().entries[1]);
  Spoil(cut, mivu_test::ReadHostFile(cut).substr(0, 4000));
  Spoil(garbage, std::string(kThumbFileSize, 'g'));

  view->folder_to_open = "C:\\Photos";  // opened again: the files are looked at anew
  TickUntilIdle();
  ASSERT_EQ(table().count, 3);
  for (const std::string& host : {cut, garbage}) {
    const std::string bytes = mivu_test::ReadHostFile(host);
    EXPECT_NE(ThumbnailTrailerOffset(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0u)
        << host;
  }
  for (int i = 0; i < table().count; ++i) {
    EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1) << i;
    EXPECT_NE(table().entries[static_cast<std::size_t>(i)].info_trailer, nullptr) << i;
  }
}

// A thumbnail that cannot be made anew (its name is taken by a link, which the
// store never writes through) is tried once, not at every paint.
TEST_F(InvalidThumbnailTest, AThumbnailThatCannotBeMadeIsTriedOnce) {
  MakeStore();
  MakePictures("c/Photos", {{"a.jpg"}});
  WriteStandardProfile();
  Start();
  TickUntilIdle();
  ASSERT_EQ(table().count, 1);
  const std::string host = StoreHostPath(table().entries[0]);
  const std::string outside = config.Host("outside") + "/target";
  mivu_test::WriteHostFile(outside, std::string(kThumbFileSize, 'o'));
  struct stat made {};
  ASSERT_EQ(stat(host.c_str(), &made), 0);
  struct timespec times[2] = {made.st_mtim, made.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, outside.c_str(), times, 0), 0);
  ASSERT_EQ(unlink(host.c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), host.c_str()), 0);

  view->folder_to_open = "C:\\Photos";
  TickUntilIdle();
  for (int i = 0; i < 5; ++i) {
    view->repaint_all = 1;
    Tick();
  }
  EXPECT_FALSE(view->thumbnail_creation_active());
  EXPECT_EQ(mivu_test::ReadHostFile(outside), std::string(kThumbFileSize, 'o'));
}

}  // namespace
