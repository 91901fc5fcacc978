#pragma once
// Where the user put the modeless windows, kept in the profile section
// "Position": restored once, at the first position tick after start-up, clamped
// into the screen and moved without a size, Z-order or activation change; from
// then on each window's corner is written whenever it has moved, and once more
// when the program ends.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/wnd.h"

struct PositionedWindow {
  const char* key;       // "DlgImage", …
  const char* fallback;  // the default entry, "300 120", …
  // The window, or null while it does not exist.
  std::function<win::CWnd*()> window;
  // A window saved only when it says so (the image window's position-savable
  // flag, cleared when taken); null: always.
  std::function<int*()> savable_flag;
};

class WindowPositions {
 public:
  // In the order the windows are restored.
  explicit WindowPositions(std::vector<PositionedWindow> windows);

  // The view's position tick; screen: the rectangle the windows are clamped into.
  void Tick(const win::RECT& screen);
  // At the program's end: the windows moved since the last tick are kept too.
  // Before the first tick restored them they stand where they were made, which
  // is no place the user chose: nothing is written then.
  void SaveAtEnd();

 private:
  struct Slot {
    PositionedWindow window;
    win::POINT remembered{0, 0};  // as last read from or written to the profile
  };
  void Restore(Slot& slot, const win::RECT& screen);
  void Save(Slot& slot);
  std::vector<Slot> slots_;
  int restore_pending_ = 1;
};
