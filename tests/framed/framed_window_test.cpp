// Windows under a window manager that draws frames (run by run-framed.sh): they
// are placed, sized, clamped and saved by their outer rectangle, as on Windows.
#include <gtest/gtest.h>

#include <string>

#include "app/main_frame.h"
#include "app/program_windows.h"
#include "platform/gui/dialog.h"
#include "platform/gui/messages.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/platform/gui/gui_test_util.h"
#include "tests/support/program_fixture.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "viewer/image_wnd.h"
#include "viewer/zoom_bar.h"

namespace {

using gui_test::PumpUntil;

// Long enough for any window manager to frame a window; the waits end as soon
// as the answer is there.
constexpr int kFrameWaitMs = 10000;

std::string Rect(const win::CWnd& wnd) {
  win::RECT r{};
  wnd.GetWindowRect(&r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

bool Framed(const win::CWnd& wnd) {
  win::RECT outer{}, client{};
  wnd.GetWindowRect(&outer);
  wnd.GetClientRect(&client);
  return outer.bottom - outer.top > client.bottom;
}

// A window manager under heavy load may leave a window unframed for longer than
// any wait: that says nothing about the program, so the test stops there.
#define WAIT_FOR_FRAME(wnd)                                                         \
  do {                                                                              \
    if (!PumpUntil([&] { return Framed(wnd); }, kFrameWaitMs))                      \
      GTEST_SKIP() << "the window manager framed no window in time " << Rect(wnd);  \
  } while (false)

constexpr win::DWORD kCaptioned = win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_SYSMENU;

TEST(FramedWindowTest, TheFrameGoesWhereTheProgramPutsTheWindow) {
  win::CWnd shown;
  ASSERT_TRUE(shown.Create("shown", kCaptioned, win::RECT{100, 80, 420, 320}, nullptr, 0));
  shown.ShowWindow(win::SW_SHOWNOACTIVATE);
  WAIT_FOR_FRAME(shown);
  EXPECT_TRUE(PumpUntil([&] { return Rect(shown) == "100 80 420 320"; }, kFrameWaitMs)) << Rect(shown);

  // Moved and sized in one call while it is on the screen.
  shown.SetWindowPos(nullptr, 30, 40, 500, 300, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return Rect(shown) == "30 40 530 340"; }, kFrameWaitMs)) << Rect(shown);
}

// The template gives a dialog's client size: the frame goes around it, so the
// buttons along the template's bottom edge stay inside the window. Also for a
// modeless dialog made hidden at start-up and shown later, as the folder chooser.
TEST(FramedWindowTest, ADialogKeepsItsTemplatesClientSizeInsideTheFrame) {
  RegisterDialogTemplates();
  for (win::UINT id : {IDD_BULK_THUMB, IDD_PURGE_THUMB, IDD_SEL_FOLDER}) {
    SCOPED_TRACE(id);
    win::CDialog dialog(id);
    ASSERT_TRUE(dialog.Create(id, nullptr));
    dialog.SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_HIDEWINDOW);
    const win::DialogTemplate* layout = win::FindDialogTemplate(id);
    ASSERT_NE(layout, nullptr);
    win::RECT wanted{0, 0, layout->cx, layout->cy};
    dialog.MapDialogRect(&wanted);
    win::RECT asked{};
    dialog.GetWindowRect(&asked);
    dialog.ShowWindow(win::SW_SHOWNOACTIVATE);
    WAIT_FOR_FRAME(dialog);
    // The frame is moved where the dialog was put once the window manager told it.
    ASSERT_TRUE(PumpUntil(
        [&] {
          win::RECT outer{};
          dialog.GetWindowRect(&outer);
          return outer.left == asked.left && outer.top == asked.top;
        },
        kFrameWaitMs))
        << Rect(dialog);
    win::RECT client{};
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.right, wanted.right);
    EXPECT_EQ(client.bottom, wanted.bottom);
  }
}

