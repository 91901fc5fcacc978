// Commands 32817 and 32837: the thumbnail maintenance dialogs, run modally with
// auto-play and the view's timer stopped (the dialogs have timers of their own).
#include "app/main_frame.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "dialogs/setting_dlg.h"
#include "maintenance/bulk_thumb_dlg.h"
#include "maintenance/purge_thumb_dlg.h"
#include "platform/cp932.h"
#include "view/mivu_view.h"
#include "viewer/image_wnd.h"

namespace {

// Answers the maintenance dialogs' questions and requests from the view, its document and the
// program's global windows. It holds only a reference to the view, so it must not outlive it.
class ViewMaintenanceHost : public MaintenanceHost {
 public:
  explicit ViewMaintenanceHost(CMivuView& view) : view_(view) {}

  std::string MainStore() override { return view_.GetDocument()->thumbnail_folder; }
  // Without a settings dialog object the answer is false.
  bool UseLocalFolder() override { return g_setting_dlg != nullptr && g_setting_dlg->use_local_folder != 0; }
  void LocalStoreMade(char drive_letter) override {
    // The empty test comes first because the drive letter is read from the path's first character.
    // Letter case is ignored: 'c' matches an open folder on "C:".
    FolderTable& table = view_.GetDocument()->table();
    // Only the open folder's own drive: another drive's store says nothing of it.
    if (!table.open_folder.empty() && win::toupper(static_cast<unsigned char>(table.open_folder[0])) ==
                                          win::toupper(static_cast<unsigned char>(drive_letter)))
      table.local_store = 1;
  }
  void ReportBrokenPictures(int count, const std::string& path) override {
    view_.NoteBrokenPictures(count, path);
  }
  // The main frame is only hidden, but the image is closed, so ShowMainWindow brings back the
  // frame alone.
  void HideProgramWindows() override {
    if (g_main_frame != nullptr) g_main_frame->ShowWindow(win::SW_HIDE);
    if (g_image_wnd != nullptr) g_image_wnd->CloseImage();
  }
  void ShowMainWindow() override {
    if (g_main_frame != nullptr) g_main_frame->ShowWindow(win::SW_SHOW);
  }

 private:
  CMivuView& view_;
};

}  // namespace

// DoModal returns only once the dialog has closed, so thumbnail creation and the timer stay
// stopped until then. Auto-play is not started again.
void CMivuView::RunMaintenanceDialog(win::CDialog& dialog) {
  StopAndHideAutoPlay();
  KillTimer(timer_id);
  SuspendThumbnailCreation();
  dialog.DoModal();
  ResumeThumbnailCreation();
  // The new timer's id is kept for the next KillTimer.
  timer_id = SetTimer(kViewTimerId, kViewTimerPeriodMs);
}

void CMivuView::RunBulkThumbnails() {
  // Declared before the dialog that uses it, so it is destroyed after it.
  ViewMaintenanceHost host(*this);
  CBulkThumbDlg dialog(host, g_main_frame);
  RunMaintenanceDialog(dialog);
}

void CMivuView::RunPurgeThumbnails() {
  ViewMaintenanceHost host(*this);
  CPurgeThumbDlg dialog(host, g_main_frame);
  RunMaintenanceDialog(dialog);
}
