#include "viewer/image_wnd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/program_windows.h"
#include "platform/gui/messages.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "tests/viewer/viewer_fixture.h"
#include "thumbs/thumb_maker.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/region_dlg.h"
#include "viewer/zoom_bar.h"

namespace viewer_test {
namespace {

// Reaches the window through windows_ on each call, so that no test keeps a pointer of its own.
// The test pictures are red on the left and blue on the right, which lets a single pixel tell a
// shift, a turn or a wrong fit.
class ImageWndTest : public ViewerFixture {
 protected:
  CImageWnd& image() { return *windows_->image_wnd(); }
  // Loads the entry as the view's timer does and lets the window paint.
  void Show(int index) {
    // The host's current index is set along with the load so that the two agree on which picture
    // is shown.
    host_.current = index;
    image().LoadImage(index);
    Pump();
  }
  win::CRect WindowRect() {
    win::CRect r;
    image().GetWindowRect(&r);
    return r;
  }
};

// At 100 % the client area, not the outer window, must equal the picture's 400 × 300. The load
// also has to clear the host's pending full image request, or the timer would find it still set.
TEST_F(ImageWndTest, LoadShowsThePictureSizedToItWithoutActivating) {
  AddPicture("a", HalvesJpeg(400, 300));
  host_.full_image_request = 1;
  Show(0);
  EXPECT_EQ(host_.full_image_request, 0);
  EXPECT_EQ(g_image_shown, 1);
  EXPECT_TRUE(image().IsWindowVisible());
  EXPECT_EQ(image().picture_width, 400);
  EXPECT_EQ(image().picture_height, 300);
  EXPECT_EQ(image().GetWindowText(), "C:\\Pics\\a.jpg");
  win::CRect client;
  image().GetClientRect(&client);
  EXPECT_EQ(client.Width(), 400);
  EXPECT_EQ(client.Height(), 300);
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 10, 150)));
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), 390, 150)));
  EXPECT_EQ(image().scroll_mode, 0);
  EXPECT_FALSE(g_region_shown);
  // The zoom bar sits at the right end of the caption.
  EXPECT_EQ(g_zoom_bar_shown, 1);
  EXPECT_TRUE(windows_->zoom_bar()->IsWindowVisible());
}

// Whether the notice's band (red-brown behind white words) is drawn in the top
// rows of the client area.
bool NoticeDrawn(win::CWnd* wnd) {
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 60; ++x)
      if (ClientPixel(wnd, x, y) == win::RGB(96, 0, 0)) return true;
  return false;
}

TEST_F(ImageWndTest, IndexOutsideTheTableAndAFileThatCannotBeOpened) {
  AddPicture("gone", HalvesJpeg(40, 30));
  std::filesystem::remove(config_.Host("c/Pics") + "/gone.jpg");
  image().LoadImage(5);
  image().LoadImage(-1);
  EXPECT_TRUE(message_boxes_.empty());
  image().LoadImage(0);
  Pump();
  ASSERT_EQ(message_boxes_.size(), 1u);
  EXPECT_EQ(message_boxes_[0], "画像を読込めません  ドライブを確認して下さい");
  EXPECT_FALSE(image().IsWindowVisible());
  EXPECT_EQ(g_image_shown, 0);
  EXPECT_FALSE(image().picture);
}

// A file that opens but does not decode is shown black, with the words and the
// library's reason over it; the next picture is shown whole and says nothing.
TEST_F(ImageWndTest, APictureThatCannotBeDecodedSaysSoInTheWindow) {
  const std::vector<jpeg_fixture::UndecodableFile> files = jpeg_fixture::UndecodableFiles();
  for (std::size_t i = 0; i < files.size(); ++i) AddPicture("broken" + std::to_string(i), files[i].bytes);
  AddPicture("good", HalvesJpeg(400, 300));
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].what);
    Show(static_cast<int>(i));
    EXPECT_TRUE(message_boxes_.empty());
    EXPECT_TRUE(image().IsWindowVisible());
    EXPECT_EQ(image().picture_width, 320);
    EXPECT_EQ(image().picture_height, 240);
    EXPECT_TRUE(image().notice.starts_with("この画像を表示できません\n")) << image().notice;
    EXPECT_GT(image().notice.size(), std::string("この画像を表示できません\n").size())
        << "no reason given: " << image().notice;
    EXPECT_TRUE(NoticeDrawn(&image()));
    EXPECT_EQ(ClientPixel(&image(), 200, 200), win::RGB(0, 0, 0));
  }
  EXPECT_EQ(image().notice, "この画像を表示できません\nBogus marker length");
  Show(static_cast<int>(files.size()));
  EXPECT_EQ(image().notice, "");
  EXPECT_FALSE(NoticeDrawn(&image()));
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 10, 150)));
}

