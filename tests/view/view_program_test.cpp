// The thumbnail view driven in the real program: start-up, the timer's order of
// requests, the status line, keys, clicks, columns and painting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/cfile.h"
#include "platform/gui/dc.h"
#include "platform/gui/messages.h"
#include "platform/process.h"
#include "tests/support/program_fixture.h"
#include "tests/view/drop_helper.h"
#include "thumbs/thumbnail_file.h"
#include "viewer/auto_load_dlg.h"

namespace {

using mivu_test::PictureSpec;

class ViewProgramTest : public mivu_test::ProgramFixture {
 protected:
  // An orderly earlier run on C:\Photos holding count pictures.
  void StartOnPhotos(int count) {
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(count));
    WriteStandardProfile();
    Start();
  }
  void Key(win::UINT key) {
    view->SendMessage(win::WM_KEYDOWN, key, 1);
    view->SendMessage(win::WM_KEYUP, key, 1);
  }
  void Click(int x, int y, win::UINT message = win::WM_LBUTTONDOWN) {
    view->SendMessage(message, 0, win::MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
  }
  // The client point inside cell index at (dx, dy) from the cell's corner.
  win::POINT InCell(int index, int dx, int dy) const {
    const win::POINT origin = CellOrigin(view->layout(), index, view->scroll_position);
    return {origin.x + dx, origin.y + dy};
  }
};

TEST_F(ViewProgramTest, StartUpOpensTheLastFolderPaintsAndMakesThumbnails) {
  StartOnPhotos(3);
  EXPECT_EQ(view->folder_to_open, "C:\\Photos");
  EXPECT_EQ(view->focus_back, 1);
  Tick();  // focus
  EXPECT_EQ(view->focus_back, 0);
  EXPECT_EQ(table().count, 0);
  Tick();  // the folder; its missing thumbnails go to the workers
  EXPECT_EQ(table().count, 3);
  EXPECT_TRUE(view->thumbnail_creation_active());
  EXPECT_EQ(Title(), "ＭＩＶＵ -  C:\\Photos");
  EXPECT_EQ(StatusText(), "*   1/   3  ...  p00.jpg");
  EXPECT_EQ(view->opening, 1);
  EXPECT_EQ(view->toolbar_request, 128);
  // The toolbar asked for is the one loaded at start: the same tick paints the grid.
  Tick();
  EXPECT_EQ(view->toolbar_request, 0);
  EXPECT_EQ(g_main_frame->current_toolbar(), 128);
  EXPECT_EQ(view->opening, 0);
  TickUntilIdle();
  EXPECT_FALSE(view->thumbnail_creation_active());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1) << i;
  // The thumbnails leave the user's place alone.
  EXPECT_EQ(view->current_entry, 0);
  EXPECT_EQ(StatusText(), "*   1/   3  ...  p00.jpg");
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", ""), "C:\\Photos");
}

TEST_F(ViewProgramTest, RequestsAreServedOnePerTickInOrder) {
  StartOnPhotos(2);
  TickUntilIdle();
  view->folder_to_open = "C:\\ScrapBook";
  view->toolbar_request = 129;
  view->pending_clipboard_text = "comment";
  Tick();
  EXPECT_EQ(view->toolbar_request, 0);
  EXPECT_EQ(g_main_frame->current_toolbar(), 129);
  EXPECT_EQ(view->folder_to_open, "C:\\ScrapBook");
  Tick();
  EXPECT_TRUE(view->folder_to_open.empty());
  EXPECT_EQ(table().open_folder, "C:\\ScrapBook");
  EXPECT_EQ(view->pending_clipboard_text, "comment");
  Tick();  // the toolbar the opening asked for
  Tick();
  EXPECT_TRUE(view->pending_clipboard_text.empty());
}

