// The view's life: construction, the one-time set-up at the first paint, the
// start-up check of the folders the program needs, and the end of the run.
#include <string>

#include "app/main_frame.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "app/start_mode.h"
#include "dialogs/help_dlg.h"
#include "dialogs/setting_dlg.h"
#include "dialogs/setting_folders.h"
#include "dialogs/view_settings_host.h"
#include "navigation/sel_folder_dlg.h"
#include "navigation/usr_folder_dlg.h"
#include "platform/gui/input.h"
#include "platform/profile.h"
#include "thumbs/dib_draw.h"
#include "thumbs/wait_cursor.h"
#include "view/mivu_view.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"

// The first layout replaces this total height.
constexpr int kInitialScrollHeight = 1300;
constexpr int kScreenInset = 4;

CMivuView::CMivuView() {
  g_view = this;
  MapCommands();
}

CMivuView::~CMivuView() {
  WithdrawSettingDlg();
  WithdrawHelpDlg();
  CancelThumbnailCreation();
  ProgramThumbMaker().SetHost(nullptr);
  if (g_view == this) g_view = nullptr;
}

CMivuDoc* CMivuView::GetDocument() const { return static_cast<CMivuDoc*>(CScrollView::GetDocument()); }

FolderTable& CMivuView::table() const { return GetDocument()->table(); }

void CMivuView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(win::MM_TEXT, win::SIZE{0, kInitialScrollHeight});
}

void CMivuView::OnDraw(win::CDC*) {
  if (app == nullptr) InitView();
  // The grid is painted by the timer; while the scroll box is dragged the drag paints.
  if (!scrolling) repaint_all = 1;
}

namespace {

// The column commands offer 1 … 15. A hand-edited count of 0 would divide by zero
// in every layout, and one of millions lays out millions of empty columns at every
// paint, so the program would never draw its window.
constexpr int kMaxColumns = 15;

int ColumnsFromProfile(int columns, int default_columns) {
  if (columns < 1) return default_columns;
  return columns > kMaxColumns ? kMaxColumns : columns;
}

}  // namespace

void CMivuView::InitView() {
  app = win::AfxGetApp();
  DragAcceptFiles(win::TRUE);
  OpenDrawDib();
  ProgramThumbMaker().SetHost(this);
  SetWaitCursorHandler(win::ShowWaitCursorNow);
  if (g_main_frame != nullptr) screen_rect = g_main_frame->GetMaximizedRect(kScreenInset);

  launcher_columns = static_cast<int>(win::GetProfileInt("THUMBNAIL", "LAUNCHER_COLUMNS", 2));
  normal_columns = static_cast<int>(win::GetProfileInt("THUMBNAIL", "NORMAL_COLUMNS", 4));
  sel_color = win::GetProfileInt("THUMBNAIL", "SELCOLOR", 8421376);
  back_color = win::GetProfileInt("THUMBNAIL", "BACKCOLOR", 12043728);
  min_font_size = static_cast<int>(win::GetProfileInt("THUMBNAIL", "MINFONTSIZE", 10));
  normal_columns = ColumnsFromProfile(normal_columns, 4);
  launcher_columns = ColumnsFromProfile(launcher_columns, 2);
  columns_ = normal_columns;

  CreateModelessWindows();

  StartUpCheck();
  focus_back = 1;
  timer_id = SetTimer(kViewTimerId, kViewTimerPeriodMs);
}

void CMivuView::StartUpCheck() {
  CMivuDoc* doc = GetDocument();
  // A store missing a letter folder shows the help viewer's first topic here once that viewer exists.
  bool set_up_needed = !ThumbnailStoreComplete(doc->thumbnail_folder);
  if (!FolderExists(doc->scrapbook_folder, 1)) set_up_needed = true;
  if (set_up_needed) {
    // The user sets the folders up in the settings dialog, with the manual's first
    // topic beside it; no folder is opened.
    if (g_help_shown == 0 && g_help_dlg != nullptr) {
      ToggleHelp();
      g_help_dlg->SelectTopic(0);
    }
    ToggleSettings();
    return;
  }
  const std::string command_line_folder = doc->TakeCommandLineFolder();
  if (!command_line_folder.empty()) {
    folder_to_open = command_line_folder;
    name_to_select = doc->TakeCommandLineName();
  }
  else if (g_main_frame != nullptr && g_main_frame->current_toolbar() == kToolbarScrapbook)
    folder_to_open = doc->scrapbook_folder;
  else
    folder_to_open = doc->folder_to_open;
}

void CMivuView::SaveViewSettings() {
  WriteViewSettings();
  // A window moved after the last position tick is kept as well.
  if (window_positions_) window_positions_->SaveAtEnd();
  // The settings dialog goes first (the help viewer after it once it exists),
  // then the folder chooser and the history; the picture windows go auto-play
  // first, image window last.
  WithdrawSettingDlg();
  WithdrawHelpDlg();
  links.position_tick = nullptr;
  window_positions_.reset();
  links.show_folder_chooser = nullptr;
  links.hide_folder_chooser = nullptr;
  links.add_to_history = nullptr;
  navigation_windows_.reset();
  viewer_windows_.reset();
}

void CMivuView::WriteViewSettings() {
  win::WriteProfileInt("THUMBNAIL", "LAUNCHER_COLUMNS", launcher_columns);
  win::WriteProfileInt("THUMBNAIL", "NORMAL_COLUMNS", normal_columns);
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
  CloseDrawDib();
}

