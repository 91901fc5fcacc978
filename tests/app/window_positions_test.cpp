// Where the windows of the real program come back: the main frame from its
// entry, the modeless windows restored at the first position tick and saved
// when moved; the help viewer's showing by F1 and at a first start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/main_frame.h"
#include "app/program_windows.h"
#include "dialogs/help_dlg.h"
#include "dialogs/setting_dlg.h"
#include "navigation/sel_folder_dlg.h"
#include "navigation/usr_folder_dlg.h"
#include "platform/gui/messages.h"
#include "platform/profile.h"
#include "res/resource_ids.h"
#include "tests/support/program_fixture.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"

namespace {

win::RECT WindowRect(const win::CWnd* wnd) {
  win::RECT r{};
  wnd->GetWindowRect(&r);
  return r;
}

std::string Position(const char* key) { return win::GetProfileString("Position", key, ""); }

class WindowPositionsTest : public mivu_test::ProgramFixture {
 protected:
  void StartOnPhotos() {
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(3));
    WriteStandardProfile();
    Start();
  }
  // Ticks on to the next position tick and runs it (a tick that only gives the
  // focus back runs none).
  void RunPositionTick() {
    while (view->tick_count() % kPositionTickPeriod != kPositionTickPhase || view->focus_back) Tick();
    Tick();
  }
  void MoveTo(win::CWnd* wnd, int x, int y) {
    wnd->SetWindowPos(nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  }
};

TEST_F(WindowPositionsTest, AnEmptyProfilePlacesTheWindowsAtTheDefaultsClampedIntoTheScreen) {
  StartOnPhotos();
  // A small screen, so that the defaults are pulled in from several edges.
  view->screen_rect = {4, 44, 504, 344};
  RunPositionTick();
  const win::RECT screen = view->screen_rect;
  struct Case {
    const char* key;
    win::CWnd* wnd;
    int x, y;
  } cases[] = {
      {"DlgImage", g_image_wnd, 300, 120},        {"DlgRegion", g_region_dlg, 300, 300},
      {"DlgAutoLoad", g_auto_load_dlg, 100, 110}, {"DlgUsrFolder", g_usr_folder_dlg, 400, 30},
      {"DlgSelFolder", g_sel_folder_dlg, 450, 30}, {"DlgSetting", g_setting_dlg, 369, 160},
      {"DlgHelp", g_help_dlg, 35, 105},
  };
  int clamped = 0;
  for (const Case& c : cases) {
    ASSERT_NE(c.wnd, nullptr) << c.key;
    const win::RECT r = WindowRect(c.wnd);
    const int width = r.right - r.left, height = r.bottom - r.top;
    int x = c.x, y = c.y;
    if (y < screen.top) y = screen.top;
    if (y + height > screen.bottom) y = screen.bottom - height;
    if (x < screen.left) x = screen.left;
    if (x + width > screen.right) x = screen.right - width;
    EXPECT_EQ(r.left, x) << c.key;
    EXPECT_EQ(r.top, y) << c.key;
    if (x != c.x || y != c.y) ++clamped;
    EXPECT_FALSE(c.wnd->IsWindowVisible()) << c.key << ": moved, not shown";
  }
  EXPECT_GE(clamped, 4);
  // Nothing moved since: nothing is written.
  RunPositionTick();
  EXPECT_EQ(Position("DlgSetting"), "");
}

TEST_F(WindowPositionsTest, ADialogDraggedPartlyOffTheScreenIsSavedThereAndPulledBackNextTime) {
  StartOnPhotos();
  RunPositionTick();
  const win::RECT screen = view->screen_rect;
  MoveTo(g_setting_dlg, screen.right - 50, 100);
  RunPositionTick();
  EXPECT_EQ(Position("DlgSetting"), std::to_string(screen.right - 50) + " 100");
  Stop();

  Start();
  RunPositionTick();
  const win::RECT r = WindowRect(g_setting_dlg);
  EXPECT_EQ(r.right, view->screen_rect.right);
  EXPECT_EQ(r.top, 100);
}

// A window moved just before quitting, after the last position tick, is kept;
// one that was never restored (the program ended before its first position
// tick) leaves the profile alone.
TEST_F(WindowPositionsTest, AWindowMovedJustBeforeTheEndIsKept) {
  StartOnPhotos();
  RunPositionTick();
  MoveTo(g_help_dlg, 120, 130);
  MoveTo(g_sel_folder_dlg, 140, 150);
  g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
  EXPECT_EQ(Position("DlgHelp"), "120 130");
  EXPECT_EQ(Position("DlgSelFolder"), "140 150");
  Stop();

  Start();
  MoveTo(g_help_dlg, 10, 20);  // before the first position tick
  g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
  EXPECT_EQ(Position("DlgHelp"), "120 130");
}

TEST_F(WindowPositionsTest, TheImageWindowIsSavedOnlyAfterAnUnclampedOverlapLayout) {
  StartOnPhotos();
  TickUntilIdle();
  RunPositionTick();
  view->full_image_request = 1;
  TickUntilIdle();
  ASSERT_TRUE(g_image_wnd->IsWindowVisible());
  // Put where the user wants it and laid out there: saved.
  MoveTo(g_image_wnd, 200, 150);
  g_image_wnd->Invalidate();
  // Laid out at its paint before any tick: a position tick between the move and
  // the layout would judge the new place by the old layout.
  win::PumpWaitingMessages();
  TickUntilIdle();
  ASSERT_EQ(WindowRect(g_image_wnd).left, 200);
  RunPositionTick();
  EXPECT_EQ(Position("DlgImage"), "200 150");
  // Laid out against the screen edge: not saved.
  MoveTo(g_image_wnd, view->screen_rect.right - 10, 150);
  g_image_wnd->Invalidate();
  // Laid out at its paint before any tick: a position tick between the move and
  // the layout would judge the new place by the old layout.
  win::PumpWaitingMessages();
  TickUntilIdle();
  RunPositionTick();
  EXPECT_EQ(Position("DlgImage"), "200 150");
  // Tile mode: never saved.
  view->SetTileMode();
  TickUntilIdle();
  MoveTo(g_image_wnd, 180, 140);
  RunPositionTick();
  EXPECT_EQ(Position("DlgImage"), "200 150");
}

TEST_F(WindowPositionsTest, AMainFrameSavedThirtyPixelsWideStarts540Wide) {
  MakeStore();
  WriteStandardProfile();
  win::WriteProfileString("Position", "MainFrame", "40 40 30 300");
  Start();
  const win::RECT r = WindowRect(g_main_frame);
  EXPECT_EQ(r.right - r.left, 540);
  EXPECT_EQ(r.bottom - r.top, 300);
}

TEST_F(WindowPositionsTest, EndingInTileModeSavesTheOverlapRectangle) {
  StartOnPhotos();
  TickUntilIdle();
  const win::RECT overlap = WindowRect(g_main_frame);
  view->SetTileMode();
  TickUntilIdle();
  ASSERT_NE(WindowRect(g_main_frame).right, overlap.right);
  g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d %d %d %d", static_cast<int>(overlap.left),
                static_cast<int>(overlap.top), static_cast<int>(overlap.right - overlap.left),
                static_cast<int>(overlap.bottom - overlap.top));
  EXPECT_EQ(Position("MainFrame"), expected);
}

