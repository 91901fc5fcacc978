// The 100 ms timer that serves one request per tick in a fixed order (and, as
// soon as the program is idle, in passes between the ticks), and the status
// line of the mouse.
#include <string>

#include "app/main_frame.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "platform/gui/clipboard.h"
#include "view/mivu_view.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"

namespace {
// How long a fatal message stays on the screen before the program ends.
constexpr int kFatalMessageMs = 2000;
}  // namespace

void CMivuView::OnTimer(win::UINT_PTR id) {
  ServePass(Pass::kTick);
  CScrollView::OnTimer(id);
}

void CMivuView::OnTimerHurried(win::UINT_PTR) { ServePass(Pass::kHurried); }

void CMivuView::OnIdle() {
  if (passes_running_ == 0 && timer_id != 0 && RequestWaiting()) HurryTimer(timer_id);
}

bool CMivuView::RequestWaiting() const {
  if (focus_back || toolbar_request > 0 || !pending_fatal_message.empty() || !folder_to_open.empty() ||
      !pending_clipboard_text.empty() || display_range_countdown > 0 || draw_visible_part || repaint_all)
    return true;
  if (table().count > 0 && GetScrollPosition().y != last_full_paint_y_) return true;
  // Auto-play's own loads keep the pace of its steps, one tick after each.
  if (full_image_request && !auto_play_running) return true;
  if (thumbnails_active_ &&
      (!arrived_thumbnails_.empty() || (thumb_workers_ && thumb_workers_->HasFinished())))
    return true;
  return image_window() != nullptr && image_window()->WholePictureReady();
}

void CMivuView::ServePass(Pass pass) {
  ++passes_running_;
  if (focus_back) {
    // A tick spent on the focus does nothing else, not even the position tick.
    SetFocus();
    focus_back = 0;
  } else {
    if (pass == Pass::kTick && tick_count_ % kPositionTickPeriod == kPositionTickPhase && links.position_tick)
      links.position_tick();
    // The toolbar already loaded changes nothing on the screen: the tick goes on
    // to the next request, so that a folder opened from another one is painted
    // a tick sooner.
    if (toolbar_request > 0 && g_main_frame != nullptr && toolbar_request == g_main_frame->current_toolbar())
      toolbar_request = 0;
    if (toolbar_request > 0) {
      if (g_main_frame != nullptr) g_main_frame->ShowToolbar(toolbar_request);
      toolbar_request = 0;
    } else if (!pending_fatal_message.empty()) {
      KillTimer(timer_id);
      ShowMessageLine(pending_fatal_message, kFatalMessageMs);
      ExitProgram();
    } else if (!folder_to_open.empty()) {
      const std::string folder = folder_to_open;
      folder_to_open.clear();
      GetDocument()->OpenFolder(folder);
    } else if (!pending_clipboard_text.empty()) {
      // The terminating zero goes along, as CF_TEXT wants it.
      CopyToClipboard(this, win::CF_TEXT, pending_clipboard_text.c_str(),
                      static_cast<int>(pending_clipboard_text.size()) + 1);
      pending_clipboard_text.clear();
    } else if (display_range_countdown > 0) {
      if (g_region_dlg != nullptr) {
        if (display_range_countdown == 3) g_region_dlg->ShowWindow(win::SW_SHOWNA);
        if (display_range_countdown == 2) g_region_dlg->DrawThumbnail();
        if (display_range_countdown == 1) g_region_dlg->DrawFrame();
      }
      --display_range_countdown;
    } else if (draw_visible_part) {
      draw_visible_part = 0;
      if (g_region_dlg != nullptr) g_region_dlg->DrawVisiblePart();
      display_range_countdown = 1;
    } else {
      ServeIdleWork();
    }
  }
  if (pass == Pass::kTick) ++tick_count_;
  --passes_running_;
}

void CMivuView::ServeIdleWork() {
  FollowFolderChanges();
  const FolderTable& t = table();
  if (t.count == 0) {
    full_image_request = 0;
    repaint_all = 0;
    auto_play_running = 0;
    opening = 0;  // no grid to wait for: keys are taken again
    enter_while_opening_ = false;
  } else {
    scroll_position = GetScrollPosition();
    if (scroll_position.y != last_full_paint_y_) repaint_all = 1;
  }
  if (repaint_all) {
    // While the grid is dragged every tick repaints: the thumbnails finished
    // meanwhile are shown by the paint.
    if (thumbnails_active_) CollectThumbnails(false);
    PaintGrid(1);
    last_full_paint_y_ = scroll_position.y;
    opening = 0;
    ServeEnterWhileOpening();
    return;
  }
  if (thumbnails_active_) CollectThumbnails(true);
  if (full_image_request) {
    if (image_window() != nullptr)
      image_window()->LoadImage(current_entry);  // clears the request
    else
      full_image_request = 0;  // no image window to load into
  } else if (image_window() != nullptr && image_window()->WholePictureReady()) {
    image_window()->TakeWholePicture();
  } else if (auto_play_running) {
    if (g_auto_load_dlg == nullptr) {
      StopAutoPlay();
      return;
    }
    const AutoPlayStep step = g_auto_load_dlg->DecideStep(tick_count_, last_auto_play_tick_);
    if (step.kind == AutoPlayStep::Kind::Stop) {
      StopAutoPlay();
    } else if (step.kind == AutoPlayStep::Kind::Step) {
      SelectEntry(step.next, 1);
      full_image_request = 1;
      last_auto_play_tick_ = tick_count_;
    }
  } else {
    last_auto_play_tick_ = tick_count_;
  }
}

void CMivuView::ServeEnterWhileOpening() {
  if (!enter_while_opening_) return;
  enter_while_opening_ = false;
  // Posted, so that the dialog runs from the key as always, not inside this tick.
  PostMessage(win::WM_KEYDOWN, win::VK_RETURN, 0);
}

void CMivuView::OnMouseMove(win::UINT flags, win::CPoint point) {
  std::string text;
  const FolderTable& t = table();
  if (layout_.cell > 0 && t.count > 0) {
    const int index = HitTest(point);
    if (index != -1)
      text = FormatText(" %4d/%4d  ...  %s", index + 1, t.count,
                        EntryFileName(t.entries[static_cast<std::size_t>(index)]).c_str());
    else
      text = CurrentEntryStatus();
  }
  SetStatusText("%s", text.c_str());
  CScrollView::OnMouseMove(flags, point);
}

void CMivuView::StopAutoPlay() {
  auto_play_running = 0;
  if (g_auto_load_dlg != nullptr) g_auto_load_dlg->Stop(AutoPlayStop::KeepDialog);
}

void CMivuView::ShowImageInfo() {
  if (links.show_image_info) links.show_image_info();
}
