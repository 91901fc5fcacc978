#include "viewer/image_wnd.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "dialogs/hidden_modeless.h"
#include "dialogs/setting_dlg.h"
#include "res/control_ids.h"
#include "thumbs/dib_draw.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/wait_cursor.h"
#include "view/thumb_rotate.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_layout.h"
#include "viewer/region_dlg.h"
#include "viewer/viewer_keys.h"
#include "viewer/zoom_bar.h"

namespace {

constexpr win::UINT kNoMoveSizeActivate = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;

std::string EntryPath(const FolderTable& table, int index) {
  return table.open_folder + "\\" + EntryFileName(table.entries[static_cast<std::size_t>(index)]);
}

bool ValidIndex(const FolderTable& table, int index) { return index >= 0 && index < table.count; }

int DisplayMode() { return g_setting_dlg != nullptr ? g_setting_dlg->display_mode : 0; }

// The window's words for a picture it cannot show whole. A file that cannot be
// opened at all still gets the message box: the drive may have gone.
constexpr char kCannotShow[] = "この画像を表示できません";
constexpr char kKnownBroken[] = "（サムネイル作成時に読み込めなかった画像です）";
constexpr char kCutShort[] = "この画像は途中までしかありません（ファイルが途中で切れています）";
constexpr win::COLORREF kNoticeText = win::RGB(255, 255, 255);
constexpr win::COLORREF kNoticeBack = win::RGB(96, 0, 0);
int SendComment() { return g_setting_dlg != nullptr ? g_setting_dlg->send_comment : 0; }

}  // namespace

CImageWnd::CImageWnd(ViewerHost& host) : host_(host) {}

CImageWnd::~CImageWnd() = default;

win::BOOL CImageWnd::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_IMAGE_WND, parent, &wndTop);
}

void CImageWnd::ReleasePicture() {
  if (whole_decode_) whole_decode_->Drop();
  picture.reset();
  notice.clear();
  picture_width = 0;
  picture_height = 0;
  buffer_width = 0;
  buffer_height = 0;
}

void CImageWnd::HoldPicture(std::unique_ptr<unsigned char[]> pixels, win::SIZE buffer) {
  picture = std::move(pixels);
  buffer_width = buffer.cx;
  buffer_height = buffer.cy;
  InitBitmapInfoHeader(&header, buffer_width, buffer_height, 32);
}

void CImageWnd::ShowAfterLoad() {
  SetWindowPos(nullptr, 0, 0, 0, 0, kNoMoveSizeActivate | win::SWP_NOZORDER | win::SWP_SHOWWINDOW);
  RememberIfOnScreen();
  scroll_mode = 0;
  g_image_shown = 1;
  PlaceZoomBar();
}

