/*
 * Drives the zoom bar's buttons and trackbar messages and checks that the image window's
 * percentage, the caption and the thumb position agree. Zoom steps and resets act at once, while a
 * thumb drag changes only the caption until its release.
 */
#include "viewer/zoom_bar.h"

#include <gtest/gtest.h>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/image_wnd.h"

namespace viewer_test {
namespace {

class ZoomBarTest : public ViewerFixture {
 protected:
  CZoomBar& bar() { return *windows_->zoom_bar(); }
  CImageWnd& image() { return *windows_->image_wnd(); }
  std::string Caption() { return bar().button().GetWindowText(); }
};

TEST_F(ZoomBarTest, StartsAtOneHundredPercent) {
  EXPECT_EQ(image().zoom_percent, 100);
  EXPECT_EQ(Caption(), "100%");
  EXPECT_EQ(bar().trackbar().GetRangeMin(), 0);
  EXPECT_EQ(bar().trackbar().GetRangeMax(), 14);
  EXPECT_EQ(bar().trackbar().GetPos(), 6);
}

TEST_F(ZoomBarTest, StepsStopAtTheLimitsAndLayTheImageOutAgain) {
  // Eight steps lead from position 6 to 14; the remaining twelve must change nothing.
  for (int i = 0; i < 20; ++i) bar().ZoomIn();
  EXPECT_EQ(image().zoom_percent, 500);
  EXPECT_EQ(Caption(), "500%");
  EXPECT_EQ(bar().trackbar().GetPos(), 14);
  for (int i = 0; i < 20; ++i) bar().ZoomOut();
  // Without a picture the fit step is 100 %, above 80 %: zooming out ends at 25 %.
  EXPECT_EQ(bar().trackbar().GetPos(), 0);
  EXPECT_EQ(bar().index(), 1);
  EXPECT_EQ(image().zoom_fits, 0);
  EXPECT_EQ(image().zoom_percent, 25);
  EXPECT_EQ(Caption(), " 25%");
  // A planted value, so that the -1 below can only come from Reset.
  image().laid_out_index = 3;
  bar().Reset();
  EXPECT_EQ(image().zoom_percent, 100);
  EXPECT_EQ(image().laid_out_index, -1);
  // The button at 100 % changes nothing visible but still asks for a new layout.
  image().laid_out_index = 3;
  bar().button().Click();
  EXPECT_EQ(image().laid_out_index, -1);
  EXPECT_EQ(bar().applied_index(), 6);
  EXPECT_EQ(image().zoom_fits, 0);
}

TEST_F(ZoomBarTest, DraggingTheThumbAppliesOnRelease) {
  for (int position = 7; position <= 12; ++position) {
    bar().trackbar().SetPos(position);
    bar().OnHScroll(win::TB_THUMBTRACK, static_cast<win::UINT>(position), &bar().trackbar());
    // Position can index the table directly here: the fit step stands at position 5, so from 6 up
    // positions and steps coincide.
    EXPECT_EQ(Caption(), ZoomCaption(kZoomPercents[position]));
    EXPECT_EQ(image().zoom_percent, 100);
  }
  bar().OnHScroll(win::TB_THUMBPOSITION, 12, &bar().trackbar());
  // The closing message carries position 0, which must not replace the 300 % just applied.
  bar().OnHScroll(win::TB_ENDTRACK, 0, &bar().trackbar());
  EXPECT_EQ(image().zoom_percent, 300);
  EXPECT_EQ(Caption(), "300%");
}

TEST_F(ZoomBarTest, AHeldChannelClickStepsOnce) {
  for (int repeat = 0; repeat < 4; ++repeat) {
    // The first pass goes from 6 to 7 and applies 125 %; each later one reaches 8 and is put back
    // to 7.
    bar().trackbar().SetPos(bar().trackbar().GetPos() + 1);  // the trackbar moved a page
    bar().OnHScroll(win::TB_PAGEDOWN, 0, &bar().trackbar());
  }
  EXPECT_EQ(image().zoom_percent, 125);
  EXPECT_EQ(bar().trackbar().GetPos(), 7);
  bar().OnHScroll(win::TB_ENDTRACK, 0, &bar().trackbar());
  EXPECT_EQ(image().zoom_percent, 125);
}

}  // namespace
}  // namespace viewer_test
