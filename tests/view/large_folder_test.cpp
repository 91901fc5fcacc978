// Folders of thousands of pictures in the running program: every file is
// listed and reachable, and the thumbnails held in memory stay within the budget.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gui/messages.h"
#include "tests/support/program_fixture.h"
#include "tests/view/drop_helper.h"
#include "thumbs/thumbnail_file.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"

namespace {

constexpr std::time_t kFileTime = 1'200'000'000;  // even: the creation time is the same

class LargeFolderTest : public mivu_test::ProgramFixture {
 protected:
  // count pictures p00000.jpg … of one small JPEG, each with its thumbnail. All
  // are hard links of two files, so that a big folder costs no disk space; having
  // the same size and time, every picture gets the same tag.
  void StartOnLargeFolder(int count) {
    MakeStore();
    const std::string photos = config.Host("c/Photos");
    const std::string first_jpeg = photos + "/p00000.jpg";
    mivu_test::WriteHostFile(first_jpeg, jpeg_fixture::EncodeJpeg(64, 48, jpeg_fixture::GradientPicture(64, 48)));
    SetTime(first_jpeg);
    struct stat st;
    ASSERT_EQ(stat(first_jpeg.c_str(), &st), 0);
    ThumbTag(static_cast<win::LONG>(st.st_size), kFileTime, tag_);

    win::BITMAPINFO256 header{};
    header.bmiHeader = {40, kThumbSize, kThumbSize, 1, 8, win::BI_RGB, 0, 0, 0, 256, 0};
    header.bmiColors[1] = {40, 160, 40, 0};
    const std::vector<unsigned char> pixels(kThumbPixelBytes, 1);
    const std::string store = config.Host("c/Thumbnails") + "/" + tag_[0] + "/";
    const std::string first_thumbnail = store + "p00000-" + tag_ + ".bmp";
    mivu_test::WriteHostFile(first_thumbnail, BuildThumbnailFile(header, pixels.data(), 64, 48, 0));
    SetTime(first_thumbnail);
    for (int i = 1; i < count; ++i) {
      const std::string name = Name(i);
      ASSERT_EQ(link(first_jpeg.c_str(), (photos + "/" + name + ".jpg").c_str()), 0);
      ASSERT_EQ(link(first_thumbnail.c_str(), (store + name + "-" + tag_ + ".bmp").c_str()), 0);
    }
    WriteStandardProfile();
    Start();
    TickUntilIdle();
    ASSERT_EQ(table().count, count);
    ASSERT_EQ(table().missing_thumbnails, 0);
  }
  static std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%05d", i);
    return name;
  }
  static void SetTime(const std::string& path) {
    const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  int LoadedThumbnails() const {
    int loaded = 0;
    for (int i = 0; i < table().count; ++i) loaded += table().entries[static_cast<std::size_t>(i)].picture.empty() ? 0 : 1;
    return loaded;
  }
  // Scrolls by pages with the scroll bar, a tick after each page, until the bottom.
  int PageDownToTheBottom() {
    int pages = 0;
    for (int last_y = -1; view->GetScrollPosition().y != last_y; ++pages) {
      last_y = view->GetScrollPosition().y;
      view->OnVScroll(win::SB_PAGEDOWN, 0, nullptr);
      win::PumpWaitingMessages();
      Tick();
    }
    return pages;
  }

  char tag_[kThumbTagLength + 1] = {};
};

TEST_F(LargeFolderTest, EveryPictureOfAFolderOf2500IsListedShownAndPlayed) {
  StartOnLargeFolder(2500);
  for (int i = 0; i < 2500; i += 499) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].name, Name(i));
  EXPECT_EQ(table().entries[2499].name, Name(2499));

  // The grid's last cell holds the last picture.
  SetClientSize(606, 400);
  view->SelectEntry(2499, 1);
  Tick();
  EXPECT_EQ(StatusText(), "*2500/2500  ...  p02499.jpg");
  const GridLayout& l = view->layout();
  const win::POINT corner = CellOrigin(l, 2499, view->scroll_position);
  EXPECT_EQ(view->HitTest({corner.x + l.cell / 2, corner.y + l.cell / 2}), 2499);
  EXPECT_FALSE(table().entries[2499].picture.empty()) << "the last cell was drawn";
  // Past it, in the last row, nothing.
  EXPECT_EQ(view->HitTest({corner.x + l.cell + l.cell / 2, corner.y + l.cell / 2}), -1);

  // Auto-play goes on to the last picture and stops there; its slider spans the folder.
  ASSERT_NE(g_auto_load_dlg, nullptr);
  EXPECT_EQ(g_auto_load_dlg->position_slider().GetRangeMax(), 2499);
  view->SelectEntry(2496, 1);
  g_auto_load_dlg->repeat = 0;
  g_auto_load_dlg->interval = 0;
  g_auto_load_dlg->direction = PlayDirection::Forwards;
  view->full_image_request = 1;
  view->auto_play_running = 1;
  for (int i = 0; i < 40 && view->auto_play_running; ++i) Tick();
  EXPECT_EQ(view->auto_play_running, 0);
  EXPECT_EQ(view->current_entry, 2499);
  EXPECT_EQ(g_auto_load_dlg->position_slider().GetPos(), 2499);
  EXPECT_EQ(g_image_shown, 1);
}