int CImageWnd::ZoomForPicture(win::SIZE shown) {
  if (shown.cx <= 0 || shown.cy <= 0) return 100;
  if (host_.OverlapMode() == 0) {
    // Tile mode stretches the longer side over the square client area.
    win::CRect client;
    GetClientRect(&client);
    const long long side = std::max(client.Width(), client.Height());
    return static_cast<int>((side * 100 + std::max(shown.cx, shown.cy) - 1) / std::max(shown.cx, shown.cy));
  }
  if (zoom_fits == 0) return zoom_percent;
  win::CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  return ::FitZoomPercent(shown, {window.Width() - client.Width(), window.Height() - client.Height()},
                          host_.ScreenRect());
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
  bool shown = false;
  bool was_visible = IsWindowVisible() != 0;
  std::unique_ptr<unsigned char[]> pixels;
  JpegLoadReport report;
  notice.clear();
  int shown_mode = mode;
  if (mode < 0) {
    pixels = LoadJpegImage(path.c_str(), &full, &size, mode);
    notice = std::string(kCannotShow) + kKnownBroken;
  } else {
    ShowWaitCursor();
    // Once the header gives the size: a large picture goes whole to the decoding
    // thread, and the window is shown while the reduced decode runs here.
    const JpegScaleChoice choose = [&](win::SIZE header_size) -> unsigned {
      const win::SIZE turned = OrientedSize(header_size, mode);
      const unsigned denominator = PreviewDenominator(turned, ZoomForPicture(turned));
      if (denominator > 1) {
        if (!whole_decode_) whole_decode_ = std::make_unique<WholePictureDecode>(win::WakeMessageLoop);
        whole_decode_->Start(path, mode);
        whole_mode_ = mode;
        picture_width = turned.cx;
        picture_height = turned.cy;
        ShowAfterLoad();
        shown = true;
      }
      return denominator;
    };
    pixels = LoadJpegImageAtScale(path.c_str(), &full, &size, mode, &choose, PicturePages::kSmall, &report);
    if (!pixels && report.opened) {
      // Shown as a picture known not to decode is, with the library's reason.
      shown_mode = -1;
      pixels = LoadJpegImage(path.c_str(), &full, &size, shown_mode);
      notice = std::string(kCannotShow) + "\n" + report.error;
    } else if (report.cut_short) {
      notice = kCutShort;
    }
  }
  if (!pixels) {
    ReleasePicture();
    // Not shown by a load that failed.
    if (shown && !was_visible) ShowWindow(win::SW_HIDE);
    MessageBoxF("画像を読込めません  ドライブを確認して下さい");
    return;
  }
  const win::SIZE turned = OrientedSize(full, shown_mode);
  picture_width = turned.cx;
  picture_height = turned.cy;
  HoldPicture(std::move(pixels), OrientedSize(size, shown_mode));
  if (!shown) ShowAfterLoad();
  Invalidate(win::TRUE);
  if (SendComment() != 0 && entry.info_trailer != nullptr) {
    host_.PendingClipboardText() = TrailerComment(entry.info_trailer);
  }
}

bool CImageWnd::WholePictureReady() const { return whole_decode_ && whole_decode_->Ready(); }

void CImageWnd::TakeWholePicture() {
  if (!whole_decode_ || !picture) return;
  std::optional<WholePictureDecode::Picture> whole = whole_decode_->Take();
  // Without the memory for the whole picture the reduced one stays: it is the same picture.
  if (!whole || !whole->pixels) return;
  const win::SIZE turned = OrientedSize(whole->size, whole_mode_);
  if (turned.cx != picture_width || turned.cy != picture_height) {
    // The file changed between the two decodes: lay the new picture out afresh.
    picture_width = turned.cx;
    picture_height = turned.cy;
    laid_out_index = -1;
  }
  HoldPicture(std::move(whole->pixels), turned);
  // Drawn over the reduced picture, without erasing first: no flash between the two.
  Invalidate(win::FALSE);
}

win::RECT CImageWnd::BufferPart(const win::RECT& part) const {
  if (picture_width <= 0 || picture_height <= 0 || buffer_width == picture_width) return part;
  auto scale = [](long long v, int to, int from) { return static_cast<win::LONG>(v * to / from); };
  return {scale(part.left, buffer_width, picture_width), scale(part.top, buffer_height, picture_height),
          scale(part.right, buffer_width, picture_width), scale(part.bottom, buffer_height, picture_height)};
}

// Hiding the window also hides the zoom bar, through OnShowWindow. Clearing closed_by_user keeps a
// right click on the next picture from bringing back a display range window closed on this one.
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
  // A position partly off the screen leaves the last good one in place.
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
  {
    win::CPaintDC validate(this);
    if (g_image_shown == 0 || !picture) return;
    if (g_region_dlg != nullptr && g_region_dlg->dragging != 0) return;
    SetCaptionToCurrentEntry();
    InitBitmapInfoHeader(&header, buffer_width, buffer_height, 32);
    if (host_.OverlapMode() != 0) {
      PaintOverlap();
    } else {
      PaintTile();
    }
  }
  // Over the whole picture just drawn, once the paint (which clips to the area
  // it was asked for, before the window took the picture's size) has ended. In
  // scroll mode the display range window draws the picture and the notice.
  if (host_.OverlapMode() == 0 || scroll_mode == 0) {
    win::CClientDC dc(this);
    DrawNotice(dc);
  }
}

win::SIZE CImageWnd::FrameSize() const {
  win::CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  return {std::max(0, window.Width() - client.Width()), std::max(0, window.Height() - client.Height())};
}

int CImageWnd::FitZoomPercent() {
  if (!picture) return 100;
  return ::FitZoomPercent({picture_width, picture_height}, FrameSize(), host_.ScreenRect());
}

