/*
 * Runs the small overview of the picture: it draws the overview with a frame around the visible
 * part and turns drags, pans and clicks into redraws of the image window or zoom steps. Layout has
 * to come first, since it fills the frame, the view rectangle and the overview's offset that
 * drawing and mouse handling rely on. Mouse drags and Pan go through the same BeginDrag, DragTo
 * and EndDrag, and the picture is redrawn when the drag ends, not while it lasts. The visible part
 * follows from the frame, or from an exact origin after ShowPictureFrom until a drag or layout
 * drops it.
 */
#include "viewer/region_dlg.h"

#include <algorithm>

#include "app/program_windows.h"
#include "dialogs/hidden_modeless.h"
#include "res/control_ids.h"
#include "thumbs/dib_draw.h"
#include "viewer/image_wnd.h"
#include "viewer/viewer_keys.h"
#include "viewer/zoom_bar.h"

namespace {

// The display range countdown of the view's timer: 2 draws the thumbnail, 1 the frame.
constexpr int kRedrawThumbnailThenFrame = 2;

}  // namespace

CRegionDlg::CRegionDlg(ViewerHost& host, CImageWnd& image_wnd, CZoomBar& zoom_bar)
    : host_(host), image_wnd_(image_wnd), zoom_bar_(zoom_bar) {}

win::BOOL CRegionDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_REGION, parent, &wndTopMost);
}

