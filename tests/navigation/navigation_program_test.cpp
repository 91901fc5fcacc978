// The folder chooser and the history in the real program: the commands that
// show them, the view's Tab and Esc, a folder opened from the chooser, and the
// history kept across a restart.
#include <gtest/gtest.h>

#include "navigation/sel_folder_dlg.h"
#include "navigation/usr_folder_dlg.h"
#include "platform/gui/messages.h"
#include "res/resource_ids.h"
#include "tests/navigation/key_input.h"
#include "tests/support/program_fixture.h"

namespace nav_test {
namespace {

class NavigationProgramTest : public mivu_test::ProgramFixture {
 protected:
  void TearDown() override {
    ProgramFixture::TearDown();
    ConsumeQuitRequest();
  }
  void StartOnPhotos() {
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(3));
    MakePictures("c/Other", NumberedPictures(2));
    WriteStandardProfile();
    Start();
    TickUntilIdle();
  }
  static std::vector<std::string> Lines(win::CListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetText(i));
    return lines;
  }
  static bool HasHandler(win::UINT id) {
    win::CCmdUI ui;
    ui.m_nID = id;
    return g_main_frame->OnCmdMsg(id, win::CN_COMMAND, &ui) != win::FALSE;
  }
};

TEST_F(NavigationProgramTest, ChooserOpensAFolderThatJoinsTheHistoryKeptAcrossARestart) {
  StartOnPhotos();
  for (win::UINT id : {ID_OPEN_FOLDER, ID_OPEN_FOLDER_BUTTON, ID_OPEN_FROM_LIST, ID_OPEN_FROM_LIST_BUTTON})
    EXPECT_TRUE(HasHandler(id)) << id;
  ASSERT_NE(g_sel_folder_dlg, nullptr);
  ASSERT_NE(g_usr_folder_dlg, nullptr);
  EXPECT_EQ(Lines(g_usr_folder_dlg->history()), std::vector<std::string>{"C:\\Photos"});

  g_main_frame->SendMessage(win::WM_COMMAND, ID_OPEN_FOLDER);  // Ctrl+O
  Pump();
  EXPECT_EQ(g_sel_folder_shown, 1);
  CKeyListBox& list = g_sel_folder_dlg->folder_list();
  const std::vector<std::string> lines = Lines(list);
  ASSERT_EQ(lines.size(), 5u);  // the root entry, then Thumbnails with its letters first
  EXPECT_EQ(lines[1], "    + Thumbnails");
  EXPECT_EQ(lines[2], "  2   Other");
  EXPECT_EQ(lines[3], "  3   Photos");
  EXPECT_EQ(list.GetText(list.GetCurSel()), "  3   Photos");
  PressKey(&list, win::VK_UP);
  PressKey(&list, win::VK_RETURN);
  Pump();
  EXPECT_EQ(Title(), "ＭＩＶＵ -  C:\\Other");
  TickUntilIdle();
  EXPECT_EQ(table().count, 2);
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", ""), "C:\\Other");

  // The scrapbook never joins the history.
  view->GetDocument()->OpenFolder("C:\\ScrapBook");
  g_main_frame->SendMessage(win::WM_COMMAND, ID_OPEN_FROM_LIST);  // Ctrl+L
  Pump();
  EXPECT_EQ(g_usr_folder_shown, 1);
  EXPECT_EQ(Lines(g_usr_folder_dlg->history()), (std::vector<std::string>{"C:\\Other", "C:\\Photos"}));

  Stop();
  Start();
  EXPECT_EQ(Lines(g_usr_folder_dlg->history()), (std::vector<std::string>{"C:\\Other", "C:\\Photos"}));
  EXPECT_EQ(g_sel_folder_shown, 0);
}

TEST_F(NavigationProgramTest, TabInTheViewShowsTheChooserAndEscHidesIt) {
  StartOnPhotos();
  view->SendMessage(win::WM_KEYUP, win::VK_TAB, 1);
  Pump();
  EXPECT_EQ(g_sel_folder_shown, 1);
  EXPECT_EQ(g_sel_folder_dlg->selected, "Photos");
  // The list's Tab hands the keyboard back to the thumbnails at the next tick.
  PressKey(&g_sel_folder_dlg->folder_list(), win::VK_TAB);
  EXPECT_EQ(view->focus_back, 1);
  Tick();
  EXPECT_EQ(win::CWnd::GetFocus(), view);
  EXPECT_EQ(g_sel_folder_shown, 1);
  view->SendMessage(win::WM_KEYDOWN, win::VK_ESCAPE, 1);
  Pump();
  EXPECT_EQ(g_sel_folder_shown, 0);
  EXPECT_FALSE(g_sel_folder_dlg->IsWindowVisible());
}

}  // namespace
}  // namespace nav_test
