// The picture windows in the running program, as the view's set-up creates
// them, driven through the view's own keys and timer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "app/program_windows.h"
#include "platform/gui/messages.h"
#include "tests/support/program_fixture.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/viewer_windows.h"
#include "viewer/zoom_bar.h"

namespace {

class ViewerProgramTest : public mivu_test::ProgramFixture {
 protected:
  void StartWithViewer(const std::vector<mivu_test::PictureSpec>& pictures) {
    WriteStandardProfile();
    MakeStore();
    MakePictures("c/Photos", pictures);
    Start();
    windows_ = view->viewer_windows();
    ASSERT_NE(windows_, nullptr);
    ASSERT_NE(windows_->auto_load_dlg(), nullptr);
    TickUntilIdle();
  }
  void Key(win::UINT key) {
    view->OnKeyDown(key, 1, 0);
    view->OnKeyUp(key, 1, 0);
  }

  ViewerWindows* windows_ = nullptr;
};

TEST_F(ViewerProgramTest, TheWholePictureOfALargeOneIsPutInPlaceByTheTimerAfterThePicturesLoad) {
  StartWithViewer({{"large.jpg", 2400, 1800}});
  CImageWnd& image = *windows_->image_wnd();
  image.zoom_percent = 25;
  Key(win::VK_SPACE);
  Tick();
  ASSERT_EQ(g_image_shown, 1);
  EXPECT_EQ(image.buffer_width, 600) << "the reduced decode first";
  for (int i = 0; i < 20'000 && !image.WholePictureReady(); ++i) usleep(1000);
  ASSERT_TRUE(view->RequestWaiting()) << "a whole picture waiting is served without waiting for a tick";
  // A request before it in the order comes first.
  view->pending_clipboard_text = "first";
  Tick();
  EXPECT_EQ(image.buffer_width, 600);
  Tick();
  EXPECT_EQ(image.buffer_width, 2400);
  EXPECT_EQ(image.picture_width, 2400);
  EXPECT_FALSE(view->RequestWaiting());
}

// A window manager may give the picture window the focus as it is shown: the
// Space that showed it is released there, and closes nothing; a Space pressed
// and released there closes it.
TEST_F(ViewerProgramTest, TheReleaseOfTheSpaceThatShowedThePictureWindowLeavesItShown) {
  StartWithViewer({{"a.jpg", 320, 200}});
  view->OnKeyDown(win::VK_SPACE, 1, 0);
  Tick();
  ASSERT_EQ(g_image_shown, 1);
  CImageWnd& image = *windows_->image_wnd();
  image.SendMessage(win::WM_KEYUP, win::VK_SPACE, 1);
  EXPECT_EQ(g_image_shown, 1);
  image.SendMessage(win::WM_KEYDOWN, win::VK_SPACE, 1);
  image.SendMessage(win::WM_KEYUP, win::VK_SPACE, 1);
  EXPECT_EQ(g_image_shown, 0);
}

TEST_F(ViewerProgramTest, SpaceShowsTheCurrentPictureAtTheNextTickAndInsertZooms) {
  StartWithViewer({{"a.jpg", 320, 200}, {"b.jpg", 200, 320}});
  Key(win::VK_SPACE);
  EXPECT_EQ(view->full_image_request, 1);
  Tick();
  CImageWnd& image = *windows_->image_wnd();
  EXPECT_EQ(g_image_shown, 1);
  EXPECT_EQ(image.picture_width, 320);
  EXPECT_EQ(image.GetWindowText(), "C:\\Photos\\a.jpg");
  // Right: the next picture, loaded at the next tick.
  Key(win::VK_RIGHT);
  Tick();
  EXPECT_EQ(image.picture_width, 200);
  Key(win::VK_INSERT);
  EXPECT_EQ(image.zoom_percent, 125);
  Key(win::VK_DELETE);
  Key(win::VK_DELETE);
  EXPECT_EQ(image.zoom_percent, 80);
  // Escape closes the window in overlap mode.
  Key(win::VK_ESCAPE);
  EXPECT_EQ(g_image_shown, 0);
}

TEST_F(ViewerProgramTest, AutoPlayStepsThroughTheFolderFromTheTimer) {
  StartWithViewer(NumberedPictures(3));
  CAutoLoadDlg& auto_load = *windows_->auto_load_dlg();
  auto_load.OnHScroll(win::TB_THUMBTRACK, 0, &auto_load.interval_slider());  // no wait between pictures
  auto_load.forward_button().Click();
  EXPECT_EQ(view->auto_play_running, 1);
  bool moved = false;
  for (int i = 0; i < 6; ++i) {
    Tick();
    moved = moved || view->current_entry != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(g_image_shown, 1);
  // A left click in the image window stops play and leaves the picture up.
  windows_->image_wnd()->OnLButtonDown(win::MK_LBUTTON, {5, 5});
  windows_->image_wnd()->OnLButtonUp(0, {5, 5});
  EXPECT_EQ(view->auto_play_running, 0);
  EXPECT_EQ(g_image_shown, 1);
}

}  // namespace