TEST_F(ViewProgramTest, RaisedRequestsAreServedAtOnceWhenIdleStillOnePerPassInOrder) {
  StartOnPhotos(3);
  // The timer runs again with an hour between ticks: every pass here is one the
  // idle program asked for.
  view->SetTimer(kViewTimerId, 3'600'000);
  auto idle = [&] {
    view->OnIdle();
    win::PumpWaitingMessages();
  };
  ASSERT_TRUE(view->RequestWaiting());
  idle();
  EXPECT_EQ(view->focus_back, 0);
  EXPECT_EQ(table().count, 0) << "the folder waits for the next pass";
  idle();
  EXPECT_EQ(table().count, 3);
  EXPECT_EQ(view->opening, 1);
  idle();
  EXPECT_EQ(view->opening, 0) << "the grid is painted";
  // Each thumbnail finished wakes the program, which takes it at once.
  for (int i = 0; i < 20'000 && view->thumbnail_creation_active(); ++i) {
    idle();
    if (view->thumbnail_creation_active()) usleep(1000);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1) << i;
  EXPECT_FALSE(view->RequestWaiting());

  // A key's request is served by the next idle pass.
  Key(win::VK_SPACE);
  ASSERT_EQ(view->full_image_request, 1);
  idle();
  EXPECT_EQ(view->full_image_request, 0);
  EXPECT_EQ(g_image_shown, 1);
  EXPECT_EQ(view->tick_count(), 0u) << "passes between ticks leave the tick count, the pace of paced work";

  // Auto-play's loads keep to its ticks.
  view->auto_play_running = 1;
  view->full_image_request = 1;
  EXPECT_FALSE(view->RequestWaiting());
  view->auto_play_running = 0;
  EXPECT_TRUE(view->RequestWaiting());
  view->full_image_request = 0;

  // A stopped timer is not hurried: tests and the maintenance dialogs keep the clock.
  view->KillTimer(kViewTimerId);
  view->focus_back = 1;
  idle();
  EXPECT_EQ(view->focus_back, 1);
}

TEST_F(ViewProgramTest, FatalMessageEndsTheProgramBeforeAPendingFolder) {
  StartOnPhotos(2);
  TickUntilIdle();
  view->pending_fatal_message = "C:\\Photos\\p00.jpg\n\nbroken";
  view->folder_to_open = "C:\\ScrapBook";
  Tick();
  EXPECT_EQ(table().open_folder, "C:\\Photos");  // not opened
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 0u);
  EXPECT_FALSE(g_main_frame->IsWindowVisible());
}

TEST_F(ViewProgramTest, ScrapbookTitleAndToolbar) {
  MakeStore();
  MakePictures("c/ScrapBook", {{"s.jpg"}});
  MakePictures("c/Photos", NumberedPictures(2));
  WriteStandardProfile();
  Start();
  // A scrapbook holding pictures: the run starts on it.
  EXPECT_EQ(g_main_frame->current_toolbar(), 130);
  EXPECT_EQ(view->folder_to_open, "C:\\ScrapBook");
  TickUntilIdle();
  EXPECT_EQ(view->scrapbook_shown, 1);
  EXPECT_EQ(Title(), "ＭＩＶＵ -  スクラップブック    ");
  // The scrapbook never becomes the folder to open at the next start.
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", ""), "C:\\Photos");
  table().folder_behind = "C:\\Photos";
  view->GetDocument()->OpenFolder("C:\\ScrapBook");
  EXPECT_EQ(Title(), "ＭＩＶＵ -  スクラップブック   ( ｳﾗ： C:\\Photos ) ");
}

TEST_F(ViewProgramTest, KeysWalkTheGridAndStopAtItsEdges) {
  StartOnPhotos(10);
  TickUntilIdle();
  ASSERT_EQ(view->current_columns(), 4);
  view->SelectEntry(0, 1);
  Key(win::VK_LEFT);
  EXPECT_EQ(view->current_entry, 9);
  EXPECT_EQ(StatusText(), "*  10/  10  ...  p09.jpg");
  Key(win::VK_RIGHT);
  EXPECT_EQ(view->current_entry, 0);
  Key(win::VK_UP);  // first row
  EXPECT_EQ(view->current_entry, 0);
  Key(win::VK_DOWN);
  EXPECT_EQ(view->current_entry, 4);
  Key(win::VK_DOWN);  // into the shorter last row
  EXPECT_EQ(view->current_entry, 8);
  view->SelectEntry(7, 1);
  Key(win::VK_DOWN);
  EXPECT_EQ(view->current_entry, 9);
  Key(win::VK_DOWN);  // last row
  EXPECT_EQ(view->current_entry, 9);
}

