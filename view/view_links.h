#pragma once
// What the view asks of the windows that come with later parts of the program
// (image details, folder chooser, history, settings, help, the position memory).
// Each link is empty until its window exists; an empty link does nothing, so the
// call sites stay where the view needs them.
#include <functional>
#include <string>

struct ViewLinks {
  // Image details of the current entry (modal).
  std::function<void()> show_image_info;
  // Folder chooser and history.
  std::function<void()> show_folder_chooser;  // or focus its list when shown
  std::function<void()> hide_folder_chooser;
  std::function<void(const std::string& folder)> add_to_history;
  // Position memory of the modeless windows (every 33rd tick).
  std::function<void()> position_tick;
};