void CImageWnd::PaintOverlap() {
  win::CRect window;
  GetWindowRect(&window);
  const win::SIZE frame = FrameSize();
  laid_out_frame_ = frame;
  // The fit step follows each picture: its percentage, and so its place among
  // the zoom bar's steps, is what this picture comes to.
  const int fit = ::FitZoomPercent({picture_width, picture_height}, frame, host_.ScreenRect());
  if (zoom_fits != 0) zoom_percent = fit;
  if (g_zoom_bar != nullptr) g_zoom_bar->FollowFitPercent(fit);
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

void CImageWnd::DrawNotice(win::CDC& dc) {
  if (notice.empty()) return;
  win::RECT band;
  GetClientRect(&band);
  dc.SelectStockObject(win::DEFAULT_GUI_FONT);
  dc.SetTextColor(kNoticeText);
  dc.SetBkColor(kNoticeBack);
  dc.SetBkMode(win::OPAQUE);
  dc.DrawText(notice, &band, win::DT_LEFT | win::DT_TOP | win::DT_WORDBREAK | win::DT_NOPREFIX);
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
  if (!IsWindowVisible()) return;
  PlaceZoomBar();
  // A window manager that tells the frame after the layout changes the room the
  // picture has: lay out again around it.
  const win::SIZE frame = FrameSize();
  if (host_.OverlapMode() != 0 && (frame.cx != laid_out_frame_.cx || frame.cy != laid_out_frame_.cy))
    Invalidate(win::FALSE);
}

void CImageWnd::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  // Set before PlaceZoomBar, which does nothing while this flag is 0.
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
  drag_origin_known_ = false;
  press_point_ = point;
  SetCapture();
}

void CImageWnd::OnMouseMove(win::UINT flags, win::CPoint point) {
  if (!pressed_ || (flags & win::MK_LBUTTON) == 0) return;
  const int dx = point.x - press_point_.x, dy = point.y - press_point_.y;
  if (!dragged_ && std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold) return;
  dragged_ = true;  // no click, whether the picture can move or not
  if (scroll_mode == 0 || g_region_dlg == nullptr || g_region_shown == 0) return;
  // The picture follows the mouse pixel for pixel from where the drag found it.
  if (!drag_origin_known_) {
    drag_origin_ = g_region_dlg->VisibleOrigin();
    drag_origin_known_ = true;
  }
  g_region_dlg->ShowPictureFrom({drag_origin_.x - dx, drag_origin_.y - dy});
}

void CImageWnd::OnLButtonUp(win::UINT, win::CPoint) {
  // Ignores a release whose press did not start in this window.
  if (!pressed_) return;
  pressed_ = false;
  win::ReleaseCapture();
  if (!dragged_) Click();
}

win::BOOL CImageWnd::OnMouseWheel(win::UINT, short delta, win::CPoint) {
  // As Insert and Delete: a step per notch of 120. A fine wheel or a touchpad
  // sends parts of a notch, which add up; a turn back starts afresh.
  constexpr int kNotch = 120;
  if ((wheel_delta_ > 0 && delta < 0) || (wheel_delta_ < 0 && delta > 0)) wheel_delta_ = 0;
  wheel_delta_ += delta;
  for (; wheel_delta_ >= kNotch; wheel_delta_ -= kNotch)
    if (g_zoom_bar != nullptr) g_zoom_bar->ZoomIn();
  for (; wheel_delta_ <= -kNotch; wheel_delta_ += kNotch)
    if (g_zoom_bar != nullptr) g_zoom_bar->ZoomOut();
  return win::TRUE;
}

// During auto play a click only stops the playing and leaves the picture up; the next one closes
// it.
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
  // Bringing back a closed display range window comes first. Showing it clears closed_by_user, so
  // the next right click reaches the auto load window.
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
  pressed_keys_.Down(key);
  if (ForwardKeyDownToView(host_, key)) CDialog::OnKeyDown(key, repeat_count, flags);
}

void CImageWnd::OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (ForwardKeyUpToView(host_, key, pressed_keys_.TakeUp(key))) CDialog::OnKeyUp(key, repeat_count, flags);
}
