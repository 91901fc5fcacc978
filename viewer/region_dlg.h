#pragma once
// The display range window: the whole picture small, with a frame around the
// part the image window shows in scroll mode. Dragging the frame or the view's
// pan keys move the visible part; a click zooms in (inside the frame) or out.
#include "platform/gui/dialog.h"
#include "viewer/region_frame.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_keys.h"

class CImageWnd;
class CZoomBar;

class CRegionDlg : public win::CDialog {
 public:
  CRegionDlg(ViewerHost& host, CImageWnd& image_wnd, CZoomBar& zoom_bar);

  // Creates the window from its template, hidden and topmost.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Sizes the window for the picture drawn zoomed × zoomed and places the frame.
  void Layout(int zoomed_width, int zoomed_height);
  // The part of the picture inside the frame, drawn into the image window.
  void DrawVisiblePart();
  void DrawThumbnail();
  void DrawFrame();
  // Moves the frame by (dx, dy) within its limits and draws the visible part; only while shown.
  void Pan(int dx, int dy);
  // The right click, the close box, OK and Cancel: hidden until the next layout or right click.
  void CloseByUser();
  // The top-left corner of the visible part in pixels of the zoomed picture.
  win::POINT VisibleOrigin() const;
  // Shows the zoomed picture from origin (kept inside the picture), as a drag of
  // the picture itself does: pixel for pixel, finer than the frame can mark; the
  // frame follows as near as it can.
  void ShowPictureFrom(win::POINT origin);

  int closed_by_user = 0;
  int dragging = 0;
  RegionFrame frame;
  win::RECT view_rect{};     // the image window's client rectangle at the last layout
  win::RECT drawn_rect{};    // the white outline as last drawn
  int thumbnail_index = -1;  // the entry whose thumbnail the overview shows

  void OnPaint() override;
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;
  void OnMouseMove(win::UINT flags, win::CPoint point) override;
  void OnLButtonUp(win::UINT flags, win::CPoint point) override;
  void OnLButtonDblClk(win::UINT flags, win::CPoint point) override;
  void OnRButtonDown(win::UINT flags, win::CPoint point) override;
  void OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnShowWindow(win::BOOL show, win::UINT status) override;

 protected:
  void OnOK() override { CloseByUser(); }
  void OnCancel() override { CloseByUser(); }

 private:
  PressedKeys pressed_keys_;
  // Draws the overview under a client rectangle: the entry's thumbnail, or the
  // decoded picture scaled down when the entry has no thumbnail loaded.
  void DrawOverview(win::CDC* dc, const win::RECT& client_part);
  // Moves the frame's corner within its limits, erasing the old outline and drawing the new.
  void MoveFrameTo(int x, int y);
  win::SIZE ZoomedPicture() const;
  // A client point in the overview's coordinates, which the frame is laid out in.
  win::CPoint InOverview(win::CPoint client_point) const;
  // A drag of the frame, in the overview's coordinates: the mouse's, and the pan keys'.
  void BeginDrag(win::CPoint point);
  void DragTo(win::CPoint point);
  void EndDrag(win::CPoint point);

  ViewerHost& host_;
  CImageWnd& image_wnd_;
  CZoomBar& zoom_bar_;
  win::POINT drag_start_frame_{};
  win::POINT drag_start_mouse_{};
  // Set while the picture was last placed by ShowPictureFrom rather than by the frame.
  bool picture_origin_set_ = false;
  win::POINT picture_origin_{};
  int overview_left_ = 0;  // where the overview starts in a window widened for its caption
};
