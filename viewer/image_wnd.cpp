#include "viewer/image_wnd.h"

#include <cstdlib>
#include <string>

#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "dialogs/hidden_modeless.h"
#include "dialogs/setting_dlg.h"
#include "res/control_ids.h"
#include "thumbs/dib_draw.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/thumbnail_file.h"
#include "view/thumb_rotate.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_layout.h"
#include "viewer/region_dlg.h"
#include "viewer/viewer_keys.h"
#include "viewer/zoom_bar.h"

namespace {

constexpr win::UINT kNoMoveSizeActivate = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;

std::string EntryPath(const FolderTable& table, int index) {
  return table.open_folder + "\\" + table.entries[static_cast<std::size_t>(index)].name + ".jpg";
}

bool ValidIndex(const FolderTable& table, int index) { return index >= 0 && index < table.count; }

int DisplayMode() { return g_setting_dlg != nullptr ? g_setting_dlg->display_mode : 0; }
int SendComment() { return g_setting_dlg != nullptr ? g_setting_dlg->send_comment : 0; }

}  // namespace

CImageWnd::CImageWnd(ViewerHost& host) : host_(host) {}

CImageWnd::~CImageWnd() = default;

win::BOOL CImageWnd::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_IMAGE_WND, parent, &wndTop);
}

void CImageWnd::ReleasePicture() {
  picture.reset();
  picture_width = 0;
  picture_height = 0;
}

void CImageWnd::LoadImage(int index) {
  host_.FullImageRequest() = 0;
  laid_out_index = -1;
  const FolderTable& table = host_.Folder();
  if (!ValidIndex(table, index)) return;
  const ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  const std::string path = EntryPath(table, index);
  ReleasePicture();
  // The orientation lives in the thumbnail's trailer; an entry whose thumbnail
  // is not loaded yet is shown as it is stored.
  const int code = entry.info_trailer != nullptr ? TrailerOrientation(entry.info_trailer) : 0;
  const int mode = OrientationModeFromCode(code);
  win::SIZE full{0, 0};
  win::SIZE size{0, 0};
  picture = LoadJpegImage(path.c_str(), &full, &size, mode);
  if (!picture) {
    MessageBoxF("画像を読込めません  ドライブを確認して下さい");
    return;
  }
  const win::SIZE shown = OrientedSize(size, mode);
  picture_width = shown.cx;
  picture_height = shown.cy;

  SetWindowPos(nullptr, 0, 0, 0, 0, kNoMoveSizeActivate | win::SWP_NOZORDER | win::SWP_SHOWWINDOW);
  RememberIfOnScreen();
  scroll_mode = 0;
  g_image_shown = 1;
  PlaceZoomBar();
  Invalidate(win::TRUE);
  if (SendComment() != 0 && entry.info_trailer != nullptr) {
    host_.PendingClipboardText() = TrailerComment(entry.info_trailer);
  }
}

void CImageWnd::CloseImage() {
  ShowWindow(win::SW_HIDE);
  g_image_shown = 0;
  host_.AutoPlayRunning() = 0;
  ReleasePicture();
  if (g_region_dlg != nullptr) {
    g_region_dlg->ShowWindow(win::SW_HIDE);
    g_region_dlg->closed_by_user = 0;
  }
}

void CImageWnd::RememberIfOnScreen() {
  win::RECT window;
  GetWindowRect(&window);
  if (CornersOnScreen(window, host_.ScreenRect())) remembered_rect = window;
}

void CImageWnd::PlaceZoomBar() {
  if (g_image_shown == 0 || host_.OverlapMode() == 0 || g_zoom_bar == nullptr || !g_zoom_bar->IsWindow())
    return;
  win::CRect window, client, bar;
  GetWindowRect(&window);
  GetClientRect(&client);
  g_zoom_bar->GetClientRect(&bar);
  const win::POINT at = ZoomBarPosition(window, client.Height(), {bar.Width(), bar.Height()});
  g_zoom_bar->SetWindowPos(nullptr, at.x, at.y, 0, 0,
                           win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  g_zoom_bar_shown = 1;
}

void CImageWnd::SetCaptionToCurrentEntry() {
  const FolderTable& table = host_.Folder();
  const int current = host_.CurrentEntry();
  if (ValidIndex(table, current)) SetWindowText(EntryPath(table, current).c_str());
}

void CImageWnd::OnPaint() {
  win::CPaintDC validate(this);
  if (g_image_shown == 0 || !picture) return;
  if (g_region_dlg != nullptr && g_region_dlg->dragging != 0) return;
  SetCaptionToCurrentEntry();
  InitBitmapInfoHeader(&header, picture_width, picture_height, 32);
  if (host_.OverlapMode() != 0) {
    PaintOverlap();
  } else {
    PaintTile();
  }
}

int CImageWnd::FitZoomPercent() {
  if (!picture) return 100;
  win::CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const win::SIZE frame{window.Width() - client.Width(), window.Height() - client.Height()};
  return ::FitZoomPercent({picture_width, picture_height}, frame, host_.ScreenRect());
}

void CImageWnd::PaintOverlap() {
  win::CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const win::SIZE frame{window.Width() - client.Width(), window.Height() - client.Height()};
  if (zoom_fits != 0) {
    // The fit step follows each picture; its button shows what it came to.
    zoom_percent = ::FitZoomPercent({picture_width, picture_height}, frame, host_.ScreenRect());
    if (g_zoom_bar != nullptr) g_zoom_bar->ShowFitPercent(zoom_percent);
  }
  const OverlapLayout layout = ComputeOverlapLayout(zoom_percent, {picture_width, picture_height}, frame,
                                                    remembered_rect, host_.ScreenRect());
  position_savable = layout.position_savable;
  scroll_mode = layout.scroll_mode;

  win::UINT flags = win::SWP_NOACTIVATE;
  const win::CRect target(layout.target);
  if (target == window) flags |= win::SWP_NOMOVE | win::SWP_NOSIZE;
  if (host_.ChooserListHasFocus() != 0) flags |= win::SWP_NOZORDER;
  SetWindowPos(&wndTop, target.left, target.top, target.Width(), target.Height(), flags);

  const win::SIZE drawn = DrawnPictureSize(zoom_percent, {picture_width, picture_height}, DisplayMode());
  const int current = host_.CurrentEntry();
  if (scroll_mode != 0) {
    if (g_region_dlg != nullptr && current != laid_out_index) {
      g_region_dlg->closed_by_user = 0;
      g_region_dlg->Layout(drawn.cx, drawn.cy);
      g_region_dlg->ShowWindow(win::SW_SHOW);
    }
    // The visible part is drawn by the display range window at the next tick.
    host_.DrawVisiblePart() = 1;
  } else {
    if (g_region_dlg != nullptr) g_region_dlg->ShowWindow(win::SW_HIDE);
    const win::RECT whole{0, 0, drawn.cx, drawn.cy};
    DrawDibToWindow(this, &whole, &header, picture.get());
  }
  laid_out_index = current;
  PlaceZoomBar();
}

void CImageWnd::PaintTile() {
  position_savable = 0;
  win::CRect client;
  GetClientRect(&client);
  const win::RECT fit = TileFitRect({picture_width, picture_height}, {client.Width(), client.Height()});
  DrawDibToWindow(this, &fit, &header, picture.get());
}

void CImageWnd::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  RememberIfOnScreen();
  PlaceZoomBar();
  // Only a move of the shown window: the hidden one placed at start must not
  // take the focus from the window the user is in.
  if (!IsWindowVisible()) return;
  if (win::CWnd* view = host_.ViewWindow()) view->SetFocus();
}

