#pragma once
// The host side of the dialog controls, for platform/gui/*.cpp only.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/wnd.h"

namespace win {
class CFont;

namespace ctl {

// Window style bits kept in the window's state (Windows' values).
constexpr DWORD kWsGroup = 0x00020000;
constexpr DWORD kWsTabStop = 0x00010000;
// Static looks, kept in the low bits of a painted static's style.
constexpr DWORD kSsCenter = 0x0001;
constexpr DWORD kSsRight = 0x0002;
constexpr DWORD kSsEtchedFrame = 0x0012;
constexpr DWORD kSsGrayFrame = 0x0008;
constexpr DWORD kSsWhiteFrame = 0x0009;
constexpr DWORD kSsWhiteRect = 0x0006;
constexpr DWORD kSsTypeMask = 0x001F;
constexpr DWORD kSsSunken = 0x1000;

// The dialog face colour (the host's window colour).
COLORREF FaceColor();

// The default C++ object for a control of that kind.
std::unique_ptr<CWnd> NewControlObject(ControlKind kind);

bool IsPushButton(const CWnd* wnd);
bool IsEdit(const CWnd* wnd);
bool IsRadioButton(const CWnd* wnd);
bool IsShown(const CWnd* wnd);  // the control itself is not hidden

// Sends WM_COMMAND (id, code) from the control whose window widget is to its parent.
void Notify(QWidget* widget, int code);
// Sends message (WM_HSCROLL or WM_VSCROLL) with (code, pos) from the control to its parent.
void SendScroll(QWidget* widget, UINT message, UINT code, int pos);

// Creation of each family; rect in parent client pixels.
BOOL CreateButton(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateStatic(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateEdit(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateListBox(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateComboBox(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateTrackbar(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateUpDown(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);
BOOL CreateProgress(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent);

// A whole number as Windows reads one from a control: blanks around it, an
// optional sign, decimal digits, within the range of int.
bool ParseInteger(const std::string& text, int* value);

// The list operations shared by list boxes and combo boxes, on code page 932 items.
struct ItemList {
  std::vector<std::string> items;
  bool sorted = false;
  // Where AddString puts text: after the items that sort before or equal to it.
  int SortedIndex(const std::string& text) const;
  int Find(int start, const std::string& text, bool whole) const;
};

}  // namespace ctl
}  // namespace win
