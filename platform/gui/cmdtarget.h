#pragma once
// Command maps and command routing, after MFC's CCmdTarget. A class fills its map
// in its constructor (MapCommand takes the place of ON_COMMAND and ON_BN_CLICKED,
// MapControl of ON_CONTROL / ON_LBN_…, MapUpdateUI of ON_UPDATE_COMMAND_UI).
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace win {

constexpr int CN_COMMAND = 0;  // also BN_CLICKED
constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state of one menu item or toolbar button while it is being updated.
class CCmdUI {
 public:
  UINT m_nID = 0;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetText(const char* text);  // code page 932
  bool enabled() const { return enabled_; }
  bool checked() const { return checked_; }
  bool enable_changed() const { return enable_changed_; }

 private:
  bool enabled_ = true;
  bool checked_ = false;
  bool enable_changed_ = false;
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // code CN_COMMAND with ui null: run the handler of id. code CN_COMMAND with ui
  // set: only tell whether a handler exists. CN_UPDATE_COMMAND_UI: run the update
  // handler. Any other code: a control notification. TRUE when handled here.
  virtual BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui);

 protected:
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void MapControl(int code, UINT id, std::function<void()> handler);
  void MapUpdateUI(UINT id, std::function<void(CCmdUI*)> handler);

 private:
  struct Entry {
    int code;
    UINT first, last;
    std::function<void(UINT)> command;
    std::function<void(CCmdUI*)> update;
  };
  std::vector<Entry> map_;
};

}  // namespace win