void CRegionDlg::Layout(int zoomed_width, int zoomed_height) {
  const win::SIZE overview = RegionClientSize({zoomed_width, zoomed_height});
  // A tall picture's overview is narrower than the caption needs: the window is
  // made wide enough for its caption and the overview stands in its middle.
  const int width = std::max<int>(overview.cx, win::CaptionClientWidth(this));
  win::CRect window, current;
  GetWindowRect(&window);
  GetClientRect(&current);
  // Window size less client size is the caption and borders, so adding it to the wanted client
  // size gives the outer size SetWindowPos takes.
  SetWindowPos(nullptr, 0, 0, width + window.Width() - current.Width(),
               overview.cy + window.Height() - current.Height(),
               win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  image_wnd_.GetClientRect(&view_rect);
  win::CRect laid_out;
  // Read back because the window may not get exactly the size asked for; the frame must be laid
  // out in the client area that really exists.
  GetClientRect(&laid_out);
  const int overview_width = std::min<int>(overview.cx, laid_out.Width());
  overview_left_ = (laid_out.Width() - overview_width) / 2;
  Invalidate(win::TRUE);  // the margins beside the overview
  LayoutRegionFrame(frame, {overview_width, laid_out.Height()},
                    {view_rect.right - view_rect.left, view_rect.bottom - view_rect.top},
                    {image_wnd_.picture_width, image_wnd_.picture_height}, image_wnd_.zoom_percent);
  // MoveFrameTo takes the outline's size and the strips to restore from drawn_rect, so it has to
  // match the new frame even before DrawFrame has run.
  drawn_rect = FrameOuterRect(frame);
  picture_origin_set_ = false;
  thumbnail_index = host_.CurrentEntry();
  DrawThumbnail();
}

// client_part is in overview coordinates, so the caller must first move the device context's
// origin to overview_left_. Source and destination are cut in proportion, which lets MoveFrameTo
// restore single strips without redrawing the whole overview.
void CRegionDlg::DrawOverview(win::CDC* dc, const win::RECT& client_part) {
  const FolderTable& table = host_.Folder();
  if (thumbnail_index >= 0 && thumbnail_index < table.count) {
    const std::vector<unsigned char>& thumbnail =
        table.entries[static_cast<std::size_t>(thumbnail_index)].picture;
    if (DrawBmpImagePart(dc, ThumbSourceRect(client_part, frame.cw, frame.ch), client_part, thumbnail.data(),
                         thumbnail.size())) {
      return;
    }
  }
  // No thumbnail loaded for the entry: the overview comes from the decoded picture.
  if (!image_wnd_.picture || frame.cw <= 0 || frame.ch <= 0) return;
  const int w = image_wnd_.picture_width, h = image_wnd_.picture_height;
  // With an overview 150 wide and a picture 3000 wide, the strip from 45 to 47 reads picture
  // columns 900 to 940. BufferPart then converts these to the buffer, which may hold a reduced
  // decode.
  const win::RECT source{client_part.left * w / frame.cw, client_part.top * h / frame.ch,
                         client_part.right * w / frame.cw, client_part.bottom * h / frame.ch};
  DrawDibPart(dc, image_wnd_.BufferPart(source), client_part, &image_wnd_.header, image_wnd_.picture.get());
}

void CRegionDlg::DrawThumbnail() {
  if (!IsWindow()) return;
  win::CClientDC dc(this);
  dc.SetViewportOrg(overview_left_, 0);
  DrawOverview(&dc, {0, 0, frame.cw, frame.ch});
}

void CRegionDlg::DrawFrame() {
  if (!IsWindow()) return;
  win::CClientDC dc(this);
  dc.SetViewportOrg(overview_left_, 0);
  dc.SelectStockObject(win::NULL_BRUSH);
  dc.SelectStockObject(win::BLACK_PEN);
  // Rectangle leaves out its right and bottom edges: with x = 45 and fw = 59 the black line runs
  // from 46 to 103 and the white one around it from 45 to 104. The null brush keeps the overview
  // visible inside.
  dc.Rectangle(frame.x + 1, frame.y + 1, frame.x + frame.fw, frame.y + frame.fh);
  dc.SelectStockObject(win::WHITE_PEN);
  drawn_rect = FrameOuterRect(frame);
  dc.Rectangle(&drawn_rect);
}

void CRegionDlg::DrawVisiblePart() {
  if (!image_wnd_.picture || !image_wnd_.IsWindow()) return;
  const win::SIZE picture{image_wnd_.picture_width, image_wnd_.picture_height};
  win::CClientDC dc(&image_wnd_);
  // Without an exact origin, the part under the frame is stretched over the whole view. With one,
  // the destination is computed too and may begin slightly outside the view.
  if (!picture_origin_set_) {
    DrawDibPart(&dc, image_wnd_.BufferPart(VisiblePartSource(frame, picture)), view_rect, &image_wnd_.header,
                image_wnd_.picture.get());
    image_wnd_.DrawNotice(dc);
    return;
  }
  const VisiblePartDrawing part =
      VisiblePartAtOrigin(picture_origin_, picture, image_wnd_.zoom_percent,
                          {view_rect.right - view_rect.left, view_rect.bottom - view_rect.top});
  DrawDibPart(&dc, image_wnd_.BufferPart(part.source), part.destination, &image_wnd_.header,
              image_wnd_.picture.get());
  image_wnd_.DrawNotice(dc);
}

win::SIZE CRegionDlg::ZoomedPicture() const {
  return {image_wnd_.picture_width * image_wnd_.zoom_percent / 100,
          image_wnd_.picture_height * image_wnd_.zoom_percent / 100};
}

win::POINT CRegionDlg::VisibleOrigin() const {
  if (picture_origin_set_) return picture_origin_;
  const win::RECT source = VisiblePartSource(frame, {image_wnd_.picture_width, image_wnd_.picture_height});
  return {source.left * image_wnd_.zoom_percent / 100, source.top * image_wnd_.zoom_percent / 100};
}

// The frame is too coarse to hold the origin: with 3000 zoomed pixels on an overview of 150, one
// frame step is 20 pixels, and origin 610 puts the frame at 30, which would read back as 600. So
// the origin is kept on its own, and is set before DrawVisiblePart, which chooses its method by
// it.
void CRegionDlg::ShowPictureFrom(win::POINT origin) {
  const win::SIZE zoomed = ZoomedPicture();
  if (zoomed.cx <= 0 || zoomed.cy <= 0) return;
  const win::SIZE view{view_rect.right - view_rect.left, view_rect.bottom - view_rect.top};
  picture_origin_ = ClampVisibleOrigin(origin, zoomed, view);
  picture_origin_set_ = true;
  MoveFrameTo(picture_origin_.x * frame.cw / zoomed.cx, picture_origin_.y * frame.ch / zoomed.cy);
  DrawVisiblePart();
}

void CRegionDlg::MoveFrameTo(int x, int y) {
  // Copied because DrawFrame overwrites drawn_rect. The old outline is painted over with the
  // overview before the new one is drawn, or the strips would cut into the new outline where the
  // two overlap.
  const win::RECT old = drawn_rect;
  DragFrameTo(frame, old, x, y);
  {
    win::CClientDC dc(this);
    dc.SetViewportOrg(overview_left_, 0);
    for (const win::RECT& strip : FrameEraseStrips(old)) DrawOverview(&dc, strip);
  }
  DrawFrame();
}

void CRegionDlg::OnPaint() {
  // Constructed even when nothing is drawn, because it validates the client area; otherwise paint
  // messages would keep coming. The frame is left to the countdown.
  win::CPaintDC validate(this);
  if (g_region_shown == 0) return;
  DrawThumbnail();
  host_.DisplayRangeCountdown() = kRedrawThumbnailThenFrame;
}

win::CPoint CRegionDlg::InOverview(win::CPoint client_point) const {
  return {client_point.x - overview_left_, client_point.y};
}

void CRegionDlg::OnLButtonDown(win::UINT, win::CPoint point) { BeginDrag(InOverview(point)); }

void CRegionDlg::BeginDrag(win::CPoint point) {
  picture_origin_set_ = false;  // from here the frame says what is shown
  drag_start_mouse_ = point;
  drag_start_frame_ = {frame.x, frame.y};
  dragging = 1;
  SetCapture();
}

void CRegionDlg::OnMouseMove(win::UINT flags, win::CPoint point) {
  if (dragging != 0) DragTo(InOverview(point));
  CDialog::OnMouseMove(flags, point);
}

// The offset is taken from the start of the drag, not the last move, so a frame stopped at an edge
// does not drift from the mouse. Start 20, press at 35, mouse at 50: the frame goes to 35.
void CRegionDlg::DragTo(win::CPoint point) {
  MoveFrameTo(point.x - drag_start_mouse_.x + drag_start_frame_.x, point.y - drag_start_mouse_.y + drag_start_frame_.y);
}

void CRegionDlg::OnLButtonUp(win::UINT flags, win::CPoint point) {
  // The second press of a double click starts no drag, so its release does nothing.
  if (dragging == 0) {
    CDialog::OnLButtonUp(flags, point);
    return;
  }
  EndDrag(InOverview(point));
}

void CRegionDlg::EndDrag(win::CPoint point) {
  win::ReleaseCapture();
  dragging = 0;
  // An unmoved point is a click, and so is a drag that comes back to its exact starting point.
  if (point == win::CPoint(drag_start_mouse_)) {
    if (FrameContains(frame, point)) {
      zoom_bar_.ZoomIn();
    } else {
      zoom_bar_.ZoomOut();
    }
  } else {
    DrawVisiblePart();
  }
}

void CRegionDlg::OnLButtonDblClk(win::UINT flags, win::CPoint point) {
  CDialog::OnLButtonDblClk(flags, point);
}

void CRegionDlg::OnRButtonDown(win::UINT, win::CPoint) { CloseByUser(); }

// Replays a whole drag from (0, 0). At least one of dx and dy must be non-zero, since EndDrag
// takes an unmoved point for a click and zooms.
void CRegionDlg::Pan(int dx, int dy) {
  if (g_region_shown == 0) return;
  BeginDrag({0, 0});
  DragTo({dx, dy});
  EndDrag({dx, dy});
}

void CRegionDlg::CloseByUser() {
  closed_by_user = 1;
  // Hiding leads to OnShowWindow, which clears g_region_shown but leaves closed_by_user set; only
  // showing the window resets that.
  ShowWindow(win::SW_HIDE);
  DrawVisiblePart();
  EndDialog(win::IDCANCEL);
}

void CRegionDlg::OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  // Recorded before forwarding, so that TakeUp can match the release to a press this window
  // received.
  pressed_keys_.Down(key);
  if (ForwardKeyDownToView(host_, key)) CDialog::OnKeyDown(key, repeat_count, flags);
}

void CRegionDlg::OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (ForwardKeyUpToView(host_, key, pressed_keys_.TakeUp(key))) CDialog::OnKeyUp(key, repeat_count, flags);
}

void CRegionDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  g_region_shown = show ? 1 : 0;
  if (show) closed_by_user = 0;
}
