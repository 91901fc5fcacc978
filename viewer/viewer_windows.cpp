#include "viewer/viewer_windows.h"

#include "app/program_windows.h"
#include "thumbs/dib_draw.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/zoom_bar.h"

namespace {

// Creates an owned window hidden and publishes it through its program-wide pointer.
template <class Window>
bool Publish(std::unique_ptr<Window>& owned, win::CWnd* parent, Window*& pointer, int& shown) {
  if (!owned->CreateHidden(parent)) return false;
  pointer = owned.get();
  shown = 0;
  return true;
}

template <class Window>
void Withdraw(std::unique_ptr<Window>& owned, Window*& pointer, int& shown) {
  pointer = nullptr;
  shown = 0;
  owned.reset();
}

}  // namespace

ViewerWindows::ViewerWindows(ViewerHost& host) : host_(host) {}

ViewerWindows::~ViewerWindows() {
  Withdraw(auto_load_dlg_, g_auto_load_dlg, g_auto_load_shown);
  Withdraw(region_dlg_, g_region_dlg, g_region_shown);
  Withdraw(zoom_bar_, g_zoom_bar, g_zoom_bar_shown);
  Withdraw(image_wnd_, g_image_wnd, g_image_shown);
}

bool ViewerWindows::CreateImageWindow(win::CWnd* parent) {
  // The view opens the process-wide handle at its set-up; opening it here as well
  // (it opens once) keeps the display range window's drawing into device contexts
  // working whoever creates the windows.
  OpenDrawDib();
  image_wnd_ = std::make_unique<CImageWnd>(host_);
  return Publish(image_wnd_, parent, g_image_wnd, g_image_shown);
}

bool ViewerWindows::CreateZoomBar(win::CWnd* parent) {
  if (!image_wnd_) return false;
  zoom_bar_ = std::make_unique<CZoomBar>(host_, *image_wnd_);
  return Publish(zoom_bar_, parent, g_zoom_bar, g_zoom_bar_shown);
}

bool ViewerWindows::CreateRegionDlg(win::CWnd* parent) {
  if (!image_wnd_ || !zoom_bar_) return false;
  region_dlg_ = std::make_unique<CRegionDlg>(host_, *image_wnd_, *zoom_bar_);
  return Publish(region_dlg_, parent, g_region_dlg, g_region_shown);
}

bool ViewerWindows::CreateAutoLoadDlg(win::CWnd* parent) {
  auto_load_dlg_ = std::make_unique<CAutoLoadDlg>(host_);
  return Publish(auto_load_dlg_, parent, g_auto_load_dlg, g_auto_load_shown);
}