// A cut picture shows what was decoded, and says that the rest is missing.
TEST_F(ImageWndTest, ACutPictureShowsWhatItHasAndSaysItIsIncomplete) {
  AddPicture("cut", jpeg_fixture::CutJpeg(200, 160));
  Show(0);
  EXPECT_TRUE(message_boxes_.empty());
  EXPECT_EQ(image().picture_width, 200);
  EXPECT_EQ(image().picture_height, 160);
  EXPECT_EQ(image().notice, "この画像は途中までしかありません（ファイルが途中で切れています）");
  EXPECT_TRUE(NoticeDrawn(&image()));
  // The decoded rows are the picture's, the missing ones the library's grey.
  const win::COLORREF bottom = ClientPixel(&image(), 100, 155);
  EXPECT_EQ(bottom, win::RGB(128, 128, 128));
  EXPECT_NE(ClientPixel(&image(), 150, 20), bottom);
  // In tile mode too.
  host_.overlap_mode = 0;
  Show(0);
  EXPECT_TRUE(NoticeDrawn(&image()));
}

// A small picture whose frame header claims 12288 × 12288 pixels, more than the
// decoder accepts.
std::string PictureTooLargeToHold() {
  std::string jpeg = HalvesJpeg(16, 16);
  // FF C0 starts the baseline frame header. After the marker come two bytes of length and one of
  // precision, which puts the height at offset 5 and the width at offset 7.
  const std::size_t sof = jpeg.find("\xFF\xC0");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // string.
  EXPECT_NE(sof, std::string::npos);
  for (std::size_t at : {sof + 5, sof + 7}) {  // height, then width, big-endian
    // 0x3000 is 12288; only the header changes, so the file itself stays small.
    jpeg[at] = '\x30';
    jpeg[at + 1] = '\x00';
  }
  return jpeg;
}

TEST_F(ImageWndTest, APictureTooLargeToHoldIsReportedAndTheProgramGoesOn) {
  AddPicture("huge", PictureTooLargeToHold());
  AddPicture("small", HalvesJpeg(40, 30));
  Show(0);
  EXPECT_TRUE(message_boxes_.empty());
  EXPECT_EQ(image().notice, "この画像を表示できません\nPicture too large to hold");
  Show(1);
  EXPECT_EQ(image().notice, "");
  EXPECT_TRUE(image().IsWindowVisible());
  EXPECT_EQ(image().picture_width, 40);
}

TEST_F(ImageWndTest, TheCommentGoesToTheClipboardWhenSendCommentIsOn) {
  AddPicture("a", HalvesJpeg(40, 30));
  GiveThumbnail(host_.table->entries[0], 0, "夕焼けの街");
  Show(0);
  EXPECT_EQ(host_.clipboard_text, "");
  CSettingDlgStandIn settings;
  settings.dialog().send_comment = 1;
  Show(0);
  EXPECT_EQ(host_.clipboard_text, "夕焼けの街");
}

TEST_F(ImageWndTest, UnreadableMarkShowsBlackWithoutDecoding) {
  AddPicture("failed", "not a jpeg");
  GiveThumbnail(host_.table->entries[0], -1, "");
  Show(0);
  EXPECT_TRUE(message_boxes_.empty());
  EXPECT_EQ(image().picture_width, 320);
  EXPECT_EQ(image().picture_height, 240);
  EXPECT_EQ(ClientPixel(&image(), 100, 100), win::RGB(0, 0, 0));
  EXPECT_EQ(image().notice, "この画像を表示できません（サムネイル作成時に読み込めなかった画像です）");
  EXPECT_TRUE(NoticeDrawn(&image()));
}

// The turn comes from the code in the entry's thumbnail, which each round replaces before loading
// again. Codes 4, 6 and 12 turn the window to 300 × 400, while 0 and 8 keep 400 × 300.
TEST_F(ImageWndTest, QuarterTurnsSwapWidthAndHeight) {
  AddPicture("a", HalvesJpeg(400, 300));
  struct Case {
    int code;
    int width, height;
  } cases[] = {{0, 400, 300}, {4, 300, 400}, {12, 300, 400}, {8, 400, 300}, {6, 300, 400}};
  for (const Case& c : cases) {
    GiveThumbnail(host_.table->entries[0], c.code, "");
    Show(0);
    EXPECT_EQ(image().picture_width, c.width) << c.code;
    EXPECT_EQ(image().picture_height, c.height) << c.code;
    win::CRect client;
    image().GetClientRect(&client);
    EXPECT_EQ(client.Width(), c.width) << c.code;
  }
  // A half turn puts the blue half on the left.
  GiveThumbnail(host_.table->entries[0], 8, "");
  Show(0);
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), 10, 150)));
}

