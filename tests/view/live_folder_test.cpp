// The open folder followed on the disk: what another program adds, removes,
// renames or writes over shows at the next idle tick, with its thumbnail, the
// current picture and the scroll position kept; the program's own moves are
// not counted twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "res/resource_ids.h"
#include "tests/support/program_fixture.h"
#include "tests/thumbs/jpeg_fixture.h"

namespace {

namespace fs = std::filesystem;

class LiveFolderTest : public mivu_test::ProgramFixture {
 protected:
  void StartOnPhotos(int count) {
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(count));
    WriteStandardProfile();
    Start();
    SetClientSize(560, 300);  // a few rows: most of the folder below
    TickUntilIdle();
  }
  std::string Photo(const std::string& name) const { return config.root() + "/c/Photos/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table().count; ++i) names.push_back(table().entries[static_cast<std::size_t>(i)].name);
    return names;
  }
  int IndexOf(const std::string& name) const {
    for (int i = 0; i < table().count; ++i)
      if (table().entries[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
  }
  // As a file manager copies: the bytes written under the final name, then closed.
  void CopyIn(const std::string& name) {
    mivu_test::WriteHostFile(Photo(name), jpeg_fixture::EncodeJpeg(32, 24, jpeg_fixture::GradientPicture(32, 24)));
  }
};

TEST_F(LiveFolderTest, PicturesAddedRemovedAndRenamedOutsideShowAtOnceKeepingTheView) {
  StartOnPhotos(40);
  view->SelectEntry(IndexOf("p30"), 1);
  TickUntilIdle();
  const win::POINT scrolled = view->GetScrollPosition();
  ASSERT_GT(scrolled.y, 0);

  CopyIn("a_new.jpg");                                 // before every other name
  fs::remove(Photo("p05.jpg"));                        // removed
  fs::rename(Photo("p10.jpg"), Photo("renamed.jpg"));  // renamed: after every other name
  TickUntilIdle();

  EXPECT_EQ(table().count, 40);
  EXPECT_EQ(IndexOf("a_new"), 0);
  EXPECT_EQ(IndexOf("p05"), -1);
  EXPECT_EQ(IndexOf("p10"), -1);
  EXPECT_EQ(IndexOf("renamed"), 39);
  EXPECT_EQ(view->CurrentEntryName(), "p30");
  EXPECT_EQ(view->GetScrollPosition().y, scrolled.y);
  const ImageEntry& added = table().entries[0];
  EXPECT_EQ(added.thumbnail_made, 1);
  std::string thumbnail = view->GetDocument()->GetThumbnailPath(table().entries[0]).substr(2);
  for (char& c : thumbnail)
    if (c == '\\') c = '/';
  EXPECT_TRUE(fs::exists(config.root() + "/c" + thumbnail)) << thumbnail;

  // The current picture removed: the one now in its place becomes current.
  fs::remove(Photo("p30.jpg"));
  TickUntilIdle();
  EXPECT_EQ(IndexOf("p30"), -1);
  EXPECT_EQ(view->CurrentEntryName(), "p31");
}

TEST_F(LiveFolderTest, APictureWrittenOverGetsANewThumbnailAndTheProgramsOwnMovesCountOnce) {
  StartOnPhotos(6);
  const std::string before = view->GetDocument()->GetThumbnailPath(table().entries[2]);
  // Another picture of another size under the same name.
  mivu_test::WriteHostFile(Photo("p02.jpg"), jpeg_fixture::EncodeJpeg(200, 100, jpeg_fixture::GradientPicture(200, 100)));
  TickUntilIdle();
  ASSERT_EQ(IndexOf("p02"), 2);
  const ImageEntry& rewritten = table().entries[2];
  EXPECT_EQ(rewritten.thumbnail_made, 1);
  EXPECT_NE(view->GetDocument()->GetThumbnailPath(table().entries[2]), before);  // another size: another tag

  view->SelectEntry(IndexOf("p04"), 1);
  g_main_frame->SendMessage(win::WM_COMMAND, ID_FOLDER_SCRAPBOOK_MOVE);  // parked by the program itself
  EXPECT_EQ(Names(), (std::vector<std::string>{"p00", "p01", "p02", "p03", "p05"}));
  TickUntilIdle();
  EXPECT_EQ(Names(), (std::vector<std::string>{"p00", "p01", "p02", "p03", "p05"}));
  EXPECT_EQ(view->CurrentEntryName(), "p05");
}

}  // namespace
