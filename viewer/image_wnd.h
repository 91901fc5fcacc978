#pragma once
// The image window: the current entry's picture decoded once at full size and
// drawn at the zoom bar's percentage in a window sized to it (overlap mode), cut
// to the screen with the display range window for the rest (scroll mode), or
// fitted into the square window of tile mode. It has no controls: its keys go to
// the view, and the view's timer calls its load.
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/gui/dc.h"
#include "platform/gui/dialog.h"
#include "viewer/viewer_host.h"
#include "viewer/whole_picture_decode.h"
#include "viewer/viewer_keys.h"

class CImageWnd : public win::CDialog {
 public:
  explicit CImageWnd(ViewerHost& host);
  ~CImageWnd() override;

  // Creates the window from its template, hidden, at the top of the normal windows.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Decodes entry index and shows it without activating the window. A large
  // picture is shown first from a reduced decode while the whole one is decoded
  // on a thread of its own; TakeWholePicture then puts it in the same place.
  void LoadImage(int index);
  // The whole picture of the last load has been decoded and waits to be taken.
  bool WholePictureReady() const;
  // Puts the whole picture in place of the reduced one, at the same place and size.
  void TakeWholePicture();
  // A part of the picture (picture pixels) in pixels of the buffer held.
  win::RECT BufferPart(const win::RECT& picture_part) const;
  // Hides the window and releases the picture.
  void CloseImage();
  // Puts the zoom bar over the right end of the caption (overlap mode, shown only).
  void PlaceZoomBar();
  // The fit step's percentage for the picture held, on the screen (100 without one).
  int FitZoomPercent();

  int zoom_percent = 100;
  // The zoom bar's fit step: each layout sets zoom_percent to fit the picture.
  int zoom_fits = 0;
  int laid_out_index = -1;  // −1: the next overlap-mode paint lays the display range window out
  int position_savable = 0;
  int scroll_mode = 0;
  win::RECT remembered_rect{};
  int picture_width = 0;
  int picture_height = 0;
  std::unique_ptr<unsigned char[]> picture;  // 32-bit pixels, rows bottom-up
  // The size of the pixels held: the picture's, or smaller while the reduced
  // decode stands in for it. The header describes them.
  int buffer_width = 0;
  int buffer_height = 0;
  win::BITMAPINFOHEADER header{};
  // What the window says over the picture: why it cannot show it (the picture is
  // then black), or that it shows only part of it; empty for a whole picture.
  std::string notice;

  // Draws the notice over the top of the client area, if there is one, with
  // the device context that drew the picture.
  void DrawNotice(win::CDC& dc);

  // Handlers, public so that tests drive them as the window system does.
  void OnPaint() override;
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;
  void OnMouseMove(win::UINT flags, win::CPoint point) override;
  void OnLButtonUp(win::UINT flags, win::CPoint point) override;
  win::BOOL OnMouseWheel(win::UINT flags, short delta, win::CPoint point) override;
  void OnRButtonDown(win::UINT flags, win::CPoint point) override;
  void OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) override;
  void OnMove(int x, int y) override;
  void OnSize(win::UINT type, int cx, int cy) override;
  void OnShowWindow(win::BOOL show, win::UINT status) override;

 protected:
  // Enter and Esc have no buttons to press here; they are keys for the view.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  PressedKeys pressed_keys_;
  void RememberIfOnScreen();
  // The window's size less its client size: its caption and borders.
  win::SIZE FrameSize() const;
  void PaintOverlap();
  void PaintTile();
  void SetCaptionToCurrentEntry();
  void ReleasePicture();
  void Click();
  // Shows the window after (or before) a decode, without activating it.
  void ShowAfterLoad();
  // The zoom at which a picture of this size (turned) will be drawn.
  int ZoomForPicture(win::SIZE picture);
  void HoldPicture(std::unique_ptr<unsigned char[]> pixels, win::SIZE buffer);

  std::unique_ptr<WholePictureDecode> whole_decode_;
  int whole_mode_ = 0;  // the orientation mode the whole picture is decoded in

  // A left button press: where it went down, and where the visible part of the
  // zoomed picture began when the drag started.
  bool pressed_ = false;
  bool dragged_ = false;
  win::POINT press_point_{};
  win::POINT drag_origin_{};
  bool drag_origin_known_ = false;
  win::SIZE laid_out_frame_{};  // the frame the last overlap-mode layout allowed for
  int wheel_delta_ = 0;         // the wheel's turn not yet taken as a zoom step

  ViewerHost& host_;
};