TEST_F(ImageWndTest, ScrollModeStartsWhenThePictureIsAsWideAsTheScreen) {
  AddPicture("a", HalvesJpeg(400, 150));
  Show(0);
  // The frame size depends on the system's window metrics, so it is measured on the open window
  // instead of being assumed.
  const win::SIZE frame = FrameOf(&image());
  for (int extra : {1, 0}) {
    // With extra 0 the screen is exactly as wide as the window and scroll mode starts; one pixel
    // more keeps it off. The height of 592 leaves ample room for 150 pixels, so the width alone
    // decides.
    host_.screen = {4, 4, 4 + 400 + frame.cx + extra, 596};
    // The picture is not loaded again. −1 matches no table index, so the next paint cannot take
    // the picture as already laid out for the old screen.
    image().laid_out_index = -1;
    image().Invalidate();
    Pump();
    const win::CRect r = WindowRect();
    EXPECT_EQ(image().scroll_mode, extra == 0 ? 1 : 0) << extra;
    EXPECT_EQ(r.Width(), 400 + frame.cx) << extra;
    EXPECT_EQ(g_region_shown, extra == 0 ? 1 : 0) << extra;
    EXPECT_EQ(host_.draw_visible_part, extra == 0 ? 1 : 0) << extra;
  }
}

