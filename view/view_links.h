#pragma once
// What the view asks of the windows that come with later parts of the program
// (image window, zoom bar, display range window, image details, auto-play, folder
// chooser, history, settings, help). Each link is empty until its window exists;
// an empty link does nothing, so the call sites stay where the view needs them.
#include <functional>
#include <string>

#include "viewer/auto_play.h"

enum class ZoomStep { kIn, kOut, kReset };

struct AutoPlaySettings {
  bool repeat = true;
  PlayDirection direction = PlayDirection::Forwards;
  unsigned interval_ticks = 30;  // ticks of 100 ms between steps
};

struct ViewLinks {
  // Image window.
  std::function<void(int index)> load_full_image;  // clears the full-image request
  std::function<void()> close_image_window;
  std::function<void()> raise_image_window;  // to the top of the normal windows, not activated
  // Zoom bar and display range window.
  std::function<void(ZoomStep step)> zoom;
  std::function<void(int dx, int dy)> pan_display_range;
  // Image details of the current entry (modal).
  std::function<void()> show_image_info;
  // Auto-play dialog.
  std::function<AutoPlaySettings()> auto_play_settings;
  std::function<void()> stop_auto_play;
  std::function<void(int first, int last)> set_auto_play_range;
  // Folder chooser and history.
  std::function<void()> show_folder_chooser;  // or focus its list when shown
  std::function<void()> hide_folder_chooser;
  std::function<void(const std::string& folder)> add_to_history;
  // Position memory of the modeless windows (every 33rd tick).
  std::function<void()> position_tick;
};