TEST_F(ViewProgramTest, KeysWaitForTheFirstPaintOfAnOpenedFolder) {
  StartOnPhotos(5);
  TickUntilIdle();
  view->SelectEntry(2, 1);
  view->GetDocument()->OpenFolder("C:\\Photos");
  EXPECT_EQ(view->current_entry, 0);
  Key(win::VK_RIGHT);
  EXPECT_EQ(view->current_entry, 0);
  TickUntilIdle();
  Key(win::VK_RIGHT);
  EXPECT_EQ(view->current_entry, 1);
}

// What killed writers left is swept where they left it: the copy of a move at
// the opening of its folder, a replaced configuration file's copy at the start;
// a file a live writer still holds stays.
TEST_F(ViewProgramTest, OpeningAFolderAndStartingSweepAbandonedCopies) {
  MakeStore();
  MakePictures("c/Photos", NumberedPictures(2));
  MakePictures("c/Other", NumberedPictures(1));
  WriteStandardProfile();
  const std::string other = config.Host("c/Other");
  mivu_test::WriteHostFile(other + "/.mivu-move-0BADF00D", "cut picture");
  win::CFile held;
  ASSERT_TRUE(held.Open("C:\\Other\\.mivu-move-12345678",
                        win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite));
  config.Host("config/undo");
  mivu_test::WriteHostFile(config.config_folder() + "/.replace.AbCdEf", "a whole journal");
  mivu_test::WriteHostFile(config.config_folder() + "/undo/.replace.GhIjKl", "a thumbnail copy");
  Start();
  EXPECT_FALSE(std::filesystem::exists(config.config_folder() + "/.replace.AbCdEf"));
  EXPECT_FALSE(std::filesystem::exists(config.config_folder() + "/undo/.replace.GhIjKl"));
  TickUntilIdle();
  view->GetDocument()->OpenFolder("C:\\Other");
  EXPECT_FALSE(std::filesystem::exists(other + "/.mivu-move-0BADF00D"));
  EXPECT_TRUE(std::filesystem::exists(other + "/.mivu-move-12345678"));
  EXPECT_EQ(table().count, 1);
}

TEST_F(ViewProgramTest, HeldEnterOpensTheDetailsOnce) {
  StartOnPhotos(3);
  TickUntilIdle();
  int details = 0;
  view->links.show_image_info = [&details] { ++details; };
  view->SendMessage(win::WM_KEYDOWN, win::VK_RETURN, 1);
  view->SendMessage(win::WM_KEYDOWN, win::VK_RETURN, 1 | (1u << 30));  // auto-repeat
  view->SendMessage(win::WM_KEYDOWN, win::VK_RETURN, 1 | (1u << 30));
  EXPECT_EQ(details, 1);
  // A new press counts at once, however soon it comes.
  view->SendMessage(win::WM_KEYDOWN, win::VK_RETURN, 1);
  EXPECT_EQ(details, 2);
}

TEST_F(ViewProgramTest, ShiftMovesWithoutLoadingUntilReleased) {
  StartOnPhotos(6);
  TickUntilIdle();
  view->SelectEntry(0, 1);
  g_image_shown = 1;  // as if the image window were shown
  view->SendMessage(win::WM_KEYDOWN, win::VK_SHIFT, 1);
  for (int i = 0; i < 3; ++i) view->SendMessage(win::WM_KEYDOWN, win::VK_RIGHT, 1);
  EXPECT_EQ(view->current_entry, 3);
  EXPECT_EQ(view->full_image_request, 0);
  view->SendMessage(win::WM_KEYUP, win::VK_SHIFT, 1);
  EXPECT_EQ(view->full_image_request, 1);
  EXPECT_EQ(view->shift_anchor, -1);
  Key(win::VK_RIGHT);  // without Shift, a move with the image window shown loads
  g_image_shown = 0;
  EXPECT_EQ(view->current_entry, 4);
}