// Waits for the whole picture the window's decoding thread makes.
bool WaitForWholePicture(CImageWnd& image) {
  for (int i = 0; i < 20'000 && !image.WholePictureReady(); ++i) usleep(1000);
  return image.WholePictureReady();
}

TEST_F(ImageWndTest, ALargePictureShowsAReducedDecodeFirstThenTheWholeOneInItsPlace) {
  AddPicture("large", HalvesJpeg(2400, 1800));
  AddPicture("tall", HalvesJpeg(1800, 2400));
  struct Case {
    int zoom;
    int buffer_width;  // of the decode shown first
    int scroll_mode;
  } cases[] = {{25, 600, 0}, {12, 300, 0}, {100, 1200, 1}};
  for (const Case& c : cases) {
    image().zoom_percent = c.zoom;
    Show(0);
    EXPECT_EQ(image().picture_width, 2400) << c.zoom;
    EXPECT_EQ(image().picture_height, 1800) << c.zoom;
    EXPECT_EQ(image().buffer_width, c.buffer_width) << c.zoom;
    EXPECT_EQ(image().scroll_mode, c.scroll_mode) << c.zoom;
    EXPECT_TRUE(image().IsWindowVisible());
    if (host_.draw_visible_part != 0) windows_->region_dlg()->DrawVisiblePart();
    const win::CRect before = WindowRect();
    const win::COLORREF left_before = ClientPixel(&image(), 10, 50);
    const win::COLORREF right_before = ClientPixel(&image(), before.Width() - 30, 50);
    EXPECT_TRUE(IsReddish(left_before)) << c.zoom;

    ASSERT_TRUE(WaitForWholePicture(image())) << c.zoom;
    image().TakeWholePicture();
    Pump();
    if (host_.draw_visible_part != 0) windows_->region_dlg()->DrawVisiblePart();
    EXPECT_EQ(image().buffer_width, 2400) << c.zoom;
    EXPECT_EQ(image().buffer_height, 1800) << c.zoom;
    EXPECT_EQ(WindowRect(), before) << "the same place and size, " << c.zoom;
    EXPECT_EQ(image().scroll_mode, c.scroll_mode) << c.zoom;
    EXPECT_EQ(IsReddish(ClientPixel(&image(), 10, 50)), IsReddish(left_before)) << c.zoom;
    EXPECT_EQ(IsBluish(ClientPixel(&image(), before.Width() - 30, 50)), IsBluish(right_before)) << c.zoom;
    EXPECT_FALSE(image().WholePictureReady()) << "taken once";
  }

  // A picture asked for while the whole one of another is decoding: only the
  // last asked for comes, in the orientation it was loaded in.
  image().zoom_percent = 25;
  Show(0);
  GiveThumbnail(host_.table->entries[1], 4, "");  // a quarter turn
  Show(1);
  EXPECT_EQ(image().picture_width, 2400);
  EXPECT_EQ(image().picture_height, 1800);
  ASSERT_TRUE(WaitForWholePicture(image()));
  image().TakeWholePicture();
  EXPECT_EQ(image().buffer_width, 2400);
  EXPECT_EQ(image().buffer_height, 1800);

  // Closing drops the whole picture still to come.
  Show(0);
  image().CloseImage();
  EXPECT_FALSE(image().picture);
  EXPECT_FALSE(image().WholePictureReady());
}

// Mode 1 draws 400 × 101 / 100 = 404 pixels, moving the border from 200 to 202, so column 201
// turns red. Mode 2 draws 399 columns, 0 to 398, and leaves column 399 without picture.
TEST_F(ImageWndTest, DisplayModeAdjustsOneHundredPercent) {
  AddPicture("a", HalvesJpeg(400, 300));
  CSettingDlgStandIn settings;
  struct Case {
    int mode;
    bool red_at_201;       // 101 % moves the colours' border right by 2 pixels
    bool picture_at_edge;  // one pixel smaller leaves the last column unpainted
  } cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
  for (const Case& c : cases) {
    settings.dialog().display_mode = c.mode;
    Show(0);
    win::CRect client;
    image().GetClientRect(&client);
    EXPECT_EQ(client.Width(), 400) << "the window is sized without the adjustment";
    EXPECT_EQ(IsReddish(ClientPixel(&image(), 201, 150)), c.red_at_201) << c.mode;
    EXPECT_EQ(IsBluish(ClientPixel(&image(), 399, 150)), c.picture_at_edge) << c.mode;
  }
}

TEST_F(ImageWndTest, ARememberedPlacePartlyOffTheScreenIsNotSaved) {
  AddPicture("a", HalvesJpeg(400, 300));
  Show(0);
  image().remembered_rect = {100, 100, 0, 0};
  image().Invalidate();
  Pump();
  EXPECT_EQ(WindowRect().left, 100);
  EXPECT_EQ(image().position_savable, 1);
  // 700 + 400 passes the right edge of the screen, so the window is pulled back against it. Such a
  // place was not chosen by the user and must not be saved.
  image().remembered_rect = {700, 100, 0, 0};
  image().Invalidate();
  Pump();
  EXPECT_EQ(WindowRect().right, host_.screen.right);
  EXPECT_EQ(image().position_savable, 0);
}

// The remembered corner has to survive a layout that moves the window by itself. If the pulled-in
// corner replaced it, going back to 100 % would leave the window there instead of at 300, 100.
TEST_F(ImageWndTest, AZoomPastTheScreenEdgeAndBackReturnsToWhereTheUserPutIt) {
  AddPicture("a", HalvesJpeg(400, 300));
  Show(0);
  image().remembered_rect = {300, 100, 0, 0};
  image().Invalidate();
  Pump();
  ASSERT_EQ(WindowRect().left, 300);
  // Too wide for the screen at 150 %: laid against its right edge, moved and
  // sized at once, so that no corner of the passing rectangle is remembered.
  image().zoom_percent = 150;
  image().Invalidate();
  Pump();
  EXPECT_EQ(WindowRect().right, host_.screen.right);
  EXPECT_EQ(image().position_savable, 0);
  image().zoom_percent = 100;
  image().Invalidate();
  Pump();
  EXPECT_EQ(WindowRect().left, 300);
  EXPECT_EQ(WindowRect().top, 100);
  EXPECT_EQ(image().position_savable, 1);
}

// A click while auto play runs is used up by stopping it, so the window must still be open after
// the first press and release. The second click closes it, and closing also hides the zoom bar and
// lets go of the picture.
TEST_F(ImageWndTest, LeftClickStopsAutoPlayFirstThenCloses) {
  AddPicture("a", HalvesJpeg(400, 300));
  Show(0);
  host_.auto_play_running = 1;
  image().OnLButtonDown(win::MK_LBUTTON, {10, 10});
  image().OnLButtonUp(0, {10, 10});
  EXPECT_EQ(host_.auto_play_running, 0);
  EXPECT_TRUE(image().IsWindowVisible());
  image().OnLButtonDown(win::MK_LBUTTON, {10, 10});
  image().OnLButtonUp(0, {11, 11});  // a click moves a little
  Pump();
  EXPECT_FALSE(image().IsWindowVisible());
  EXPECT_EQ(g_image_shown, 0);
  EXPECT_EQ(g_zoom_bar_shown, 0);
  EXPECT_FALSE(image().picture);
}

// The range window closed by the user takes precedence: the click brings it back, clears
// closed_by_user and leaves the auto play window alone. With the flag at 0, clicks open and close
// the auto play window in turn, and closing it hands the focus back to the view.
TEST_F(ImageWndTest, RightClickReopensAClosedRangeWindowElseTogglesAutoPlay) {
  AddPicture("a", HalvesJpeg(400, 300));
  Show(0);
  image().OnRButtonDown(0, {10, 10});
  EXPECT_EQ(g_auto_load_shown, 1);
  image().OnRButtonDown(0, {10, 10});
  EXPECT_EQ(g_auto_load_shown, 0);
  EXPECT_EQ(host_.focus_back, 1);
  windows_->region_dlg()->closed_by_user = 1;
  image().OnRButtonDown(0, {10, 10});
  EXPECT_EQ(g_region_shown, 1);
  EXPECT_EQ(windows_->region_dlg()->closed_by_user, 0);
  EXPECT_EQ(g_auto_load_shown, 0);
}

TEST_F(ImageWndTest, KeysGoToTheView) {
  image().OnKeyDown(win::VK_RETURN, 1, 0);
  image().OnKeyDown(win::VK_INSERT, 1, 0);
  image().OnKeyDown(win::VK_ESCAPE, 1, 0);
  image().OnKeyUp(win::VK_LEFT, 1, 0);  // pressed elsewhere: not taken
  image().OnKeyDown(win::VK_RIGHT, 1, 0);
  image().OnKeyUp(win::VK_RIGHT, 1, 0);
  image().OnKeyUp(win::VK_SHIFT, 1, 0);
  image().OnKeyUp(win::VK_INSERT, 1, 0);
  EXPECT_EQ(host_.key_downs, (std::vector<win::UINT>{win::VK_RETURN, win::VK_INSERT, win::VK_RIGHT}));
  EXPECT_EQ(host_.key_ups, (std::vector<win::UINT>{win::VK_SHIFT}));
}

TEST_F(ImageWndTest, TileModeFitsTheSquare) {
  AddPicture("a", HalvesJpeg(400, 200));
  host_.overlap_mode = 0;
  Show(0);
  // Adding the frame makes the client area exactly 300 × 300. The 400 × 200 picture then becomes
  // 300 × 150 and fills rows 75 to 224, so row 150 shows it and row 20 lies above it.
  image().MoveWindow(100, 100, 300 + FrameOf(&image()).cx, 300 + FrameOf(&image()).cy);
  image().Invalidate();
  Pump();
  EXPECT_EQ(image().position_savable, 0);
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 10, 150)));
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), 290, 150)));
  EXPECT_FALSE(IsReddish(ClientPixel(&image(), 10, 20))) << "above the picture";
  EXPECT_EQ(g_zoom_bar_shown, 0);
}

