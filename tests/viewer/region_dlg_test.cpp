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
  // Where the overview starts in the window, which may be wider for its caption.
  int OverviewLeft() {
    win::CRect client;
    region().GetClientRect(&client);
    return (client.Width() - region().frame.cw) / 2;
  }
  // A pixel of the overview, and a point on it as the mouse gives it.
  win::COLORREF OverviewPixel(int x, int y) { return ClientPixel(&region(), OverviewLeft() + x, y); }
  win::CPoint OnOverview(int x, int y) { return {OverviewLeft() + x, y}; }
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
  const RegionFrame& f = region().frame;
  EXPECT_EQ(f.cw, 120);
  EXPECT_EQ(f.ch, 90);
  EXPECT_EQ(client.Width(), std::max(120, win::CaptionClientWidth(&region())));
  EXPECT_EQ(client.Height(), 90);
  EXPECT_EQ(f.fw, 120 * ImageClient().Width() / 1600 - 1);
  EXPECT_EQ(f.fh, 90 * ImageClient().Height() / 1200 - 1);
  EXPECT_EQ(f.x, (120 - f.fw) / 2);
  // The visible part is the middle of the picture: red on the left, blue on the right.
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 5, 100)));
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), ImageClient().Width() - 5, 100)));
  // The overview has no thumbnail to show: it is drawn from the picture.
  EXPECT_TRUE(IsReddish(OverviewPixel(5, 45)));
  EXPECT_TRUE(IsBluish(OverviewPixel(115, 45)));
}

TEST_F(RegionDlgTest, TheOverviewShowsTheEntrysThumbnailWhenItHasOne) {
  AddPicture("large", HalvesJpeg(1600, 1200));
  GiveThumbnail(host_.table->entries[0], 0, "");  // a grey thumbnail
  image().LoadImage(0);
  Pump();
  ServeDrawing();
  EXPECT_EQ(OverviewPixel(5, 45), win::RGB(200, 200, 200));
  // The frame is drawn over it: white outside, black inside.
  const RegionFrame& f = region().frame;
  EXPECT_EQ(OverviewPixel(f.x, f.y + 5), win::RGB(255, 255, 255));
  EXPECT_EQ(OverviewPixel(f.x + 1, f.y + 5), win::RGB(0, 0, 0));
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
  const win::CPoint inside = OnOverview(f.x + f.fw / 2, f.y + f.fh / 2);
  region().OnLButtonDown(win::MK_LBUTTON, inside);
  region().OnLButtonUp(0, inside);
  EXPECT_EQ(image().zoom_percent, 125);
  const win::CPoint outside = OnOverview(1, 1);
  region().OnLButtonDown(win::MK_LBUTTON, outside);
  region().OnLButtonUp(0, outside);
  EXPECT_EQ(image().zoom_percent, 100);
  // The second press of a double click starts nothing.
  region().OnLButtonDblClk(win::MK_LBUTTON, inside);
  region().OnLButtonUp(0, inside);
  EXPECT_EQ(image().zoom_percent, 100);
}

// A tall picture's overview is narrower than the caption "表示範囲" needs: the
// window is as wide as the caption and the overview, in its proportions, stands
// in the middle, where the mouse finds the frame.
TEST_F(RegionDlgTest, ATallPicturesWindowKeepsItsCaptionWhole) {
  AddPicture("tall", HalvesJpeg(1200, 1600));
  host_.current = 0;
  image().LoadImage(0);
  Pump();
  ServeDrawing();
  ASSERT_EQ(image().scroll_mode, 1);
  win::CRect client;
  region().GetClientRect(&client);
  const RegionFrame& f = region().frame;
  EXPECT_EQ(f.cw, 90);
  EXPECT_EQ(f.ch, 120);
  EXPECT_EQ(client.Height(), 120);
  ASSERT_GE(client.Width(), win::CaptionClientWidth(&region()));
  ASSERT_GT(client.Width(), 90 + 4) << "the caption fits an overview 90 wide: nothing to show";
  EXPECT_EQ(OverviewLeft(), (client.Width() - 90) / 2);
  // The picture's red and blue halves inside the overview; the margins are neither.
  EXPECT_TRUE(IsReddish(OverviewPixel(5, 60)));
  EXPECT_TRUE(IsBluish(OverviewPixel(85, 60)));
  EXPECT_FALSE(IsReddish(ClientPixel(&region(), 1, 60)));
  EXPECT_FALSE(IsBluish(ClientPixel(&region(), client.Width() - 2, 60)));
  // The frame's outline where it is drawn, and a click on it zooms in.
  EXPECT_EQ(OverviewPixel(f.x, f.y + 5), win::RGB(255, 255, 255));
  const win::CPoint inside = OnOverview(f.x + f.fw / 2, f.y + f.fh / 2);
  region().OnLButtonDown(win::MK_LBUTTON, inside);
  region().OnLButtonUp(0, inside);
  EXPECT_EQ(image().zoom_percent, 125);
}

TEST_F(RegionDlgTest, DragMovesTheFrameAndThePictureFollowsOnRelease) {
  ShowLargePicture();
  const RegionFrame start = region().frame;
  const win::CPoint down = OnOverview(start.x + 2, start.y + 2);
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
