// The view's command map: column counts, display modes, reload, auto-play, the
// folder chooser and the folder lists, the settings and exit; the sorting
// commands are mapped in view_sort_commands.cpp. The commands of windows not
// built yet have no handler and so show greyed.
#include "app/main_frame.h"
#include "app/program_windows.h"
#include "app/start_mode.h"
#include "dialogs/setting_dlg.h"
#include "fileops/take_back.h"
#include "res/resource_ids.h"
#include "view/mivu_view.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"

namespace {

// Pairs a command with the column count it sets; the counts in the table are not consecutive.
struct ColumnCommand {
  win::UINT id;
  int columns;
};
// Alt+1 … Alt+9, Alt+0 and the column buttons.
constexpr ColumnCommand kColumnCommands[] = {
    {ID_COLUMNS_1, 1}, {ID_COLUMNS_2, 2}, {ID_COLUMNS_3, 3},   {ID_COLUMNS_4, 4},   {ID_COLUMNS_5, 5},
    {ID_COLUMNS_6, 6}, {ID_COLUMNS_8, 8}, {ID_COLUMNS_10, 10}, {ID_COLUMNS_12, 12}, {ID_COLUMNS_15, 15}};

}  // namespace

void CMivuView::MapCommands() {
  for (const ColumnCommand& command : kColumnCommands) {
    // Each handler holds its own copy of the count, as it runs long after this loop has ended.
    const int columns = command.columns;
    MapCommand(command.id, [this, columns] { SetColumns(columns); });
  }
  MapCommand(ID_OVERLAP_MODE, [this] { SetOverlapMode(); });
  MapCommand(ID_TILE_MODE, [this] { SetTileMode(); });
  MapCommand(ID_TOGGLE_DISPLAY_MODE, [this] { ToggleDisplayMode(); });
  MapCommand(ID_RELOAD, [this] { Reload(); });
  MapCommand(ID_EDIT_UNDO, [this] { TakeBackLastAction(); });
  MapUpdateUI(ID_EDIT_UNDO, [](win::CCmdUI* ui) { ui->Enable(CanTakeBack(ProgramUndoJournal())); });
  // The pointer is tested when the command runs, not when it is mapped, so the map can be made
  // before the dialog exists.
  MapCommand(ID_AUTO_PLAY, [] {
    if (g_auto_load_dlg != nullptr) g_auto_load_dlg->ToggleShown();
  });
  MapCommand(ID_SETTINGS, [this] { ToggleSettings(); });
  MapCommand(ID_HELP_VIEWER, [this] { ToggleHelp(); });
  MapCommand(ID_HELP_KEY, [this] { ToggleHelp(); });
  for (win::UINT id : {ID_OPEN_FOLDER, ID_OPEN_FOLDER_BUTTON}) {
    MapCommand(id, [this] {
      if (navigation_windows_ != nullptr) navigation_windows_->ShowFolderChooser();
    });
  }
  for (win::UINT id : {ID_OPEN_FROM_LIST, ID_OPEN_FROM_LIST_BUTTON}) {
    MapCommand(id, [this] {
      if (navigation_windows_ != nullptr) navigation_windows_->ShowFolderLists();
    });
  }
  MapCommand(ID_BULK_THUMBNAILS, [this] { RunBulkThumbnails(); });
  MapCommand(ID_PURGE_THUMBNAILS, [this] { RunPurgeThumbnails(); });
  MapCommand(ID_EXIT, [this] { ExitProgram(); });
  MapSortCommands();
}

// The flag is cleared even when there is no dialog to stop.
void CMivuView::StopAndHideAutoPlay() {
  auto_play_running = 0;
  if (g_auto_load_dlg != nullptr) g_auto_load_dlg->Stop(AutoPlayStop::HideDialog);
}

// Auto-play stops on every toggle, also on the one that hides the settings again.
void CMivuView::ToggleSettings() {
  StopAndHideAutoPlay();
  if (g_setting_dlg != nullptr) g_setting_dlg->ToggleShown();
}

