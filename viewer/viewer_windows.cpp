#include "viewer/viewer_windows.h"

#include "app/program_windows.h"
#include "thumbs/dib_draw.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/zoom_bar.h"

ViewerWindows::ViewerWindows(ViewerHost& host) : host_(host) {}

ViewerWindows::~ViewerWindows() {
  g_auto_load_dlg = nullptr;
  g_auto_load_shown = 0;
  auto_load_dlg_.reset();
  g_region_dlg = nullptr;
  g_region_shown = 0;
  region_dlg_.reset();
  g_zoom_bar = nullptr;
  g_zoom_bar_shown = 0;
  zoom_bar_.reset();
  g_image_wnd = nullptr;
  g_image_shown = 0;
  image_wnd_.reset();
}

bool ViewerWindows::CreateImageWindow(win::CWnd* parent) {
  // The view opens the process-wide handle at its set-up; opening it here as well
  // (it opens once) keeps the display range window's drawing into device contexts
  // working whoever creates the windows.
  OpenDrawDib();
  image_wnd_ = std::make_unique<CImageWnd>(host_);
  if (!image_wnd_->CreateHidden(parent)) return false;
  g_image_wnd = image_wnd_.get();
  g_image_shown = 0;
  return true;
}

bool ViewerWindows::CreateZoomBar(win::CWnd* parent) {
  if (!image_wnd_) return false;
  zoom_bar_ = std::make_unique<CZoomBar>(host_, *image_wnd_);
  if (!zoom_bar_->CreateHidden(parent)) return false;
  g_zoom_bar = zoom_bar_.get();
  g_zoom_bar_shown = 0;
  return true;
}

bool ViewerWindows::CreateRegionDlg(win::CWnd* parent) {
  if (!image_wnd_ || !zoom_bar_) return false;
  region_dlg_ = std::make_unique<CRegionDlg>(host_, *image_wnd_, *zoom_bar_);
  if (!region_dlg_->CreateHidden(parent)) return false;
  g_region_dlg = region_dlg_.get();
  g_region_shown = 0;
  return true;
}

bool ViewerWindows::CreateAutoLoadDlg(win::CWnd* parent) {
  auto_load_dlg_ = std::make_unique<CAutoLoadDlg>(host_);
  if (!auto_load_dlg_->CreateHidden(parent)) return false;
  g_auto_load_dlg = auto_load_dlg_.get();
  g_auto_load_shown = 0;
  return true;
}