TEST_F(LargeFolderTest, ThumbnailsOfAScrolled10000PictureFolderStayWithinTheBudget) {
  StartOnLargeFolder(10'000);
  SetClientSize(606, 400);
  view->SetColumns(15);  // 40-pixel cells: 150 a page
  Tick();
  const int pages = PageDownToTheBottom();
  EXPECT_GT(pages, 60);
  EXPECT_GE(view->GetScrollPosition().y, (10'000 / 15 - 10) * view->layout().cell);

  const int loaded = LoadedThumbnails();
  EXPECT_LE(loaded, CMivuView::kKeptThumbnails + CMivuView::kLoadsPerSweep) << "loaded thumbnails";
  EXPECT_GE(loaded, CMivuView::kKeptThumbnails) << "the budget is used, not emptied";
  const EntryRange bottom = VisibleEntries(view->layout(), view->scroll_position.y, table().count);
  EXPECT_EQ(bottom.last, 9'999);
  for (int i = bottom.first; i <= bottom.last; ++i)
    EXPECT_FALSE(table().entries[static_cast<std::size_t>(i)].picture.empty()) << i;
  EXPECT_TRUE(table().entries[1].picture.empty()) << "the top was let go";
  EXPECT_FALSE(table().entries[static_cast<std::size_t>(view->current_entry)].picture.empty())
      << "the current entry's thumbnail stays";

  // Back at the top, its thumbnails are read again.
  view->OnVScroll(win::SB_TOP, 0, nullptr);
  win::PumpWaitingMessages();
  Tick();
  EXPECT_FALSE(table().entries[1].picture.empty());
  EXPECT_NE(table().entries[1].info_trailer, nullptr);
  EXPECT_LE(LoadedThumbnails(), CMivuView::kKeptThumbnails + CMivuView::kLoadsPerSweep);
}

// At 4 columns of 130 pixels a folder of 2000 pictures is over 65,535 pixels
// high: the thumb dragged to the bottom shows the last row, and dropped further
// up it shows the rows there, never a place cut to 16 bits.
TEST_F(LargeFolderTest, DraggingTheScrollBarThumbGoesWhereItIsDroppedInATallFolder) {
  StartOnLargeFolder(2000);
  SetClientSize(540, 400);
  Tick();
  const GridLayout& l = view->layout();
  ASSERT_GT(view->GetTotalSize().cy, 65'535);
  mivu_test::DragScrollBarThumbTo(view, view->GetTotalSize().cy);
  win::PumpWaitingMessages();
  Tick();
  EXPECT_EQ(VisibleEntries(l, view->scroll_position.y, table().count).last, 1999);
  const int row_450 = 450 * l.cell;  // past 65,535
  mivu_test::DragScrollBarThumbTo(view, row_450);
  win::PumpWaitingMessages();
  Tick();
  EXPECT_EQ(view->GetScrollPosition().y, row_450);
  const win::POINT corner = CellOrigin(l, 450 * l.columns, view->scroll_position);
  EXPECT_GE(corner.y, 0);
  EXPECT_LT(corner.y, l.cell) << "row 450 at the top";
}

}  // namespace
