#pragma once
// What the picture windows (image window, zoom bar, display range window,
// auto-play) need of the thumbnail view: the open folder and the current entry,
// the view's requests and flags, and its key handling. The view implements it;
// tests give a small stand-in.
#include <string>

#include "folder/folder_table.h"
#include "platform/gui/wnd.h"

class ViewerHost {
 public:
  virtual ~ViewerHost() = default;

  // The view's window: it gets the keyboard focus back after a click or a move.
  virtual win::CWnd* ViewWindow() = 0;
  virtual const FolderTable& Folder() = 0;
  virtual int CurrentEntry() = 0;
  // Makes index the current entry, scrolled into view and redrawn.
  virtual void SelectEntry(int index) = 0;
  // 1 in overlap mode, 0 in tile mode.
  virtual int OverlapMode() = 0;
  // The rectangle a maximized main frame covers, inset by 4 pixels.
  virtual win::RECT ScreenRect() = 0;

  // Requests and flags the view's timer serves.
  virtual int& FullImageRequest() = 0;
  virtual int& AutoPlayRunning() = 0;
  virtual int& DrawVisiblePart() = 0;
  virtual int& DisplayRangeCountdown() = 0;
  virtual int& FocusBack() = 0;
  virtual std::string& PendingClipboardText() = 0;

  // Keys handled as the view's own key-down and key-up.
  virtual void ViewKeyDown(win::UINT key) = 0;
  virtual void ViewKeyUp(win::UINT key) = 0;

  // 1 while the folder chooser's list has the keyboard focus: the image window
  // then keeps its place in the Z-order so that it does not cover the chooser.
  virtual int ChooserListHasFocus() = 0;
};
