// The purge's two sides meet on program names: the thumbnails it lists in the
// store and the names the pictures need agree for host names of every kind, so
// the thumbnail of a picture whose name code page 932 lacks is kept and an
// orphan beside it is not. Host names are written as hex escapes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "folder/folder_table.h"
#include "maintenance/thumbnail_purge.h"
#include "platform/cfile.h"
#include "platform/drives.h"
#include "platform/folder_walk.h"
#include "tests/support/test_support.h"

namespace {

TEST(PurgeNames, AThumbnailIsNeededByItsPictureWhateverItsName) {
  mivu_test::TempConfig config;
  config.SetDrives({"C: fixed " + config.Host("c")});
  for (char letter = 'a'; letter <= 'z'; ++letter) config.Host(std::string("c/Thumbs/") + letter);
  const std::string folder = config.Host("c/Zo\xC3\xAB");
  std::set<std::string> kept;
  for (const std::string name : {"caf\xC3\xA9", "caf\xE9", "a?b", "\xF0\x9F\x98\x80", "plain"}) {
    mivu_test::WriteHostFile(folder + "/" + name + ".jpg", name);
    win::CFileStatus status;
    ASSERT_TRUE(win::CFile::GetStatus(win::ToProgramPath(folder + "/" + name + ".jpg")->c_str(), status)) << name;
    char tag[kThumbTagLength + 1];
    ThumbTag(status.m_size, status.m_ctime, tag);
    const std::string thumbnail = std::string(1, tag[0]) + "/" + name + "-" + tag + ".bmp";
    mivu_test::WriteHostFile(config.Host("c/Thumbs") + "/" + thumbnail, "thumbnail");
    kept.insert(thumbnail);
  }
  mivu_test::WriteHostFile(config.Host("c/Thumbs") + "/k/caf\xC3\xA9-kkk.bmp", "orphan");

  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("C:\\");
  const NeededThumbnails needed(walk.files());
  std::set<std::string> needed_now;
  const std::vector<StoreThumbnail> listed = ListStoreThumbnails("C:\\Thumbs", nullptr);
  EXPECT_EQ(listed.size(), kept.size() + 1);  // the orphan too
  for (const StoreThumbnail& thumbnail : listed) {
    std::string host = *win::ToHostPath(thumbnail.path);
    host = host.substr(config.Host("c/Thumbs").size() + 1);
    if (needed.Needs(thumbnail.relative)) needed_now.insert(host);
  }
  EXPECT_EQ(needed_now, kept);
}

}  // namespace