TEST_F(ImageWndTest, TheFitStepShowsALargePictureWholeAndFollowsEachPicture) {
  AddPicture("big", HalvesJpeg(1600, 1200));
  AddPicture("small", HalvesJpeg(100, 80));
  host_.screen = {4, 4, 404, 304};  // even 25 % of the big picture is larger
  CZoomBar& bar = *windows_->zoom_bar();
  Show(0);
  for (int i = 0; i < 20; ++i) bar.ZoomOut();
  ASSERT_EQ(bar.index(), kZoomFitStep);
  Pump();
  const win::SIZE frame = FrameOf(&image());
  const int fit = std::min((400 - frame.cx - 1) * 100 / 1600, (300 - frame.cy - 1) * 100 / 1200);
  EXPECT_EQ(image().zoom_percent, fit);
  EXPECT_EQ(bar.button().GetWindowText(), ZoomCaption(fit));
  EXPECT_EQ(image().scroll_mode, 0);
  EXPECT_FALSE(g_region_shown);
  const win::CRect r = WindowRect();
  EXPECT_GE(r.left, 4);
  EXPECT_GE(r.top, 4);
  EXPECT_LE(r.right, 404);
  EXPECT_LE(r.bottom, 304);
  win::CRect client;
  image().GetClientRect(&client);
  EXPECT_EQ(client.Width(), 1600 * fit / 100);
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 2, client.Height() / 2)));
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), client.Width() - 3, client.Height() / 2)));

  EXPECT_EQ(bar.trackbar().GetPos(), 0) << "below 25 %, the first position";
  // The step carries over: a small picture fits at 100 %, never more, and the
  // fit step moves to its place between 80 % and 100 %.
  Show(1);
  EXPECT_EQ(image().zoom_percent, 100);
  EXPECT_EQ(bar.button().GetWindowText(), "100%");
  EXPECT_EQ(bar.trackbar().GetPos(), 5);
  bar.ZoomOut();
  EXPECT_EQ(image().zoom_percent, 80);
  EXPECT_EQ(bar.trackbar().GetPos(), 4);
  // Zooming in from the fit step enlarges: at 25 % the big picture needs scroll mode again.
  for (int i = 0; i < 20; ++i) bar.ZoomOut();
  Show(0);
  for (int i = 0; i < 20; ++i) bar.ZoomOut();
  ASSERT_EQ(bar.index(), kZoomFitStep);
  bar.ZoomIn();
  EXPECT_EQ(image().zoom_percent, 25);
  Pump();
  EXPECT_EQ(image().scroll_mode, 1);
}

