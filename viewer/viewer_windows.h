#pragma once
// The picture windows as the view's one-time set-up creates them: each hidden,
// its program-wide pointer set and its visible flag 0, in the order of the
// set-up (image window first, then zoom bar, display range window, auto-play).
#include <memory>

#include "platform/gui/wnd.h"
#include "viewer/viewer_host.h"

class CImageWnd;
class CZoomBar;
class CRegionDlg;
class CAutoLoadDlg;

class ViewerWindows {
 public:
  explicit ViewerWindows(ViewerHost& host);
  // Destroys the windows (auto-play, display range, zoom bar, image window) and
  // clears their pointers.
  ~ViewerWindows();
  ViewerWindows(const ViewerWindows&) = delete;
  ViewerWindows& operator=(const ViewerWindows&) = delete;

  // Each returns false when the window could not be created.
  bool CreateImageWindow(win::CWnd* parent);
  bool CreateZoomBar(win::CWnd* parent);    // after the image window
  bool CreateRegionDlg(win::CWnd* parent);  // after the zoom bar
  bool CreateAutoLoadDlg(win::CWnd* parent);

  CImageWnd* image_wnd() { return image_wnd_.get(); }
  CZoomBar* zoom_bar() { return zoom_bar_.get(); }
  CRegionDlg* region_dlg() { return region_dlg_.get(); }
  CAutoLoadDlg* auto_load_dlg() { return auto_load_dlg_.get(); }

 private:
  ViewerHost& host_;
  std::unique_ptr<CImageWnd> image_wnd_;
  std::unique_ptr<CZoomBar> zoom_bar_;
  std::unique_ptr<CRegionDlg> region_dlg_;
  std::unique_ptr<CAutoLoadDlg> auto_load_dlg_;
};
