#include "viewer/region_dlg.h"

#include <gtest/gtest.h>

#include "app/program_windows.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/image_wnd.h"
#include "viewer/zoom_bar.h"

namespace viewer_test {
namespace {

class RegionDlgTest : public ViewerFixture {
 protected:
  CRegionDlg& region() { return *windows_->region_dlg(); }
  CImageWnd& image() { return *windows_->image_wnd(); }
  // A 1600 × 1200 picture on an 800 × 600 screen: scroll mode at 100 %.
  void ShowLargePicture() {
    AddPicture("large", HalvesJpeg(1600, 1200));
    host_.current = 0;
    image().LoadImage(0);
    Pump();
    ServeDrawing();
  }
  // The display range steps of the view's timer, until none is left.
  void ServeDrawing() {
    for (int tick = 0; tick < 10; ++tick) {
      if (host_.display_range_countdown > 0) {
        if (host_.display_range_countdown == 3) region().ShowWindow(win::SW_SHOW);
        if (host_.display_range_countdown == 2) region().DrawThumbnail();
        if (host_.display_range_countdown == 1) region().DrawFrame();
        --host_.display_range_countdown;
      } else if (host_.draw_visible_part != 0) {
        host_.draw_visible_part = 0;
        region().DrawVisiblePart();
        host_.display_range_countdown = 1;
      }
      Pump();
    }
  }
  win::CRect ImageClient() {
    win::CRect r;
    image().GetClientRect(&r);
    return r;
  }
};

TEST_F(RegionDlgTest, ScrollModeLaysTheWindowOutAroundTheCentre) {
  ShowLargePicture();
  ASSERT_EQ(image().scroll_mode, 1);
  EXPECT_EQ(g_region_shown, 1);
  win::CRect client;
  region().GetClientRect(&client);
  EXPECT_EQ(client.Width(), 120);
  EXPECT_EQ(client.Height(), 90);
  const RegionFrame& f = region().frame;
  EXPECT_EQ(f.fw, 120 * ImageClient().Width() / 1600 - 1);
  EXPECT_EQ(f.fh, 90 * ImageClient().Height() / 1200 - 1);
  EXPECT_EQ(f.x, (120 - f.fw) / 2);
  // The visible part is the middle of the picture: red on the left, blue on the right.
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 5, 100)));
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), ImageClient().Width() - 5, 100)));
  // The overview has no thumbnail to show: it is drawn from the picture.
  EXPECT_TRUE(IsReddish(ClientPixel(&region(), 5, 45)));
  EXPECT_TRUE(IsBluish(ClientPixel(&region(), 115, 45)));
}

TEST_F(RegionDlgTest, TheOverviewShowsTheEntrysThumbnailWhenItHasOne) {
  AddPicture("large", HalvesJpeg(1600, 1200));
  GiveThumbnail(host_.table->entries[0], 0, "");  // a grey thumbnail
  image().LoadImage(0);
  Pump();
  ServeDrawing();
  EXPECT_EQ(ClientPixel(&region(), 5, 45), win::RGB(200, 200, 200));
  // The frame is drawn over it: white outside, black inside.
  const RegionFrame& f = region().frame;
  EXPECT_EQ(ClientPixel(&region(), f.x, f.y + 5), win::RGB(255, 255, 255));
  EXPECT_EQ(ClientPixel(&region(), f.x + 1, f.y + 5), win::RGB(0, 0, 0));
}

TEST_F(RegionDlgTest, PanningMovesTheFrameAndTheVisiblePart) {
  ShowLargePicture();
  const int x = region().frame.x, y = region().frame.y;
  region().Pan(0, kRegionFinePanStep);
  EXPECT_EQ(region().frame.y, y + 2);
  EXPECT_EQ(region().frame.x, x);
  for (int i = 0; i < 10; ++i) region().Pan(-kRegionPanStep, 0);
  EXPECT_EQ(region().frame.x, 0);
  // At the left edge the visible part is all of the red half.
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), ImageClient().Width() - 5, 100)));
  // Not shown: the keys do nothing.
  region().ShowWindow(win::SW_HIDE);
  region().Pan(kRegionPanStep, 0);
  EXPECT_EQ(region().frame.x, 0);
}

TEST_F(RegionDlgTest, ClickInsideZoomsInOutsideZoomsOut) {
  ShowLargePicture();
  const RegionFrame f = region().frame;
  const win::CPoint inside(f.x + f.fw / 2, f.y + f.fh / 2);
  region().OnLButtonDown(win::MK_LBUTTON, inside);
  region().OnLButtonUp(0, inside);
  EXPECT_EQ(image().zoom_percent, 125);
  const win::CPoint outside(1, 1);
  region().OnLButtonDown(win::MK_LBUTTON, outside);
  region().OnLButtonUp(0, outside);
  EXPECT_EQ(image().zoom_percent, 100);
  // The second press of a double click starts nothing.
  region().OnLButtonDblClk(win::MK_LBUTTON, inside);
  region().OnLButtonUp(0, inside);
  EXPECT_EQ(image().zoom_percent, 100);
}

TEST_F(RegionDlgTest, DragMovesTheFrameAndThePictureFollowsOnRelease) {
  ShowLargePicture();
  const RegionFrame start = region().frame;
  const win::CPoint down(start.x + 2, start.y + 2);
  region().OnLButtonDown(win::MK_LBUTTON, down);
  region().OnMouseMove(win::MK_LBUTTON, {down.x - 100, down.y});
  EXPECT_EQ(region().frame.x, 0);
  EXPECT_EQ(region().dragging, 1);
  // While dragging the image window does not lay itself out or ask for the visible part.
  host_.draw_visible_part = 0;
  image().Invalidate();
  Pump();
  EXPECT_EQ(host_.draw_visible_part, 0);
  region().OnLButtonUp(0, {down.x - 100, down.y});
  EXPECT_EQ(region().dragging, 0);
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), ImageClient().Width() - 5, 100)));
}

TEST_F(RegionDlgTest, ClosedByTheUserUntilTheNextPicture) {
  ShowLargePicture();
  region().OnRButtonDown(0, {5, 5});
  EXPECT_EQ(region().closed_by_user, 1);
  EXPECT_EQ(g_region_shown, 0);
  // The same picture painted again: it stays closed.
  image().Invalidate();
  Pump();
  EXPECT_EQ(g_region_shown, 0);
  // Another picture in scroll mode shows it again.
  AddPicture("second", HalvesJpeg(1600, 1200));
  host_.current = 1;
  image().LoadImage(1);
  Pump();
  EXPECT_EQ(g_region_shown, 1);
  EXPECT_EQ(region().closed_by_user, 0);
  // Closing the image window hides it and forgets the user's close.
  region().closed_by_user = 1;
  image().CloseImage();
  EXPECT_EQ(g_region_shown, 0);
  EXPECT_EQ(region().closed_by_user, 0);
}

TEST_F(RegionDlgTest, ANewPictureAtTheSameZoomIsCentredAgain) {
  ShowLargePicture();
  const int centred_x = region().frame.x;
  for (int i = 0; i < 3; ++i) region().Pan(kRegionPanStep, 0);
  EXPECT_NE(region().frame.x, centred_x);
  AddPicture("second", HalvesJpeg(1600, 1200));
  host_.current = 1;
  image().LoadImage(1);
  Pump();
  EXPECT_EQ(region().frame.x, centred_x);
}

}  // namespace
}  // namespace viewer_test