// A picture smaller than the screen fits at 100 %: zooming out from 25 % keeps
// 25 %, where the fit step once stood below it and made the picture four times
// as large. One that fits at 26 % has its fit step between 25 % and 33 %.
TEST_F(ImageWndTest, ZoomingOutNeverEnlargesAndZoomingInNeverShrinks) {
  AddPicture("small", HalvesJpeg(100, 80));
  AddPicture("big", HalvesJpeg(1600, 1200));
  CZoomBar& bar = *windows_->zoom_bar();
  // Zooms out as far as it goes, the picture never growing on the way.
  auto zoom_all_the_way_out = [&] {
    for (int i = 0; i < 20; ++i) {
      const int before = image().zoom_percent;
      bar.ZoomOut();
      Pump();
      EXPECT_LE(image().zoom_percent, before);
    }
  };
  Show(0);
  zoom_all_the_way_out();
  EXPECT_EQ(image().zoom_percent, 25);
  const win::SIZE frame = FrameOf(&image());
  // The big picture fits at 26 %.
  host_.screen = {4, 4, 4 + 416 + frame.cx + 1, 4 + 312 + frame.cy + 1};
  Show(1);
  std::vector<int> percents{image().zoom_percent};
  for (int i = 0; i < 20; ++i) {
    bar.ZoomIn();
    Pump();
    if (image().zoom_percent == percents.back()) break;
    percents.push_back(image().zoom_percent);
  }
  EXPECT_EQ(percents,
            (std::vector<int>{25, 26, 33, 50, 67, 80, 100, 125, 150, 175, 200, 250, 300, 400, 500}));
  zoom_all_the_way_out();
  EXPECT_EQ(image().zoom_percent, 25);
}

TEST_F(ImageWndTest, TheWheelZoomsAndADragPansAPictureInScrollMode) {
  AddPicture("a", HalvesJpeg(1600, 1200));
  Show(0);
  ASSERT_EQ(image().scroll_mode, 1);
  Pump();
  CZoomBar& bar = *windows_->zoom_bar();
  image().OnMouseWheel(0, 120, {50, 50});
  EXPECT_EQ(image().zoom_percent, 125);
  image().OnMouseWheel(0, -120, {50, 50});
  image().OnMouseWheel(0, -120, {50, 50});
  EXPECT_EQ(image().zoom_percent, 80);
  // A fine wheel: a step for each 120 its small deltas add up to, not one for each.
  struct Turn {
    int delta, times, percent;
  } turns[] = {{15, 7, 80}, {15, 1, 100}, {15, 8, 125}, {-40, 2, 125}, {-40, 1, 100}, {240, 1, 150}};
  for (const Turn& t : turns) {
    for (int i = 0; i < t.times; ++i) image().OnMouseWheel(0, static_cast<short>(t.delta), {50, 50});
    EXPECT_EQ(image().zoom_percent, t.percent) << t.delta << " x " << t.times;
  }
  bar.Reset();
  Pump();
  ASSERT_TRUE(g_region_shown);
  const int x = windows_->region_dlg()->frame.x;
  // Dragging the picture to the left shows more of its right: the frame moves right.
  image().OnLButtonDown(win::MK_LBUTTON, {400, 200});
  image().OnMouseMove(win::MK_LBUTTON, {300, 200});
  image().OnLButtonUp(0, {300, 200});
  Pump();
  EXPECT_GT(windows_->region_dlg()->frame.x, x);
  EXPECT_TRUE(image().IsWindowVisible()) << "a drag is no click";
}