void CImageWnd::OnSize(win::UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (IsWindowVisible()) PlaceZoomBar();
}

void CImageWnd::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  g_image_shown = show ? 1 : 0;
  if (show) {
    RememberIfOnScreen();
    scroll_mode = 0;
    PlaceZoomBar();
  } else if (g_zoom_bar != nullptr && g_zoom_bar->IsWindow()) {
    g_zoom_bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                             kNoMoveSizeActivate | win::SWP_NOZORDER | win::SWP_HIDEWINDOW);
    g_zoom_bar_shown = 0;
  }
}

// A press that moves less than this is a click.
constexpr int kDragThreshold = 4;

void CImageWnd::OnLButtonDown(win::UINT, win::CPoint point) {
  pressed_ = true;
  dragged_ = false;
  press_point_ = point;
  panned_ = {0, 0};
  SetCapture();
}

void CImageWnd::OnMouseMove(win::UINT flags, win::CPoint point) {
  if (!pressed_ || (flags & win::MK_LBUTTON) == 0) return;
  const int dx = point.x - press_point_.x, dy = point.y - press_point_.y;
  if (!dragged_ && std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) return;
  dragged_ = true;
  if (scroll_mode == 0 || g_region_dlg == nullptr || g_region_shown == 0) return;
  // The picture follows the mouse: the display range frame moves the other way,
  // scaled from the zoomed picture to the overview.
  win::CRect overview;
  g_region_dlg->GetClientRect(&overview);
  const win::SIZE drawn = DrawnPictureSize(zoom_percent, {picture_width, picture_height}, 0);
  if (drawn.cx <= 0 || drawn.cy <= 0) return;
  const win::POINT target{-dx * overview.Width() / drawn.cx, -dy * overview.Height() / drawn.cy};
  if (target.x != panned_.x || target.y != panned_.y) {
    g_region_dlg->Pan(target.x - panned_.x, target.y - panned_.y);
    panned_ = target;
  }
}

void CImageWnd::OnLButtonUp(win::UINT, win::CPoint) {
  if (!pressed_) return;
  pressed_ = false;
  win::ReleaseCapture();
  if (!dragged_) Click();
}

win::BOOL CImageWnd::OnMouseWheel(win::UINT, short delta, win::CPoint) {
  // As Insert and Delete: a step per notch.
  if (g_zoom_bar != nullptr && delta > 0) g_zoom_bar->ZoomIn();
  if (g_zoom_bar != nullptr && delta < 0) g_zoom_bar->ZoomOut();
  return win::TRUE;
}

void CImageWnd::Click() {
  if (host_.AutoPlayRunning() != 0) {
    if (g_auto_load_dlg != nullptr) {
      g_auto_load_dlg->Stop(AutoPlayStop::KeepDialog);
    } else {
      host_.AutoPlayRunning() = 0;
    }
  } else {
    CloseImage();
  }
  if (win::CWnd* view = host_.ViewWindow()) view->SetFocus();
}

void CImageWnd::OnRButtonDown(win::UINT, win::CPoint) {
  if (g_region_dlg != nullptr && g_region_dlg->closed_by_user != 0) {
    g_region_dlg->ShowWindow(win::SW_SHOW);
    return;
  }
  if (g_auto_load_dlg == nullptr) return;
  if (g_auto_load_shown != 0) {
    g_auto_load_dlg->ShowWindow(win::SW_HIDE);
    g_auto_load_shown = 0;
    host_.FocusBack() = 1;
  } else {
    g_auto_load_dlg->ShowWindow(win::SW_SHOW);
    g_auto_load_shown = 1;
  }
}

void CImageWnd::OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (ForwardKeyDownToView(host_, key)) CDialog::OnKeyDown(key, repeat_count, flags);
}

void CImageWnd::OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (ForwardKeyUpToView(host_, key)) CDialog::OnKeyUp(key, repeat_count, flags);
}