void CMivuView::ToggleHelp() {
  if (g_help_dlg != nullptr) g_help_dlg->ToggleShown();
}

int CMivuView::OpenByDblClk() const { return g_setting_dlg != nullptr ? g_setting_dlg->open_by_dblclk : 0; }

// The count is also stored for the current mode, so that each mode gets its own back: 6 chosen in
// tile mode sets launcher_columns and leaves normal_columns alone.
void CMivuView::SetColumns(int columns) {
  columns_ = columns;
  if (overlap_mode)
    normal_columns = columns;
  else
    launcher_columns = columns;
  Invalidate(win::TRUE);
  SelectEntry(current_entry, 1);
}

void CMivuView::SetOverlapMode() {
  // Only tile mode has saved the rectangles to go back to.
  if (overlap_mode || g_main_frame == nullptr) return;
  CImageWnd* image = image_window();
  // Both windows are hidden first, so that the steps of the change do not show on the screen.
  if (image != nullptr) image->ShowWindow(win::SW_HIDE);
  g_main_frame->ShowWindow(win::SW_HIDE);
  overlap_mode = 1;
  // Mode and column count are set before the windows move, so that a handler running during the
  // move finds the new values.
  columns_ = normal_columns;
  SetScrollSizes(win::MM_TEXT, win::SIZE{0, saved_frame_rect.bottom - saved_frame_rect.top});
  g_main_frame->MoveWindow(&saved_frame_rect, win::TRUE);
  if (image != nullptr) image->MoveWindow(&saved_image_rect, win::TRUE);
  if (current_entry >= 0) SelectEntry(current_entry, 1);
  g_main_frame->ShowWindow(win::SW_SHOW);
  // The image window is only requested here, and only if it was showing when tile mode began; the
  // timer serves the request later.
  full_image_request = image_was_shown;
  toolbar_request = scrapbook_shown ? kToolbarScrapbook : kToolbarFolder;
}

// The counterpart of SetOverlapMode. A call while already in tile mode must return at once, or the
// tile rectangles would replace the saved ones and the way back would be lost.
void CMivuView::SetTileMode() {
  if (!overlap_mode || g_main_frame == nullptr) return;
  // Saved before anything is hidden or moved, since SetOverlapMode restores the windows from these
  // values.
  image_was_shown = g_image_shown;
  g_main_frame->GetWindowRect(&saved_frame_rect);
  overlap_mode = 0;
  columns_ = launcher_columns;
  CImageWnd* image = image_window();
  if (image != nullptr) {
    image->GetWindowRect(&saved_image_rect);
    image->ShowWindow(win::SW_HIDE);
  }
  const int height = screen_rect.bottom - screen_rect.top;
  // The frame gets what the square image window leaves: on a 1920 × 1080 screen the frame is 840
  // wide and the image window starts at x = 840.
  const int frame_width = screen_rect.right - screen_rect.left - height;
  SetScrollSizes(win::MM_TEXT, win::SIZE{0, height});
  g_main_frame->MoveWindow(screen_rect.left, screen_rect.top, frame_width, height, win::TRUE);
  // The image window: a square at the right edge of the screen.
  if (image != nullptr) image->MoveWindow(screen_rect.right - height, screen_rect.top, height, height, win::TRUE);
  g_main_frame->ShowWindow(win::SW_SHOW);
  // Tile mode asks for the image whether or not it was showing before.
  full_image_request = 1;
  SelectEntry(current_entry, 1);
  toolbar_request = kToolbarTile;
}

void CMivuView::ToggleDisplayMode() {
  if (overlap_mode)
    SetTileMode();
  else
    SetOverlapMode();
}

// Only raises a request: the open folder is named as the one to open, and the listing is not read
// again within this call.
void CMivuView::Reload() { folder_to_open = table().open_folder; }
