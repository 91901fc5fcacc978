#pragma once
// The thumbnail view: the grid of the open folder's entries, the selection, the
// keys and the mouse, and the 100 ms timer that serves every deferred request.
// Handlers change the view's state and raise requests; OnTimer serves one per tick,
// and a request raised while the program is idle gets a pass of its own at once.
#include <deque>
#include <cstdint>
#include <memory>
#include <string>

#include "app/window_positions.h"
#include "dialogs/help_dlg.h"
#include "fileops/file_move.h"
#include "folder/load_folder.h"
#include "navigation/navigation_host.h"
#include "navigation/navigation_windows.h"
#include "platform/folder_watch.h"
#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/gui/dialog.h"
#include "thumbs/thumb_maker.h"
#include "thumbs/thumb_workers.h"
#include "view/grid_layout.h"
#include "view/view_links.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_windows.h"

class CMivuDoc;
class CSettingDlg;
class ViewSettingsHost;

constexpr win::UINT_PTR kViewTimerId = 1;
constexpr win::UINT kViewTimerPeriodMs = 100;
// A held Enter repeats faster than this; only the first press opens the details.
constexpr win::DWORD kEnterRepeatMs = 100;
// A key-down's flags (the high word of its lParam): the key was down already, an auto-repeat.
constexpr win::UINT kKeyWasDown = 1u << 14;
// Every 33rd tick (3.3 s), starting at tick 5, saves the modeless windows' positions.
constexpr unsigned kPositionTickPeriod = 33;
constexpr unsigned kPositionTickPhase = 5;

