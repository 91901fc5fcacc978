#pragma once
// The main frame: the toolbar (reloaded when the mode changes), the one-pane
// status bar, and the rectangle a maximized frame covers.
#include "platform/gui/app.h"
#include "platform/gui/controlbars.h"

class CMainFrame : public win::CFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Loads the toolbar resource unless it is the one shown.
  void ShowToolbar(int resource_id);
  int current_toolbar() const { return current_toolbar_; }
  // The rectangle a maximized frame would cover, shrunk by inset on every side.
  win::RECT GetMaximizedRect(int inset);
  win::CStatusBar& status_bar() { return status_bar_; }
  win::CToolBar& toolbar() { return toolbar_; }
  // Writes the frame's rectangle to the profile ("Position" / "MainFrame").
  void SavePlacement(int overlap_mode, const win::RECT& saved_frame_rect);

 protected:
  win::BOOL PreCreateWindow(win::CREATESTRUCT& cs) override;
  int OnCreate(win::LPCREATESTRUCT cs) override;
  void OnPaint() override;
  void OnGetMinMaxInfo(win::MINMAXINFO* info) override;

 private:
  int current_toolbar_ = 0;
  win::MINMAXINFO min_max_info_{};
  win::CStatusBar status_bar_;
  win::CToolBar toolbar_;
};