TEST_F(ViewProgramTest, ClicksOnPictureLabelAndBesideTheGrid) {
  StartOnPhotos(6);
  TickUntilIdle();
  int details = 0;
  view->links.show_image_info = [&details] { ++details; };
  const GridLayout& l = view->layout();
  // On the picture of entry 1: current, the picture is asked for.
  const win::POINT on_picture = InCell(1, l.cell / 2, l.cell / 2);
  Click(on_picture.x, on_picture.y);
  EXPECT_EQ(view->current_entry, 1);
  EXPECT_EQ(view->full_image_request, 1);
  EXPECT_EQ(details, 0);
  // On the name label of entry 2: the details.
  view->full_image_request = 0;
  const win::POINT on_label = InCell(2, l.cell / 2, 3);
  Click(on_label.x, on_label.y);
  EXPECT_EQ(view->current_entry, 2);
  EXPECT_EQ(view->full_image_request, 0);
  EXPECT_EQ(details, 1);
  // Just right of the last column: nothing.
  Click(l.left_margin + l.columns * l.cell, on_picture.y);
  EXPECT_EQ(view->current_entry, 2);
  // The right button: current and the details.
  const win::POINT fifth = InCell(4, 20, 20);
  Click(fifth.x, fifth.y, win::WM_RBUTTONDOWN);
  EXPECT_EQ(view->current_entry, 4);
  EXPECT_EQ(details, 2);
}

TEST_F(ViewProgramTest, MouseOverACellShowsItsEntry) {
  StartOnPhotos(6);
  TickUntilIdle();
  view->SelectEntry(1, 1);
  const win::POINT p = InCell(3, 30, 30);
  view->SendMessage(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
  EXPECT_EQ(StatusText(), "    4/   6  ...  p03.jpg");
  view->SendMessage(win::WM_MOUSEMOVE, 0, win::MAKELPARAM(1, 5));  // the left margin
  EXPECT_EQ(StatusText(), "*   2/   6  ...  p01.jpg");
}

TEST_F(ViewProgramTest, ColumnCommandsChangeTheCountOfTheMode) {
  StartOnPhotos(4);
  TickUntilIdle();
  g_main_frame->SendMessage(win::WM_COMMAND, 32807);  // Alt+7
  EXPECT_EQ(view->current_columns(), 8);
  EXPECT_EQ(view->normal_columns, 8);
  g_main_frame->SendMessage(win::WM_COMMAND, 32811);  // Alt+0
  EXPECT_EQ(view->current_columns(), 15);
  g_main_frame->SendMessage(win::WM_COMMAND, 32826);  // to tile mode
  EXPECT_EQ(view->overlap_mode, 0);
  EXPECT_EQ(view->current_columns(), 2);
  Tick();
  EXPECT_EQ(g_main_frame->current_toolbar(), 129);
  g_main_frame->SendMessage(win::WM_COMMAND, 32803);
  EXPECT_EQ(view->launcher_columns, 3);
  EXPECT_EQ(view->normal_columns, 15);
  g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
  EXPECT_EQ(win::GetProfileInt("THUMBNAIL", "NORMAL_COLUMNS", 0), 15u);
  EXPECT_EQ(win::GetProfileInt("THUMBNAIL", "LAUNCHER_COLUMNS", 0), 3u);
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 0u);
}

TEST_F(ViewProgramTest, ColumnCountsFromTheProfileStayInTheCommandsRange) {
  struct Case {
    const char* normal;
    const char* launcher;
    int want_normal;
    int want_launcher;
  };
  const Case cases[] = {
      {"200000000", "16", 15, 15},  // a hand-edited count once froze the start
      {"0", "-3", 4, 2},            // no count: the defaults
      {"7", "1", 7, 1},
  };
  for (const Case& c : cases) {
    MakeStore();
    MakePictures("c/Photos", NumberedPictures(2));
    WriteStandardProfile();
    win::WriteProfileString("THUMBNAIL", "NORMAL_COLUMNS", c.normal);
    win::WriteProfileString("THUMBNAIL", "LAUNCHER_COLUMNS", c.launcher);
    Start();
    EXPECT_EQ(view->normal_columns, c.want_normal) << c.normal;
    EXPECT_EQ(view->launcher_columns, c.want_launcher) << c.launcher;
    EXPECT_EQ(view->current_columns(), c.want_normal) << c.normal;
    TickUntilIdle();
    g_main_frame->SendMessage(win::WM_COMMAND, win::ID_APP_EXIT);
    Stop();
  }
}