void CMivuView::CreateModelessWindows() {
  viewer_windows_ = std::make_unique<ViewerWindows>(static_cast<ViewerHost&>(*this));
  // Owned by the main window, as dialogs without a parent are. The settings dialog
  // and the help viewer come after the auto-play dialog.
  viewer_windows_->CreateImageWindow(nullptr);
  navigation_windows_ = std::make_unique<NavigationWindows>(static_cast<NavigationHost&>(*this));
  navigation_windows_->CreateSelFolderDlg(nullptr);
  navigation_windows_->CreateUsrFolderDlg(nullptr);
  NavigationWindows* navigation = navigation_windows_.get();
  links.show_folder_chooser = [navigation] { navigation->ShowFolderChooser(); };
  links.hide_folder_chooser = [navigation] { navigation->HideFolderChooser(); };
  links.add_to_history = [navigation](const std::string& folder) { navigation->AddToHistory(folder); };
  viewer_windows_->CreateZoomBar(nullptr);
  viewer_windows_->CreateRegionDlg(nullptr);
  viewer_windows_->CreateAutoLoadDlg(nullptr);
  links.show_image_info = [this] { ShowImageInfoDialog(); };
  settings_host_ = std::make_unique<ViewSettingsHost>(*this, *GetDocument());
  setting_dlg_ = std::make_unique<CSettingDlg>(*settings_host_);
  if (setting_dlg_->CreateHidden(nullptr)) {
    g_setting_dlg = setting_dlg_.get();
    g_setting_shown = 0;
  }
  help_dlg_ = std::make_unique<CHelpDlg>(static_cast<HelpHost&>(*this));
  if (help_dlg_->CreateHidden(nullptr)) {
    g_help_dlg = help_dlg_.get();
    g_help_shown = 0;
  }
  RememberWindowPositions();
}

void CMivuView::RememberWindowPositions() {
  // In the order they are restored.
  window_positions_ = std::make_unique<WindowPositions>(std::vector<PositionedWindow>{
      {"DlgImage", "300 120", [] { return static_cast<win::CWnd*>(g_image_wnd); },
       []() -> int* { return g_image_wnd != nullptr ? &g_image_wnd->position_savable : nullptr; }},
      {"DlgRegion", "300 300", [] { return static_cast<win::CWnd*>(g_region_dlg); }, nullptr},
      {"DlgAutoLoad", "100 110", [] { return static_cast<win::CWnd*>(g_auto_load_dlg); }, nullptr},
      {"DlgUsrFolder", "400  30", [] { return static_cast<win::CWnd*>(g_usr_folder_dlg); }, nullptr},
      {"DlgSelFolder", "450  30", [] { return static_cast<win::CWnd*>(g_sel_folder_dlg); }, nullptr},
      {"DlgSetting", "369 160", [] { return static_cast<win::CWnd*>(g_setting_dlg); }, nullptr},
      {"DlgHelp", " 35 105", [] { return static_cast<win::CWnd*>(g_help_dlg); }, nullptr},
  });
  links.position_tick = [this] { window_positions_->Tick(screen_rect); };
}

void CMivuView::WithdrawHelpDlg() {
  if (g_help_dlg == help_dlg_.get()) {
    g_help_dlg = nullptr;
    g_help_shown = 0;
  }
  help_dlg_.reset();
}

void CMivuView::WithdrawSettingDlg() {
  if (g_setting_dlg == setting_dlg_.get()) {
    g_setting_dlg = nullptr;
    g_setting_shown = 0;
  }
  setting_dlg_.reset();
}

CImageWnd* CMivuView::image_window() const { return g_image_wnd; }

int CMivuView::ChooserListHasFocus() {
  return navigation_windows_ != nullptr ? navigation_windows_->ChooserListHasFocus() : 0;
}

// NavigationHost
void CMivuView::OpenFolder(const std::string& path) { GetDocument()->OpenFolder(path); }

std::string CMivuView::ScrapbookFolder() { return GetDocument()->scrapbook_folder; }

void CMivuView::ExitProgram() {
  // The thumbnails in progress are finished before the run counts as ended in order.
  CancelThumbnailCreation();
  if (g_main_frame != nullptr) g_main_frame->SavePlacement(overlap_mode, saved_frame_rect);
  SaveViewSettings();
  if (g_main_frame != nullptr) g_main_frame->ShowWindow(win::SW_HIDE);
  win::PostQuitMessage(0);
}

void CMivuView::OnDestroy() {
  CScrollView::OnDestroy();
  if (app == nullptr) return;  // never set up: nothing to save
  if (g_main_frame != nullptr) g_main_frame->SavePlacement(overlap_mode, saved_frame_rect);
  // The main frame is destroying its windows, the picture windows among them, one
  // after the other: deleting those here would pull them from under its loop. The
  // view's destructor deletes what is left of them.
  WriteViewSettings();
}

// FolderLoadListener
void CMivuView::AddToHistory(const std::string& folder) {
  if (links.add_to_history) links.add_to_history(folder);
}

std::string CMivuView::TakeNameToSelect() {
  std::string name;
  name.swap(name_to_select);
  return name;
}

void CMivuView::SetCurrentEntry(int index) { current_entry = index; }

void CMivuView::SelectEntryWithoutRedraw(int index) { SelectEntry(index, 0); }

void CMivuView::ShowArrowCursor() { win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW)); }

void CMivuView::SetAutoPlayRange(int first, int last) {
  if (g_auto_load_dlg != nullptr) g_auto_load_dlg->SetPositionRange(last - first + 1);
}

void CMivuView::RepaintAll() {
  repaint_all = 1;
  if (IsWindow()) Invalidate(win::TRUE);
}

// ThumbMakerHost
bool CMivuView::UseLocalFolder() { return g_setting_dlg != nullptr && g_setting_dlg->use_local_folder != 0; }

std::string CMivuView::MainStore() { return GetDocument()->thumbnail_folder; }

int* CMivuView::LocalStoreFlag() { return &table().local_store; }
