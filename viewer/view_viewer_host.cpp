/*
 * Joins the view and the picture windows in both directions. ViewViewerHost forwards the windows'
 * calls to the view, and its reference getters expose the view's own fields, so a window's write
 * lands directly in the view. LinkViewerWindows fills the view's links with lambdas that hold raw
 * window pointers; it has to run after the windows are created, and those links must not be called
 * once ViewerWindows has destroyed them.
 */
#include "viewer/view_viewer_host.h"

#include "app/mivu_doc.h"
#include "view/mivu_view.h"
#include "view/view_links.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/viewer_windows.h"
#include "viewer/zoom_bar.h"

win::CWnd* ViewViewerHost::ViewWindow() { return &view_; }
const FolderTable& ViewViewerHost::Folder() { return view_.GetDocument()->table(); }
int ViewViewerHost::CurrentEntry() { return view_.current_entry; }
void ViewViewerHost::SelectEntry(int index) { view_.SelectEntry(index, 1); }
int ViewViewerHost::OverlapMode() { return view_.overlap_mode; }
win::RECT ViewViewerHost::ScreenRect() { return view_.screen_rect; }
int& ViewViewerHost::FullImageRequest() { return view_.full_image_request; }
int& ViewViewerHost::AutoPlayRunning() { return view_.auto_play_running; }
int& ViewViewerHost::DrawVisiblePart() { return view_.draw_visible_part; }
int& ViewViewerHost::DisplayRangeCountdown() { return view_.display_range_countdown; }
int& ViewViewerHost::FocusBack() { return view_.focus_back; }
std::string& ViewViewerHost::PendingClipboardText() { return view_.pending_clipboard_text; }
// The host interface carries only the key, so a repeat count of 1 and flags of 0 are filled in.
void ViewViewerHost::ViewKeyDown(win::UINT key) { view_.OnKeyDown(key, 1, 0); }
void ViewViewerHost::ViewKeyUp(win::UINT key) { view_.OnKeyUp(key, 1, 0); }

int ViewViewerHost::ChooserListHasFocus() {
  // The folder chooser keeps this flag once it exists; until then no list can have the focus.
  return 0;
}

void LinkViewerWindows(ViewLinks& links, ViewerWindows& windows) {
  CImageWnd* image = windows.image_wnd();
  CZoomBar* zoom_bar = windows.zoom_bar();
  CRegionDlg* region = windows.region_dlg();
  CAutoLoadDlg* auto_load = windows.auto_load_dlg();
  // A getter gives null until its create method has built the object; the links for that window
  // then keep their previous value.
  if (image != nullptr) {
    links.load_full_image = [image](int index) { image->LoadImage(index); };
    links.close_image_window = [image] { image->CloseImage(); };
    links.raise_image_window = [image] {
      // The flags make the zero position and size ignored and leave activation alone, so only the
      // Z-order changes.
      image->SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    };
  }
  if (zoom_bar != nullptr) {
    links.zoom = [zoom_bar](ZoomStep step) {
      switch (step) {
        case ZoomStep::kIn: zoom_bar->ZoomIn(); break;
        case ZoomStep::kOut: zoom_bar->ZoomOut(); break;
        case ZoomStep::kReset: zoom_bar->Reset(); break;
      }
    };
  }
  if (region != nullptr) links.pan_display_range = [region](int dx, int dy) { region->Pan(dx, dy); };
  if (auto_load != nullptr) {
    // Reads the dialog's fields at each call, so later changes there count without linking again.
    links.auto_play_settings = [auto_load] {
      AutoPlaySettings settings;
      settings.repeat = auto_load->repeat != 0;
      settings.direction = auto_load->direction;
      settings.interval_ticks = static_cast<unsigned>(auto_load->interval);
      return settings;
    };
    links.stop_auto_play = [auto_load] { auto_load->Stop(AutoPlayStop::KeepDialog); };
    // The first index is dropped; last = 9 passes 10.
    links.set_auto_play_range = [auto_load](int, int last) { auto_load->SetPositionRange(last + 1); };
  }
}