TEST_F(ViewProgramTest, TileModeAndBackRestoresTheFrame) {
  StartOnPhotos(4);
  TickUntilIdle();
  win::RECT before{};
  g_main_frame->GetWindowRect(&before);
  view->SetTileMode();
  win::RECT tiled{};
  g_main_frame->GetWindowRect(&tiled);
  const win::RECT& screen = view->screen_rect;
  EXPECT_EQ(tiled.left, screen.left);
  EXPECT_EQ(tiled.top, screen.top);
  EXPECT_EQ(tiled.bottom - tiled.top, screen.bottom - screen.top);
  // The frame leaves a square of the screen's height for the image window (a
  // nearly square test screen leaves less than the frame's smallest width).
  const int frame_width = (screen.right - screen.left) - (screen.bottom - screen.top);
  if (frame_width > 200) {
    EXPECT_EQ(tiled.right - tiled.left, frame_width);
  }
  view->SetOverlapMode();
  win::RECT after{};
  g_main_frame->GetWindowRect(&after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  Tick();
  EXPECT_EQ(g_main_frame->current_toolbar(), 128);
}

// Reads back the pixels of a full paint: white gaps, the selection colour around
// the current picture, the background colour around the others, the thumbnail
// inside its rectangle.
TEST_F(ViewProgramTest, PaintShowsGapsSelectionAndThumbnails) {
  StartOnPhotos(3);
  TickUntilIdle();
  view->SelectEntry(0, 1);
  view->PaintGrid(1);
  const GridLayout& l = view->layout();
  win::CClientDC dc(view);
  const win::POINT first = InCell(0, 0, 0);
  const win::POINT second = InCell(1, 0, 0);
  EXPECT_EQ(dc.GetPixel(l.left_margin - 1, 50), win::RGB(255, 255, 255));  // left gap
  EXPECT_EQ(dc.GetPixel(second.x, 50), win::RGB(255, 255, 255));           // gap between columns
  EXPECT_EQ(dc.GetPixel(first.x + 4, first.y + l.cell - 5), view->sel_color);
  EXPECT_EQ(dc.GetPixel(second.x + 4, second.y + l.cell - 5), view->back_color);
  // Below the last row the column shows white.
  EXPECT_EQ(dc.GetPixel(first.x + 20, first.y + l.cell + 10), win::RGB(255, 255, 255));
  const win::RECT picture = view->ThumbRect(table().entries[0]);
  const win::COLORREF inside = dc.GetPixel(first.x + (picture.left + picture.right) / 2,
                                           first.y + (picture.top + picture.bottom) / 2);
  EXPECT_NE(inside, view->sel_color);
  EXPECT_NE(inside, win::RGB(255, 255, 255));
}

TEST_F(ViewProgramTest, OrientationCodeTurnsTheLoadedThumbnail) {
  StartOnPhotos(1);
  TickUntilIdle();
  ImageEntry& entry = table().entries[0];
  ASSERT_NE(entry.info_trailer, nullptr);
  const std::string path = view->GetDocument()->GetThumbnailPath(entry);
  std::vector<unsigned char> file;
  ASSERT_NE(LoadThumbnailFile(path.c_str(), file), 0u);
  // Code 4 in the file: the grid's copy turns, the file stays.
  const std::size_t offset = LoadThumbnailFile(path.c_str(), file);
  SetTrailerOrientation(file.data() + offset, 4);
  win::CFile out;
  ASSERT_TRUE(out.Open(path.c_str(), win::CFile::modeCreate | win::CFile::modeWrite));
  ASSERT_TRUE(out.Write(file.data(), static_cast<win::UINT>(file.size())));
  out.Close();
  std::vector<unsigned char>().swap(entry.picture);
  entry.info_trailer = nullptr;
  view->PaintCell(0, 1);
  ASSERT_NE(entry.info_trailer, nullptr);
  EXPECT_EQ(TrailerOrientation(entry.info_trailer), 4);
  const unsigned char* block = entry.info_trailer - kThumbPixelBytes;
  const unsigned char* stored = file.data() + offset - kThumbPixelBytes;
  EXPECT_NE(std::memcmp(block, stored, kThumbPixelBytes), 0);
  // The top-left pixel of the picture (file row 119, column 0) goes to the top right.
  EXPECT_EQ(block[119 * 120 + 119], stored[119 * 120 + 0]);
  std::vector<unsigned char> again;
  LoadThumbnailFile(path.c_str(), again);
  EXPECT_EQ(again, file);
}

TEST_F(ViewProgramTest, DroppedFolderOpensAtTheNextTick) {
  StartOnPhotos(2);
  TickUntilIdle();
  MakePictures("c/Other", {{"o.jpg"}});
  mivu_test::DropHostPaths(view, {config.Host("c/Other")});
  EXPECT_EQ(view->folder_to_open, "C:\\Other");
  Tick();
  EXPECT_EQ(table().open_folder, "C:\\Other");
  EXPECT_EQ(table().count, 1);
}

TEST_F(ViewProgramTest, DroppedPicturesMoveInAndAppendUnsorted) {
  StartOnPhotos(3);
  TickUntilIdle();
  ASSERT_NE(g_auto_load_dlg, nullptr);
  EXPECT_EQ(g_auto_load_dlg->position_slider().GetRangeMax(), 2) << "the auto-play slider spans the folder";
  MakePictures("c/Camera", {{"c.jpg"}, {"a.jpg"}, {"B.JPG"}, {"p00.jpeg"}, {"e.JPE"}});
  const std::string camera = config.Host("c/Camera");
  const std::string text = camera + "/notes.txt";
  mivu_test::WriteHostFile(text, "not a picture");
  mivu_test::DropHostPaths(view, {camera + "/c.jpg", camera + "/a.jpg", text, camera + "/B.JPG",
                                  camera + "/p00.jpeg", camera + "/e.JPE"});
  ASSERT_EQ(table().count, 8);
  EXPECT_STREQ(table().entries[3].name, "c");
  EXPECT_STREQ(table().entries[4].name, "a");
  EXPECT_STREQ(table().entries[5].name, "B");
  // Beside p00.jpg, the dropped p00.jpeg is a picture of its own.
  EXPECT_EQ(EntryFileName(table().entries[6]), "p00.jpeg");
  EXPECT_EQ(EntryFileName(table().entries[7]), "e.JPE");  // as dropped
  EXPECT_TRUE(std::filesystem::exists(config.Host("c/Photos") + "/p00.jpeg"));
  EXPECT_EQ(view->current_entry, 7);
  EXPECT_EQ(g_auto_load_dlg->position_slider().GetRangeMax(), 7) << "and each added entry";
  const std::string photos = config.Host("c/Photos");
  EXPECT_TRUE(std::filesystem::exists(photos + "/c.jpg"));
  EXPECT_FALSE(std::filesystem::exists(camera + "/c.jpg"));
  EXPECT_FALSE(std::filesystem::exists(camera + "/a.jpg"));
  EXPECT_TRUE(std::filesystem::exists(text));  // not a picture: left alone
  TickUntilIdle();  // the new entries get their thumbnails
  EXPECT_EQ(table().entries[5].thumbnail_made, 1);
}

// Paths of any length the host accepts: a folder 300 bytes deep opens, and a
// picture in it moves in.
TEST_F(ViewProgramTest, DroppedPathsLongerThan260BytesAreTakenWhole) {
  StartOnPhotos(2);
  TickUntilIdle();
  const std::string deep = "c/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  MakePictures(deep, {{"in.jpg"}, {"far.jpg"}});
  const std::string program_folder =
      "C:\\" + std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\" + std::string(100, 'f');
  ASSERT_GE(program_folder.size(), 300u);

  mivu_test::DropHostPaths(view, {config.Host(deep) + "/far.jpg"});
  ASSERT_EQ(table().count, 3);
  EXPECT_STREQ(table().entries[2].name, "far");
  EXPECT_TRUE(std::filesystem::exists(config.Host("c/Photos") + "/far.jpg"));
  EXPECT_FALSE(std::filesystem::exists(config.Host(deep) + "/far.jpg"));

  mivu_test::DropHostPaths(view, {config.Host(deep)});
  EXPECT_EQ(view->folder_to_open, program_folder);
  Tick();
  EXPECT_EQ(table().open_folder, program_folder);
  EXPECT_EQ(table().count, 1);
}

TEST_F(ViewProgramTest, DroppedPictureWithATakenNameStaysWhereItWas) {
  StartOnPhotos(2);
  TickUntilIdle();
  MakePictures("c/Camera", {{"p01.jpg", 30, 20}});
  const std::string source = config.Host("c/Camera") + "/p01.jpg";
  const std::string before = mivu_test::ReadHostFile(config.Host("c/Photos") + "/p01.jpg");
  mivu_test::DropHostPaths(view, {source});
  EXPECT_EQ(table().count, 2);
  EXPECT_TRUE(std::filesystem::exists(source));
  EXPECT_EQ(mivu_test::ReadHostFile(config.Host("c/Photos") + "/p01.jpg"), before);
}

TEST_F(ViewProgramTest, SpaceShowsThePictureAndEscapeClosesIt) {
  StartOnPhotos(3);
  TickUntilIdle();
  ASSERT_NE(g_image_wnd, nullptr);
  view->SelectEntry(1, 1);
  Key(win::VK_SPACE);
  EXPECT_EQ(view->full_image_request, 1);
  Tick();  // the load
  EXPECT_EQ(view->full_image_request, 0);
  EXPECT_EQ(g_image_shown, 1);
  Key(win::VK_RIGHT);  // a move with the picture shown loads the next one
  EXPECT_EQ(view->full_image_request, 1);
  Tick();
  Key(win::VK_ESCAPE);
  EXPECT_EQ(g_image_shown, 0);
}

// An empty folder has no grid to paint: keys are taken again at once, so Escape
// still closes the picture of the folder before.
TEST_F(ViewProgramTest, KeysWorkInAnEmptyFolder) {
  StartOnPhotos(2);
  config.Host("c/Empty");
  TickUntilIdle();
  Key(win::VK_SPACE);
  Tick();
  ASSERT_EQ(g_image_shown, 1);
  view->folder_to_open = "C:\\Empty";
  Tick(2);
  ASSERT_EQ(table().count, 0);
  Key(win::VK_ESCAPE);
  EXPECT_EQ(g_image_shown, 0);
}

TEST_F(ViewProgramTest, TileModePutsThePictureInASquareAtTheRight) {
  StartOnPhotos(2);
  TickUntilIdle();
  view->SetTileMode();
  Tick();  // the toolbar
  EXPECT_EQ(view->full_image_request, 1);
  for (int i = 0; i < 5 && view->full_image_request; ++i) Tick();  // a repaint may come first
  EXPECT_EQ(g_image_shown, 1);
  win::RECT image{};
  reinterpret_cast<win::CWnd*>(g_image_wnd)->GetWindowRect(&image);
  const win::RECT& screen = view->screen_rect;
  EXPECT_EQ(image.right, screen.right);
  EXPECT_EQ(image.top, screen.top);
  EXPECT_EQ(image.bottom - image.top, screen.bottom - screen.top);
  EXPECT_EQ(image.right - image.left, image.bottom - image.top);
}

// Writes a comment into the thumbnail file of entry index and has the grid load it again.
static void SetComment(CMivuView* view, FolderTable& table, int index, const std::string& comment) {
  ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  const std::string path = view->GetDocument()->GetThumbnailPath(entry);
  std::vector<unsigned char> file;
  const std::size_t offset = LoadThumbnailFile(path.c_str(), file);
  ASSERT_NE(offset, 0u);
  SetTrailerComment(file.data() + offset, comment);
  win::CFile out;
  ASSERT_TRUE(out.Open(path.c_str(), win::CFile::modeCreate | win::CFile::modeWrite));
  ASSERT_TRUE(out.Write(file.data(), static_cast<win::UINT>(file.size())));
  out.Close();
  std::vector<unsigned char>().swap(entry.picture);
  entry.info_trailer = nullptr;
}

// Comments below a landscape picture are plain text in the cell's text colour;
// over a portrait picture they get an outline in the inverse colour. Both cells
// are painted current: white text on the selection colour.
TEST_F(ViewProgramTest, CommentsBelowAndOverThePicture) {
  MakeStore();
  MakePictures("c/Photos", {{"landscape.jpg", 64, 48}, {"portrait.jpg", 32, 64}});
  WriteStandardProfile();
  Start();
  TickUntilIdle();
  const GridLayout& l = view->layout();
  ASSERT_GT(l.comment_font_height, 0);
  for (int index : {0, 1}) {
    view->SelectEntry(index, 1);
    auto snapshot = [&] {
      view->PaintCell(index, 1);
      win::CClientDC dc(view);
      const win::POINT o = InCell(index, 0, 0);
      std::vector<win::COLORREF> pixels;
      for (int y = 0; y < l.cell; ++y)
        for (int x = 0; x < l.cell; ++x) pixels.push_back(dc.GetPixel(o.x + x, o.y + y));
      return pixels;
    };
    const std::vector<win::COLORREF> plain = snapshot();
    SetComment(view, table(), index, "Sea and sky");
    const std::vector<win::COLORREF> commented = snapshot();
    int changed = 0, light = 0, dark = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == commented[i]) continue;
      ++changed;
      const win::COLORREF p = commented[i];
      if (win::GetRValue(p) > 200 && win::GetGValue(p) > 200 && win::GetBValue(p) > 200) ++light;
      if (win::GetRValue(p) < 60 && win::GetGValue(p) < 60 && win::GetBValue(p) < 60) ++dark;
    }
    const win::RECT picture = view->ThumbRect(table().entries[static_cast<std::size_t>(index)]);
    EXPECT_EQ(picture.bottom - picture.top > l.c66, index == 1) << "the portrait's comment lies over it";
    EXPECT_GT(changed, 0) << index;
    EXPECT_GT(light, 0) << index;
    if (index == 0)
      EXPECT_EQ(dark, 0) << "no outline below the picture";
    else
      EXPECT_GT(dark, 0) << "the outline over the picture";
  }
}