// The first bluish column of a client row: where the red and blue halves meet.
int BorderColumn(win::CWnd* wnd, int y) {
  win::CRect client;
  wnd->GetClientRect(&client);
  for (int x = 0; x < client.Width(); ++x)
    if (IsBluish(ClientPixel(wnd, x, y))) return x;
  return -1;
}

// Dragging the picture moves it exactly as far as the pointer, at any zoom: at
// 50 % a 20-pixel drag once moved nothing and at 300 % it jumped by whole
// pixels of the 120-pixel overview.
TEST_F(ImageWndTest, DraggingThePictureFollowsThePointerPixelForPixel) {
  struct Case {
    int width, height;
    int zoom_ins;  // from 100 %; negative: out
  } cases[] = {{2000, 1500, -3}, {1000, 800, 0}, {400, 300, 5}};
  for (const Case& c : cases) AddPicture("p" + std::to_string(c.width), HalvesJpeg(c.width, c.height));
  for (int index = 0; index < 3; ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.width);
    CZoomBar& bar = *windows_->zoom_bar();
    Show(index);
    bar.Reset();
    for (int i = 0; i < c.zoom_ins; ++i) bar.ZoomIn();
    for (int i = 0; i > c.zoom_ins; --i) bar.ZoomOut();
    Pump();
    ASSERT_EQ(image().scroll_mode, 1) << image().zoom_percent;
    win::CRect client;
    image().GetClientRect(&client);
    const int row = client.Height() / 2;
    image().OnLButtonDown(win::MK_LBUTTON, {300, 200});
    image().OnMouseMove(win::MK_LBUTTON, {310, 200});
    const int start = BorderColumn(&image(), row);
    ASSERT_GT(start, 40);
    ASSERT_LT(start, client.Width() - 40);
    for (int x : {330, 323, 311, 290, 289}) {
      image().OnMouseMove(win::MK_LBUTTON, {x, 200});
      EXPECT_NEAR(BorderColumn(&image(), row) - start, x - 310, 1) << "pointer at " << x;
    }
    image().OnLButtonUp(0, {289, 200});
    // The timer's redraw of the visible part keeps the place.
    windows_->region_dlg()->DrawVisiblePart();
    EXPECT_NEAR(BorderColumn(&image(), row) - start, 289 - 310, 1);
    EXPECT_TRUE(image().IsWindowVisible()) << "a drag is no click";
  }
}

// Dragged as far as it goes, the picture stops at its edge: nothing beyond it shows.
TEST_F(ImageWndTest, ADraggedPictureStopsAtItsEdges) {
  AddPicture("a", HalvesJpeg(1600, 1200));
  Show(0);
  Pump();
  ASSERT_EQ(image().scroll_mode, 1);
  win::CRect client;
  image().GetClientRect(&client);
  image().OnLButtonDown(win::MK_LBUTTON, {300, 200});
  image().OnMouseMove(win::MK_LBUTTON, {300 + 5000, 200 + 5000});  // towards the top left corner
  EXPECT_EQ(windows_->region_dlg()->VisibleOrigin().x, 0);
  EXPECT_EQ(windows_->region_dlg()->VisibleOrigin().y, 0);
  EXPECT_TRUE(IsReddish(ClientPixel(&image(), 0, 0)));
  image().OnMouseMove(win::MK_LBUTTON, {300 - 5000, 200 - 5000});
  EXPECT_EQ(windows_->region_dlg()->VisibleOrigin().x, 1600 - client.Width());
  EXPECT_EQ(windows_->region_dlg()->VisibleOrigin().y, 1200 - client.Height());
  EXPECT_TRUE(IsBluish(ClientPixel(&image(), client.Width() - 1, client.Height() - 1)));
  image().OnLButtonUp(0, {300 - 5000, 200 - 5000});
  EXPECT_GE(windows_->region_dlg()->frame.x + windows_->region_dlg()->frame.fw,
            windows_->region_dlg()->frame.cw - 2)
      << "the frame at the overview's right edge";
}