class CMivuView : public win::CScrollView,
                  private FolderLoadListener,
                  private RemoveEntryListener,
                  private ThumbStepView,
                  private ThumbMakerHost,
                  private ViewerHost,
                  private NavigationHost,
                  private HelpHost {
 public:
  // Thumbnails kept loaded besides the visible cells' (about 32 MB), and the
  // loads between two sweeps for those to let go.
  static constexpr int kKeptThumbnails = 2000;
  static constexpr int kLoadsPerSweep = 256;

  CMivuView();
  ~CMivuView() override;

  CMivuDoc* GetDocument() const;

  // Layout and painting (grid).
  void ComputeGridLayout();
  void PaintGrid(int all);
  void PaintCell(int index, int with_background);
  win::RECT ThumbRect(const ImageEntry& entry) const;

  // Selection.
  int HitTest(win::POINT point) const;
  void SelectEntry(int index, int redraw);

  // Commands of the grid.
  void SetColumns(int columns);
  void SetOverlapMode();
  void SetTileMode();
  void ToggleDisplayMode();
  void Reload();
  // Ctrl+Z: takes back the newest sorting action not yet taken back.
  void TakeBackLastAction();

  // Sorting: the move destination and the scrapbook (the current entry moves).
  // 1 when a destination was picked.
  int ChooseDestination();
  void MoveToDestination();
  // Ctrl+C: the current picture copied to the destination, left where it is.
  void CopyToDestination();
  void ShowScrapbook();
  void CloseScrapbook();
  void MoveToScrapbook();
  void MoveToFolderBehind();
  void SendBack();
  // The exit command: saves, hides the main window and ends the message loop.
  void ExitProgram();
  // Commands 32817 and 32837: bulk creation and purge of thumbnails, each a
  // modal dialog run with auto-play and the view's timer stopped.
  void RunBulkThumbnails();
  void RunPurgeThumbnails();
  void RunMaintenanceDialog(win::CDialog& dialog);

  // The background creation of the open folder's missing thumbnails.
  bool thumbnail_creation_active() const { return thumbnails_active_; }
  // Drops the pictures not started and waits for those in progress; their results
  // are dropped.
  void CancelThumbnailCreation();
  // count pictures could not be decoded (the last of them name) and have black
  // placeholders: the status line says so once the creation has finished.
  void NoteBrokenPictures(int count, const std::string& name);
  // The status line's note of the pictures that could not be decoded in the
  // last creation; empty when there were none.
  std::string BrokenPicturesStatus() const;
  // A folder just listed: its entries without thumbnail go to the workers.
  void OrderMissingThumbnails();
  // The maintenance dialogs make and delete thumbnails themselves: while one runs,
  // the view's creation is stopped (the pictures in progress are finished), and
  // afterwards it goes on with the entries still without a current thumbnail.
  void SuspendThumbnailCreation() { CancelThumbnailCreation(); }
  void ResumeThumbnailCreation();
  // The open folder followed on the disk: pictures another program adds,
  // removes, renames or writes over appear and go at the next idle tick, the
  // current picture and the scroll position kept.
  void WatchOpenFolder();
  void FollowFolderChanges();
  // Whether the entry's thumbnail exists, also when a worker has finished it and
  // the tick that takes the results has not come yet.
  bool HasThumbnail(ImageEntry& entry);
  // The workers the view hands its thumbnails to (tests give it theirs).
  void UseThumbWorkers(std::unique_ptr<ThumbWorkers> workers) { thumb_workers_ = std::move(workers); }

  // The one-time set-up at the first paint, and the settings saved at the end.
  void InitView();
  void SaveViewSettings();

  // Handlers (public so that tests drive them as the window system would).
  void OnDraw(win::CDC* dc) override;
  void OnInitialUpdate() override;
  void OnTimer(win::UINT_PTR id) override;
  // A pass between two ticks, asked for by OnIdle: the requests' order is the
  // tick's, without the tick's own paced work (the tick count, the position tick).
  void OnTimerHurried(win::UINT_PTR id) override;
  // The program has gone idle: a request waiting is served at once, by a hurried
  // pass, instead of at the next tick.
  void OnIdle();
  // A request is waiting that a pass would serve now (paced work, such as an
  // auto-play step not yet due, does not count).
  bool RequestWaiting() const;
  void OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;
  void OnRButtonDown(win::UINT flags, win::CPoint point) override;
  void OnLButtonDblClk(win::UINT flags, win::CPoint point) override;
  void OnMouseMove(win::UINT flags, win::CPoint point) override;
  void OnDropFiles(win::HDROP drop) override;
  void OnSetFocus(win::CWnd* old_focus) override;
  win::BOOL OnEraseBkgnd(win::CDC* dc) override;
  void OnSize(win::UINT type, int cx, int cy) override;
  void OnVScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) override;
  void OnDestroy() override;

  // View state and requests (read and raised by the other windows).
  int draw_visible_part = 0;
  int display_range_countdown = 0;
  int destination_chosen = 0;
  int opening = 0;
  std::string name_kept_for_scrapbook;
  std::string name_kept_for_folder;
  int shift_anchor = -1;
  int min_font_size = 10;
  int image_was_shown = 0;
  win::RECT saved_image_rect{};
  win::RECT saved_frame_rect{};
  int normal_columns = 4;
  int launcher_columns = 2;
  win::RECT screen_rect{};
  int scrapbook_shown = 0;
  int scrolling = 0;
  int auto_play_running = 0;
  int overlap_mode = 1;
  win::UINT_PTR timer_id = 0;
  int client_height = 0;
  int client_width = 0;
  int full_image_request = 0;
  std::string folder_to_open;
  std::string pending_fatal_message;
  int toolbar_request = 0;
  int repaint_all = 0;
  std::string name_to_select;
  int focus_back = 0;
  std::string pending_clipboard_text;
  win::COLORREF back_color = 12043728;
  win::COLORREF sel_color = 8421376;
  int current_entry = 0;
  win::CFont name_font;
  win::CFont comment_font;
  win::POINT scroll_position{};
  win::CWinApp* app = nullptr;  // null until InitView ran

  // The windows of later parts, reached through links that are empty until they exist.
  ViewLinks links;
  // The picture windows (image window, zoom bar, display range, auto-play); null
  // until the set-up created them.
  ViewerWindows* viewer_windows() { return viewer_windows_.get(); }
  // The folder chooser and the history dialog; null until the set-up created them.
  NavigationWindows* navigation_windows() { return navigation_windows_.get(); }

  const GridLayout& layout() const { return layout_; }
  int current_columns() const { return columns_; }
  unsigned tick_count() const { return tick_count_; }
  // The status text of the current entry, as SelectEntry shows it.
  std::string CurrentEntryStatus() const;
  // The current entry's name (without its extension), and its file name; empty
  // for an empty folder. The file name tells "a.jpg" from "a.jpeg".
  std::string CurrentEntryName() const;
  std::string CurrentEntryFileName() const;

 private:
  FolderTable& table() const;
  void LoadCellPicture(ImageEntry& entry);
  // Lets go of the thumbnails drawn longest ago beyond the budget, keeping the
  // visible cells' and the current entry's.
  void LetGoOfOldThumbnails();
  void DrawComment(win::CDC& dc, const ImageEntry& entry, const win::RECT& image, const win::RECT& cell_rect,
                   win::POINT origin, win::COLORREF text_color);
  enum class Pass { kTick, kHurried };
  void ServePass(Pass pass);
  void ServeIdleWork();
  // Hands the entries without thumbnail to the workers, those on the screen of
  // the layout first.
  void StartThumbnailCreation(const GridLayout& layout);
  // The tick's part: takes the finished thumbnails and, with draw_cells, draws
  // those on the screen (a full paint that follows draws them otherwise).
  void CollectThumbnails(bool draw_cells);
  void ServeEnterWhileOpening();
  // Marks the entry's thumbnail as made and, with draw_cell, draws it if on the
  // screen; its index, or −1.
  int ShowFinishedThumbnail(const ThumbDone& done, bool draw_cell);
  void ShowImageInfo();
  // The details dialog of the current entry (reached through links.show_image_info).
  void ShowImageInfoDialog();
  void StopAutoPlay();
  // The commands that open a window of their own stop auto-play and hide its dialog.
  void StopAndHideAutoPlay() override;
  // Command 32793, also run by the start-up check when set-up is needed.
  void ToggleSettings();
  // Commands 32798 and 32818 (F1), also run by the start-up check.
  void ToggleHelp();
  int OpenByDblClk() const;
  void StartUpCheck();
  void SetScrollSizesForLayout();
  void MapCommands();
  void MapSortCommands();
  // After a picture left the open folder: "a.jpg → folder" on the status line.
  void TellWherePictureWent(const std::string& file_name, const std::string& folder);
  // After a picture was deleted: into the trash, or for good where none could be had.
  void TellPictureDeleted(const std::string& file_name);

  // FolderLoadListener
  void AddToHistory(const std::string& folder) override;
  std::string TakeNameToSelect() override;
  void SetCurrentEntry(int index) override;
  void SelectEntryWithoutRedraw(int index) override;
  void ShowArrowCursor() override;
  void SetAutoPlayRange(int first, int last) override;
  void RepaintAll() override;
  // RemoveEntryListener (SetAutoPlayRange is shared with FolderLoadListener)
  void ShowEntryAfterRemoval(int index) override;
  void RefreshImageWindowIfShown() override;
  // ThumbStepView
  void SelectEntry(int index) override { SelectEntry(index, 1); }
  // ThumbMakerHost
  std::string MainStore() override;
  bool UseLocalFolder() override;
  int* LocalStoreFlag() override;
  // ViewerHost
  win::CWnd* ViewWindow() override { return this; }
  const FolderTable& Folder() override { return table(); }
  int CurrentEntry() override { return current_entry; }
  int OverlapMode() override { return overlap_mode; }
  win::RECT ScreenRect() override { return screen_rect; }
  int& FullImageRequest() override { return full_image_request; }
  int& AutoPlayRunning() override { return auto_play_running; }
  int& DrawVisiblePart() override { return draw_visible_part; }
  int& DisplayRangeCountdown() override { return display_range_countdown; }
  int& FocusBack() override { return focus_back; }
  std::string& PendingClipboardText() override { return pending_clipboard_text; }
  void ViewKeyDown(win::UINT key) override { OnKeyDown(key, 1, 0); }
  void ViewKeyUp(win::UINT key) override { OnKeyUp(key, 1, 0); }
  int ChooserListHasFocus() override;
  // NavigationHost (FocusBack and StopAndHideAutoPlay above)
  void OpenFolder(const std::string& path) override;
  std::string ScrapbookFolder() override;
  // HelpHost
  void GiveFocusBack() override { focus_back = 1; }

  void CreateModelessWindows();
  // The position memory of the seven modeless windows, once they all exist.
  void RememberWindowPositions();
  // Clears the help viewer's pointer and deletes it.
  void WithdrawHelpDlg();
  // Clears the settings dialog's pointer and deletes it.
  void WithdrawSettingDlg();
  // The column counts, the orderly-end marker, the DrawDib handle.
  void WriteViewSettings();
  CImageWnd* image_window() const;

  friend class CMivuDoc;
  FolderLoadListener& load_listener() { return *this; }

  std::unique_ptr<ViewerWindows> viewer_windows_;
  std::unique_ptr<NavigationWindows> navigation_windows_;
  // The host outlives the dialog that holds a reference to it.
  std::unique_ptr<ViewSettingsHost> settings_host_;
  std::unique_ptr<CSettingDlg> setting_dlg_;
  std::unique_ptr<CHelpDlg> help_dlg_;
  std::unique_ptr<WindowPositions> window_positions_;
  // Made at the first creation; its threads live until the view goes.
  std::unique_ptr<ThumbWorkers> thumb_workers_;
  std::unique_ptr<win::FolderWatch> folder_watch_;
  bool folder_changed_ = false;  // seen, not followed yet (a modal window was open)
  // Taken from the workers and not yet shown (a tick shows a bounded number).
  std::deque<ThumbDone> arrived_thumbnails_;
  bool thumbnails_active_ = false;
  // Pictures of the current creation that could not be decoded, and the last one's name.
  int broken_pictures_ = 0;
  std::string last_broken_picture_;
  GridLayout layout_;
  int columns_ = 4;
  win::POINT last_painted_scroll_{};
  int last_full_paint_y_ = 0;
  unsigned tick_count_ = 0;
  // Passes under way: a pass that runs a modal loop is not joined by hurried ones.
  int passes_running_ = 0;
  std::uint64_t cells_drawn_ = 0;  // the stamp of the cell drawn last
  int loads_since_sweep_ = 0;
  unsigned last_auto_play_tick_ = 0;
  win::DWORD last_enter_time_ = 0;
  // Enter pressed while a folder opened: it is served once the grid is shown.
  bool enter_while_opening_ = false;
};
