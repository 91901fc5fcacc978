// The open folder kept as it is on the disk while another program changes it.
#include <algorithm>
#include <string>

#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "folder/folder_sync.h"
#include "platform/gui/app.h"
#include "thumbs/date_order.h"
#include "view/mivu_view.h"

void CMivuView::WatchOpenFolder() {
  if (!folder_watch_) folder_watch_ = std::make_unique<win::FolderWatch>();
  folder_changed_ = false;
  // A folder that cannot be watched is followed at the refresh command only.
  if (!folder_watch_->Watch(table().open_folder)) folder_watch_->Stop();
}

void CMivuView::FollowFolderChanges() {
  if (folder_watch_ && folder_watch_->TakeChange()) folder_changed_ = true;
  // A handler waiting for a modal window holds entries of the table.
  if (!folder_changed_ || win::ModalWindowOpen()) return;
  folder_changed_ = false;
  FolderTable& t = table();
  const std::string current_name = CurrentEntryFileName();
  const int old_current = current_entry;
  int current = -1;
  if (!SyncFolderWithDisk(t, GetDocument()->store_settings(), SortByDateTaken() ? OrderByDateTaken : nullptr,
                          current_name, &current))
    return;  // the program's own moves, already in the table
  // The current picture gone: the one now in its place, as after a removal.
  if (current < 0) current = std::min(old_current, t.count - 1);
  current_entry = std::max(current, 0);
  // The scroll position stays: only the range follows the new count.
  const win::POINT kept = GetScrollPosition();
  ComputeGridLayout();
  ScrollToPosition(kept);
  scroll_position = GetScrollPosition();
  SetAutoPlayRange(0, t.count - 1);
  SetStatusText("%s", CurrentEntryStatus().c_str());
  if (g_image_shown && CurrentEntryFileName() != current_name) full_image_request = 1;
  repaint_all = 1;
  Invalidate(win::TRUE);
  OrderMissingThumbnails();
}