TEST_F(WindowPositionsTest, F1ShowsAndHidesTheHelpAndShowsItAgainAfterHiding) {
  StartOnPhotos();
  auto command = [](unsigned id) { g_main_frame->SendMessage(win::WM_COMMAND, id); };
  command(ID_HELP_KEY);
  EXPECT_EQ(g_help_shown, 1);
  EXPECT_TRUE(g_help_dlg->IsWindowVisible());
  command(ID_HELP_KEY);
  EXPECT_EQ(g_help_shown, 0);
  EXPECT_FALSE(g_help_dlg->IsWindowVisible());
  command(ID_HELP_VIEWER);
  EXPECT_EQ(g_help_shown, 1);
  g_help_dlg->OnOK();  // "消す"
  EXPECT_EQ(g_help_shown, 0);
  command(ID_HELP_KEY);
  EXPECT_EQ(g_help_shown, 1);
}

TEST_F(WindowPositionsTest, AFirstStartShowsTheHelpBesideTheSettings) {
  Start();  // no store, no profile
  EXPECT_EQ(g_help_shown, 1);
  EXPECT_TRUE(g_help_dlg->IsWindowVisible());
  EXPECT_EQ(g_setting_shown, 1);
  EXPECT_TRUE(g_setting_dlg->IsWindowVisible());
}

}  // namespace
