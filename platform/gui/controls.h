#pragma once
// The common controls of dialogs, after MFC's control classes. A control sends
// its notifications to its parent as Windows does: WM_COMMAND with the control
// id in the low word and the notification code in the high word (lparam the
// control), and trackbars WM_HSCROLL with the code and position. Texts are
// code page 932. Dialogs create these from their templates (dialog.h).
#include <string>

#include "platform/gui/dialog_template.h"
#include "platform/gui/wnd.h"

namespace win {

// Notification codes.
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;

// Trackbar codes of WM_HSCROLL, as the scroll bar codes they equal.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// Creates the control window a template entry describes inside parent, at rect
// (client pixels of parent), with the template's id, text, style and items.
// The C++ object decides the behaviour; its kind must match the entry.
BOOL CreateControl(CWnd* control, const ControlTemplate& entry, const RECT& rect, CWnd* parent,
                   CFont* font);

// Push button, check box, radio button and group box.
class CButton : public CWnd {
 public:
  int GetCheck() const;  // BST_UNCHECKED or BST_CHECKED
  void SetCheck(int check);
  // Makes this the default button (the one Enter presses) or an ordinary one.
  void SetButtonStyleDefault(BOOL is_default);
  BOOL IsDefaultButton() const;
  // A click as the user makes it: the state changes as the style says, BN_CLICKED is sent.
  void Click();
};

// Static text, frames and white boxes. A painted static (ControlStyle::Painted)
// keeps what a program draws into it through a device context.
class CStatic : public CWnd {
 protected:
  void OnSize(UINT type, int cx, int cy) override;  // a painted static draws its look again
  BOOL OnEraseBkgnd(CDC* dc) override;
};

class CEdit : public CWnd {
 public:
  // The most bytes (code page 932) the user may type; 0: no limit of its own.
  void LimitText(int max_bytes);
  int GetLimitText() const;
  void SetSel(int start, int end);  // byte offsets; (0, -1) selects everything
  void GetSel(int& start, int& end) const;
  void SetReadOnly(BOOL read_only = TRUE);
  // Typing as the user does it: inserts at the caret, refused past the limit.
  void ReplaceSel(const char* text);
};

// List box. Sorted list boxes compare case-insensitively, as Windows does.
class CListBox : public CWnd {
 public:
  int AddString(const char* text);  // index, or LB_ERR
  int InsertString(int index, const char* text);  // index −1: at the end; never sorts
  int DeleteString(int index);  // count left, or LB_ERR
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;  // LB_ERR when none
  int SetCurSel(int index);  // −1 clears; LB_ERR for an index outside (the selection is cleared)
  int GetText(int index, std::string& text) const;  // length, or LB_ERR
  std::string GetText(int index) const;
  int GetTextLen(int index) const;
  // Searches start after index start (−1: from the top), wrap round and compare
  // case-insensitively; FindString and SelectString match a prefix.
  int FindString(int start, const char* prefix) const;
  int FindStringExact(int start, const char* text) const;
  int SelectString(int start, const char* prefix);  // the index selected, or LB_ERR (selection kept)
  int GetTopIndex() const;
  int SetTopIndex(int index);
};

// Drop-down list combo box: the same operations on its list.
class CComboBox : public CWnd {
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, std::string& text) const;
  std::string GetLBText(int index) const;
  int GetLBTextLen(int index) const;
  int FindString(int start, const char* prefix) const;
  int FindStringExact(int start, const char* text) const;
  int SelectString(int start, const char* prefix);
};

// Up-down control. With the buddy-integer style it writes its position into the
// buddy edit; what the user types there is not clamped to the range.
class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);  // previous position
  int GetPos() const;   // from the buddy's text when it has one (Windows: high word 1 when unreadable)
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  // One arrow click as the user makes it: +1 (up) or −1 (down).
  void Step(int delta);
};

// Trackbar. The user's actions arrive at the parent as WM_HSCROLL exactly as
// Windows sends them: TB_PAGEUP/TB_PAGEDOWN after a click in the channel has
// moved the thumb by a page (repeated while the button is held), TB_THUMBTRACK
// while the thumb is dragged, TB_THUMBPOSITION when it is released, and
// TB_ENDTRACK when the mouse button or key goes up.
class CSliderCtrl : public CWnd {
 public:
  void SetRange(int min, int max, BOOL redraw = FALSE);
  void SetRangeMin(int min, BOOL redraw = FALSE);
  void SetRangeMax(int max, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);  // clamped to the range; sends nothing
  int GetPos() const;
  int SetPageSize(int size);  // previous page size
  int GetPageSize() const;
  int SetLineSize(int size);
  int GetLineSize() const;
};

class CProgressCtrl : public CWnd {
 public:
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);  // previous position
  int GetPos() const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
};

}  // namespace win