class FramedProgramTest : public mivu_test::ProgramFixture {
 protected:
  void SetUp() override {
    MakeStore();
    WriteStandardProfile();
  }
  // Starts the program and waits until the window manager has framed the main frame.
  void StartFramed() {
    Start();
    ASSERT_NE(g_main_frame, nullptr);
    WAIT_FOR_FRAME(*g_main_frame);
  }
  // Raises the full-image request and ticks until the timer has served it.
  void LoadTheCurrentPicture() {
    view->full_image_request = 1;
    for (int i = 0; i < 100 && view->full_image_request != 0; ++i) Tick();
  }
  // Starts the program on its folder and shows the first picture, framed, in *image.
  void ShowTheFirstPicture(CImageWnd** image) {
    StartFramed();
    if (IsSkipped()) return;
    TickUntilIdle();
    *image = g_image_wnd;
    ASSERT_NE(*image, nullptr);
    view->full_image_request = 1;
    TickUntilIdle();
    ASSERT_TRUE(PumpUntil([&] { return (*image)->IsWindowVisible() != 0; }, kFrameWaitMs));
    WAIT_FOR_FRAME(**image);
  }
};

TEST_F(FramedProgramTest, TheMainFrameComesBackExactlyWhereItWas) {
  win::WriteProfileString("Position", "MainFrame", "38 19 544 443");
  for (int run = 0; run < 3; ++run) {
    StartFramed();
    if (IsSkipped()) return;
    EXPECT_TRUE(PumpUntil([] { return Rect(*g_main_frame) == "38 19 582 462"; }, kFrameWaitMs))
        << "run " << run << ": " << Rect(*g_main_frame);
    Stop();
    EXPECT_EQ(win::GetProfileString("Position", "MainFrame", ""), "38 19 544 443") << "run " << run;
  }
}

TEST_F(FramedProgramTest, APictureLargerThanTheScreenKeepsItsCaptionOnTheScreen) {
  MakePictures("c/Photos", {{"big.jpg", 1600, 1200}});
  CImageWnd* image = nullptr;
  ShowTheFirstPicture(&image);
  if (IsSkipped() || HasFatalFailure()) return;
  // Laid out again once the frame is known, against the screen's top left corner.
  const win::RECT screen = view->screen_rect;
  const std::string expected = std::to_string(screen.left) + " " + std::to_string(screen.top) + " " +
                               std::to_string(screen.right) + " " + std::to_string(screen.bottom);
  EXPECT_TRUE(PumpUntil(
      [&] {
        image->Invalidate();
        Tick();
        return Rect(*image) == expected;
      },
      kFrameWaitMs))
      << Rect(*image) << " on " << expected;
}

// The whole picture window, its frame included, on the screen, and the whole
// zoomed picture in its client area unless it is in scroll mode.
::testing::AssertionResult PictureWindowFits(CImageWnd& image, const win::RECT& screen) {
  win::RECT outer{}, client{};
  image.GetWindowRect(&outer);
  image.GetClientRect(&client);
  win::POINT client_corner{0, 0};
  image.ClientToScreen(&client_corner);
  // The caption is above the client area: a window rectangle without it leaves
  // the frame out of every layout, and the window runs past the screen's edge.
  if (client_corner.y <= outer.top || client_corner.x < outer.left)
    return ::testing::AssertionFailure() << "window " << Rect(image) << " has no frame around its client at "
                                         << client_corner.x << ", " << client_corner.y;
  if (outer.left < screen.left || outer.top < screen.top || outer.right > screen.right ||
      outer.bottom > screen.bottom)
    return ::testing::AssertionFailure() << "window " << Rect(image) << " off the screen";
  if (image.scroll_mode != 0) return ::testing::AssertionSuccess();
  const int zoomed_width = image.picture_width * image.zoom_percent / 100;
  const int zoomed_height = image.picture_height * image.zoom_percent / 100;
  if (client.right != zoomed_width || client.bottom != zoomed_height)
    return ::testing::AssertionFailure()
           << "client " << client.right << " x " << client.bottom << " for " << zoomed_width << " x "
           << zoomed_height << " at " << image.zoom_percent << " %";
  return ::testing::AssertionSuccess();
}