TEST_F(ViewProgramTest, DraggingTheScrollBoxPaintsUncoveredRowsOnly) {
  StartOnPhotos(40);
  TickUntilIdle();
  view->SelectEntry(0, 1);
  TickUntilIdle();
  const int cell = view->layout().cell;
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, static_cast<unsigned>(cell)), 0);
  EXPECT_EQ(view->scrolling, 1);
  win::PumpWaitingMessages();  // the uncovered part is erased; no full repaint is asked for
  EXPECT_EQ(view->repaint_all, 0);
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_ENDSCROLL, 0), 0);
  EXPECT_EQ(view->scrolling, 0);
  Tick();  // the timer sees the new position and paints the whole grid there
  EXPECT_EQ(view->scroll_position.y, cell);
  EXPECT_EQ(view->repaint_all, 0);
}

TEST_F(ViewProgramTest, TheWheelScrollsTheGrid) {
  StartOnPhotos(40);
  TickUntilIdle();
  view->SelectEntry(0, 1);
  TickUntilIdle();
  ASSERT_EQ(view->scroll_position.y, 0);
  mivu_test::TurnWheel(view, 1);
  TickUntilIdle();  // the timer paints the grid at the new position
  // Three rows a notch, at most a page (two whole rows here).
  const int down = view->scroll_position.y;
  EXPECT_EQ(down, view->layout().cell * std::min(3, view->client_height / view->layout().cell));
  EXPECT_EQ(view->GetScrollPosition().y, down);
  // As far as the top and no further, however many notches.
  for (int i = 0; i < 3; ++i) mivu_test::TurnWheel(view, -1);
  TickUntilIdle();
  EXPECT_EQ(view->scroll_position.y, 0);
  // A fine wheel's eighth notches add up to three rows, each far below a page.
  for (int i = 0; i < 8; ++i) mivu_test::TurnWheelBy(view, -15);
  TickUntilIdle();
  EXPECT_EQ(view->scroll_position.y, 3 * view->layout().cell);
}

}  // namespace