// An upright scene of four coloured quadrants, stored as a camera with EXIF
// orientation `exif` stores it: stored pixel (x, y) is the scene's pixel where
// the orientation's fix puts it.
std::string SceneStoredWithExif(int exif, int scene_width, int scene_height) {
  // Orientations 5 to 8 involve a quarter turn, so the stored width is the scene's height and the
  // other way round.
  const bool turned = exif >= 5;
  const int w = turned ? scene_height : scene_width;
  const int h = turned ? scene_width : scene_height;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sx = x, sy = y;
      // Maps each stored pixel back to the scene. For orientation 6 and an 80 × 60 scene, w is 60
      // and h is 80: stored (0, 0) takes its colour from scene (79, 0), the top right corner.
      switch (exif) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = h - 1 - y, sy = x; break;
        case 7: sx = h - 1 - y, sy = w - 1 - x; break;
        case 8: sx = y, sy = w - 1 - x; break;
        default: break;
      }
      const bool left = sx < scene_width / 2, top = sy < scene_height / 2;
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // Red, green, blue and white quadrants: every turn and flip looks different.
      p[0] = top ? (left ? 230 : 20) : (left ? 20 : 230);
      p[1] = top ? (left ? 20 : 230) : (left ? 20 : 230);
      p[2] = top ? 20 : 230;
    }
  }
  return jpeg_fixture::EncodeJpeg(w, h, rgb, {.app1 = jpeg_fixture::ExifSegment(exif)});
}

class StoreHost : public ThumbMakerHost {
 public:
  std::string MainStore() override { return "C:\\Thumbs"; }
  bool UseLocalFolder() override { return false; }
  int* LocalStoreFlag() override { return nullptr; }
};

// Follows the whole path for each orientation: the maker reads the EXIF tag and writes a
// thumbnail, the thumbnail is loaded into the entry, and the window turns the picture by what the
// entry now says. The scene must come out 80 × 60 each time, although orientations 5 to 8 are
// stored as 60 × 80.
TEST_F(ImageWndTest, EachExifOrientationIsShownUprightThroughItsSeededThumbnail) {
  for (char letter = 'a'; letter <= 'z'; ++letter) config_.Host(std::string("c/Thumbs/") + letter);
  StoreHost store;
  CThumbMaker maker(&store);
  const int scene_width = 80, scene_height = 60;
  for (int exif = 1; exif <= 8; ++exif) {
    SCOPED_TRACE(exif);
    const std::string name = "exif" + std::to_string(exif);
    AddPicture(name, SceneStoredWithExif(exif, scene_width, scene_height));
    ImageEntry& entry = host_.table->entries[static_cast<std::size_t>(exif - 1)];
    // The tag is part of what the relative name is made from, so it must be set before that name
    // is built.
    std::snprintf(entry.tag, sizeof entry.tag, "abc");
    const std::string relative = ThumbnailRelativeName(entry.name, entry.tag);
    ASSERT_EQ(maker.MakeThumbnail(("C:\\Pics\\" + name + ".jpg").c_str(), relative.c_str()),
              ThumbResult::kWritten);
    const std::size_t trailer = LoadThumbnailFile(("C:\\Thumbs" + relative).c_str(), entry.picture);
    ASSERT_NE(trailer, 0u);
    // Points into the entry's own buffer at the offset just returned, with 0 having meant failure.
    // Refilling the buffer would require setting this pointer again.
    entry.info_trailer = entry.picture.data() + trailer;
    entry.thumbnail_made = 1;

    Show(exif - 1);
    ASSERT_EQ(image().picture_width, scene_width);
    ASSERT_EQ(image().picture_height, scene_height);
    // A quarter of each side gives the centres of the quadrants, such as (20, 15) and (60, 45),
    // far from the borders where JPEG blurs the colours. The limits of 150 and 100 leave room for
    // its loss around the stored 230 and 20.
    const int qx = scene_width / 4, qy = scene_height / 4;
    const win::COLORREF top_left = ClientPixel(&image(), qx, qy);
    const win::COLORREF top_right = ClientPixel(&image(), 3 * qx, qy);
    const win::COLORREF bottom_left = ClientPixel(&image(), qx, 3 * qy);
    const win::COLORREF bottom_right = ClientPixel(&image(), 3 * qx, 3 * qy);
    EXPECT_TRUE(win::GetRValue(top_left) > 150 && win::GetGValue(top_left) < 100) << std::hex << top_left;
    EXPECT_TRUE(win::GetGValue(top_right) > 150 && win::GetRValue(top_right) < 100) << std::hex << top_right;
    EXPECT_TRUE(win::GetBValue(bottom_left) > 150 && win::GetRValue(bottom_left) < 100) << std::hex << bottom_left;
    EXPECT_TRUE(win::GetRValue(bottom_right) > 150 && win::GetGValue(bottom_right) > 150 &&
                win::GetBValue(bottom_right) > 150)
        << std::hex << bottom_right;
  }
}

}  // namespace
}  // namespace viewer_test