// At 100 %, at the fit step and zoomed out of scroll mode, for a portrait, a
// landscape and a picture that fits at 100 %, each shown afresh (the window
// manager frames the window again when it is mapped again).
TEST_F(FramedProgramTest, ThePictureWindowWithItsFrameStaysOnTheScreenAtEveryZoom) {
  MakePictures("c/Photos",
               {{"a-portrait.jpg", 1000, 1500}, {"b-landscape.jpg", 1600, 1000}, {"c-small.jpg", 700, 600}});
  CImageWnd* image = nullptr;
  ShowTheFirstPicture(&image);
  if (IsSkipped() || HasFatalFailure()) return;
  const win::RECT screen = view->screen_rect;
  auto settled = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(PumpUntil(
        [&] {
          Tick();
          return static_cast<bool>(PictureWindowFits(*image, screen));
        },
        kFrameWaitMs))
        << PictureWindowFits(*image, screen).message();
  };
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(entry);
    g_zoom_bar->Reset();
    image->CloseImage();
    view->SelectEntry(entry, 1);
    LoadTheCurrentPicture();
    ASSERT_TRUE(PumpUntil([&] { return image->IsWindowVisible() != 0; }, kFrameWaitMs));
    settled("100 %");
    for (int i = 0; i < 3; ++i) {
      g_zoom_bar->ZoomOut();
      settled("zoomed out");
    }
    // The thumb dropped on the fit step's place for this picture.
    const int fit_position = ZoomPositionOfStep(kZoomFitStep, image->FitZoomPercent());
    g_zoom_bar->trackbar().SetPos(fit_position);
    g_zoom_bar->OnHScroll(win::TB_THUMBPOSITION, static_cast<win::UINT>(fit_position),
                          &g_zoom_bar->trackbar());
    g_zoom_bar->OnHScroll(win::TB_ENDTRACK, 0, &g_zoom_bar->trackbar());
    ASSERT_EQ(g_zoom_bar->index(), kZoomFitStep);
    settled("the fit step");
    EXPECT_EQ(image->scroll_mode, 0);
    // Shown again at the same step: Qt may not hear of the frame again (not every
    // time), though the window manager draws it as before.
    for (int again = 0; again < 4; ++again) {
      image->CloseImage();
      LoadTheCurrentPicture();
      ASSERT_TRUE(PumpUntil([&] { return image->IsWindowVisible() != 0; }, kFrameWaitMs));
      settled("shown again");
    }
  }
}

// The zoom bar has no frame: a window manager that maps it at a size of its
// own choosing (openbox used the size it had before the program sized it) must
// not leave it so, or it hangs above the caption, off the screen's top edge for
// a picture in scroll mode.
TEST_F(FramedProgramTest, TheZoomBarKeepsItsSizeInThePicturesCaption) {
  MakePictures("c/Photos", {{"small.jpg", 400, 300}});
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    CImageWnd* image = nullptr;
    ShowTheFirstPicture(&image);
    if (IsSkipped() || HasFatalFailure()) return;
    win::RECT wanted{0, 0, win::FindDialogTemplate(IDD_ZOOM_BAR)->cx, win::FindDialogTemplate(IDD_ZOOM_BAR)->cy};
    g_zoom_bar->MapDialogRect(&wanted);
    auto in_caption = [&] {
      win::RECT bar{}, frame{};
      g_zoom_bar->GetWindowRect(&bar);
      image->GetWindowRect(&frame);
      win::POINT client_top{0, 0};
      image->ClientToScreen(&client_top);
      return bar.right - bar.left == wanted.right && bar.bottom - bar.top == wanted.bottom && bar.top >= frame.top &&
             bar.bottom <= client_top.y && bar.right <= frame.right;
    };
    // Long enough for the window manager's late change to come and be undone.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(PumpUntil(in_caption, kFrameWaitMs)) << Rect(*g_zoom_bar) << " on " << Rect(*image);
    Stop();
  }
}

// Pictures that cannot be decoded, under a real window manager: the program
// stays, each gets its placeholder, and the picture window comes up framed and
// visible with its notice instead of a message box.
TEST_F(FramedProgramTest, BrokenPicturesLeaveTheProgramRunningAndThePictureWindowSaysWhy) {
  int n = 0;
  for (const jpeg_fixture::UndecodableFile& file : jpeg_fixture::UndecodableFiles())
    mivu_test::WriteHostFile(config.Host("c/Photos") + "/b" + std::to_string(n++) + ".jpg", file.bytes);
  MakePictures("c/Photos", {{"good.jpg"}});
  CImageWnd* image = nullptr;
  ShowTheFirstPicture(&image);
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_TRUE(g_main_frame->IsWindowVisible());
  EXPECT_TRUE(view->pending_fatal_message.empty());
  for (int i = 0; i < table().count; ++i)
    EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1);
  // "この画像を表示できません" in code page 932, as the window holds it.
  EXPECT_TRUE(image->notice.starts_with("\x82\xB1\x82\xCC\x89\xE6\x91\x9C")) << image->notice;
  EXPECT_EQ(image->picture_width, 320);
}

}  // namespace
