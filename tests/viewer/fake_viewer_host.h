#pragma once
// The thumbnail view as the picture windows see it, for driving those windows
// without the program: a folder table, the current entry, the requests, and a
// record of the keys handed to the view.
#include <memory>
#include <string>
#include <vector>

#include "folder/folder_table.h"
#include "viewer/viewer_host.h"

class FakeViewerHost : public ViewerHost {
 public:
  FakeViewerHost() : table(std::make_unique<FolderTable>()) {}

  win::CWnd* ViewWindow() override { return nullptr; }
  const FolderTable& Folder() override { return *table; }
  int CurrentEntry() override { return current; }
  void SelectEntry(int index) override {
    current = index;
    selected.push_back(index);
  }
  int OverlapMode() override { return overlap_mode; }
  win::RECT ScreenRect() override { return screen; }
  int& FullImageRequest() override { return full_image_request; }
  int& AutoPlayRunning() override { return auto_play_running; }
  int& DrawVisiblePart() override { return draw_visible_part; }
  int& DisplayRangeCountdown() override { return display_range_countdown; }
  int& FocusBack() override { return focus_back; }
  std::string& PendingClipboardText() override { return clipboard_text; }
  void ViewKeyDown(win::UINT key) override { key_downs.push_back(key); }
  void ViewKeyUp(win::UINT key) override { key_ups.push_back(key); }
  int ChooserListHasFocus() override { return 0; }

  std::unique_ptr<FolderTable> table;
  int current = 0;
  std::vector<int> selected;
  int overlap_mode = 1;
  win::RECT screen{4, 4, 796, 596};
  int full_image_request = 0;
  int auto_play_running = 0;
  int draw_visible_part = 0;
  int display_range_countdown = 0;
  int focus_back = 0;
  std::string clipboard_text;
  std::vector<win::UINT> key_downs;
  std::vector<win::UINT> key_ups;
};
