#pragma once
// The main frame's control bars: a toolbar of 16 × 15 buttons with separators,
// loaded from a toolbar resource and reloadable at run time, and a status bar
// with one pane. Tool tips and status prompts come from the string table
// ("prompt\ntip").
#include "platform/gui/app.h"
#include "platform/gui/wnd.h"

namespace win {

constexpr DWORD CBRS_TOP = 0x1000;
constexpr DWORD CBRS_BOTTOM = 0x2000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;

class CToolBar : public CWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL LoadToolBar(UINT resource_id);  // replaces the buttons; FALSE for an unknown resource
  DWORD GetBarStyle() const { return bar_style_; }
  void SetBarStyle(DWORD style);
  int GetCount() const;                        // buttons and separators
  UINT GetItemID(int index) const;             // ID_SEPARATOR for a separator
  void GetItemRect(int index, RECT* rect) const;  // client pixels of the toolbar
  BOOL IsButtonEnabled(UINT id) const;         // as the last command update left it

 private:
  DWORD bar_style_ = 0;
};

class CStatusBar : public CWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // Only one pane (ID_SEPARATOR) is supported; the idle text is shown in it.
  BOOL SetIndicators(const UINT* ids, int count);
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  // SetWindowText / GetWindowText of CWnd set and read the pane's text.
};

}  // namespace win
