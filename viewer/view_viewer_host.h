#pragma once
// The thumbnail view as the picture windows' host, and the view's links to those
// windows: what the view's set-up needs to make the image window, zoom bar,
// display range window and auto-play dialog part of the program.
#include "viewer/viewer_host.h"

class CMivuView;
class ViewerWindows;
struct ViewLinks;

class ViewViewerHost : public ViewerHost {
 public:
  explicit ViewViewerHost(CMivuView& view) : view_(view) {}

  win::CWnd* ViewWindow() override;
  const FolderTable& Folder() override;
  int CurrentEntry() override;
  void SelectEntry(int index) override;
  int OverlapMode() override;
  win::RECT ScreenRect() override;
  int& FullImageRequest() override;
  int& AutoPlayRunning() override;
  int& DrawVisiblePart() override;
  int& DisplayRangeCountdown() override;
  int& FocusBack() override;
  std::string& PendingClipboardText() override;
  void ViewKeyDown(win::UINT key) override;
  void ViewKeyUp(win::UINT key) override;
  int ChooserListHasFocus() override;

 private:
  CMivuView& view_;
};

// Points the view's links (load, close, raise, zoom, pan, auto-play settings,
// stop and range) at the windows.
void LinkViewerWindows(ViewLinks& links, ViewerWindows& windows);
