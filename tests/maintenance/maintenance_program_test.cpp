// The maintenance dialogs opened from the program's menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "maintenance/bulk_thumb_dlg.h"
#include "maintenance/purge_thumb_dlg.h"
#include "platform/gui/messages.h"
#include "platform/process.h"
#include "res/resource_ids.h"
#include "tests/maintenance/modal_steps.h"
#include "tests/support/program_fixture.h"
#include "viewer/auto_load_dlg.h"

namespace maintenance_test {
namespace {

class MaintenanceProgramTest : public mivu_test::ProgramFixture {
 protected:
  // The tree C:\Photos (4 pictures) with C:\Photos\sub (3), and the program on the
  // folder to open, whose listing hands its missing thumbnails to the view's workers.
  void StartOnPhotos(const std::string& open = "C:\\Photos") {
    config.SetDrives({"C: fixed " + config.Host("c")});
    MakeStore();
    WriteStandardProfile();
    MakePictures("c/Photos", NumberedPictures(4));
    MakePictures("c/Photos/sub", {{"s1.jpg"}, {"s2.jpg"}, {"s3.jpg"}});
    MakePictures("c/Other", {{"o1.jpg"}});
    win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", "C:\\Photos");
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", open.c_str());
    Start();
    Tick(2);  // the focus, then the folder
    ASSERT_EQ(table().open_folder, open);
  }

  // The view's timer runs for real again, as after the dialog.
  bool ViewTimerTicks() {
    const unsigned before = view->tick_count();
    for (int i = 0; i < 500 && view->tick_count() == before; ++i) {
      win::Sleep(5);
      win::PumpWaitingMessages();
    }
    return view->tick_count() != before;
  }
};

// Command 32817 stops auto-play and the view's timer while the dialog is open;
// the run makes every missing thumbnail, and the folder then finds them all.
TEST_F(MaintenanceProgramTest, BulkCreationRunsWithTheViewsTimerStopped) {
  // From a folder outside the tree, so that every thumbnail of the tree is the run's.
  ASSERT_NO_FATAL_FAILURE(StartOnPhotos("C:\\Other"));
  // A picture that cannot be decoded ends nothing; the status line names it.
  mivu_test::WriteHostFile(config.Host("c/Photos/sub") + "/s2.jpg", "not a JPEG file");
  g_auto_load_dlg->ToggleShown();
  view->auto_play_running = 1;
  view->timer_id = view->SetTimer(kViewTimerId, kViewTimerPeriodMs);

  bool opened = false, auto_play_stopped = false;
  unsigned ticks_at_open = 0, ticks_later = 1;
  int missing = -1;
  RunInModalLoop(0, [&](win::CWnd* modal) {
    auto* dialog = dynamic_cast<CBulkThumbDlg*>(modal);
    opened = dialog != nullptr;
    if (!opened) return;
    auto_play_stopped = view->auto_play_running == 0 && g_auto_load_shown == 0;
    ticks_at_open = view->tick_count();
    RunInModalLoop(350, [&, dialog](win::CWnd*) {
      ticks_later = view->tick_count();
      dialog->SendMessage(win::WM_COMMAND, win::IDOK);  // the scan
      missing = dialog->missing_count();
      dialog->SendMessage(win::WM_COMMAND, win::IDOK);  // the run, which closes the dialog when done
    });
  });
  g_main_frame->SendMessage(win::WM_COMMAND, ID_BULK_THUMBNAILS);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(auto_play_stopped);
  EXPECT_EQ(ticks_later, ticks_at_open) << "the view's timer ran under the dialog";
  EXPECT_EQ(missing, 7);
  EXPECT_TRUE(g_main_frame->IsWindowVisible());
  // The dialog has gone: the status line tells what the run did, and which picture it could not read.
  EXPECT_EQ(StatusText(), "ｻﾑﾈｲﾙ一括作成 終了：作成 6  読めない画像 1（C:\\Photos\\sub\\s2.jpg）");
  EXPECT_TRUE(view->pending_fatal_message.empty());
  EXPECT_TRUE(ViewTimerTicks());
  view->KillTimer(view->timer_id);

  view->folder_to_open = "C:\\Photos";
  Tick();
  ASSERT_EQ(table().count, 4);
  EXPECT_FALSE(view->thumbnail_creation_active()) << "the folder had thumbnails to make";
  for (int i = 0; i < table().count; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1) << i;
}

// Command 32837: the purge lists, confirms and deletes the orphans.
TEST_F(MaintenanceProgramTest, ThePurgeDeletesOrphansFromTheMenu) {
  ASSERT_NO_FATAL_FAILURE(StartOnPhotos());
  TickUntilIdle();  // the open folder's thumbnails
  const std::string store = config.root() + "/c/Thumbnails";
  mivu_test::WriteHostFile(store + "/q/orphan-qqq.bmp", "x");
  view->timer_id = view->SetTimer(kViewTimerId, kViewTimerPeriodMs);

  std::string asked;
  RunInModalLoop(150, [&](win::CWnd* modal) {
    auto* dialog = dynamic_cast<CPurgeThumbDlg*>(modal);
    if (dialog == nullptr) return;
    dialog->close_delay_ms = 0;
    dialog->SendMessage(win::WM_COMMAND, win::IDOK);
    asked = dialog->message_text();
    dialog->SendMessage(win::WM_COMMAND, win::IDOK);
  });
  g_main_frame->SendMessage(win::WM_COMMAND, ID_PURGE_THUMBNAILS);
  EXPECT_EQ(asked, "1個の不要ｻﾑﾈｲﾙがあります。削除しますか");
  EXPECT_FALSE(std::filesystem::exists(store + "/q/orphan-qqq.bmp"));
  int thumbnails = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(store)) thumbnails += item.is_regular_file();
  EXPECT_EQ(thumbnails, 4);
  EXPECT_TRUE(ViewTimerTicks());
  view->KillTimer(view->timer_id);
}

}  // namespace
}  // namespace maintenance_test
