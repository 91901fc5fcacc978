/*
 * Builds a dialog control from a template entry and holds the helpers that the control families
 * share. CreateControl picks the family's creator by kind, then applies the settings common to all
 * kinds, so a creator deals only with its own widget. Notify and SendScroll work the other way:
 * they go from a Qt widget back to its window object and report to that window's parent.
 * ParseInteger and the ItemList searches serve the up-down control and the lists.
 */
#include <QApplication>
#include <QPalette>

#include "platform/cp932.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/qt_window_internal.h"

namespace win {

// The list and combo creators cast control to their own class when they add the entry's items, so
// the object must fit entry.kind, as one from NewControlObject does.
BOOL CreateControl(CWnd* control, const ControlTemplate& entry, const RECT& rect, CWnd* parent, CFont* font) {
  host::EnsureApplication();
  BOOL ok = FALSE;
  switch (entry.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
      ok = ctl::CreateButton(control, entry, rect, parent);
      break;
    case ControlKind::Static:
    case ControlKind::Icon:
      ok = ctl::CreateStatic(control, entry, rect, parent);
      break;
    case ControlKind::Edit:
      ok = ctl::CreateEdit(control, entry, rect, parent);
      break;
    case ControlKind::ListBox:
      ok = ctl::CreateListBox(control, entry, rect, parent);
      break;
    case ControlKind::ComboBox:
      ok = ctl::CreateComboBox(control, entry, rect, parent);
      break;
    case ControlKind::Trackbar:
      ok = ctl::CreateTrackbar(control, entry, rect, parent);
      break;
    case ControlKind::UpDown:
      ok = ctl::CreateUpDown(control, entry, rect, parent);
      break;
    case ControlKind::Progress:
      ok = ctl::CreateProgress(control, entry, rect, parent);
      break;
  }
  // A kind with no case above also ends here, since ok is still FALSE.
  if (!ok) return FALSE;
  WndState* state = control->state();
  if (entry.style & ControlStyle::Group) state->style |= ctl::kWsGroup;
  if (entry.style & ControlStyle::TabStop) state->style |= ctl::kWsTabStop;
  if (font) control->SetFont(font, FALSE);
  if (entry.style & ControlStyle::Disabled) control->EnableWindow(FALSE);
  // Hiding comes after creation because the creators show their widgets; done earlier, it would be
  // undone.
  if (entry.style & ControlStyle::Hidden) {
    if (QWidget* w = host::OuterWidget(control)) w->hide();
  }
  return TRUE;
}

namespace ctl {

COLORREF FaceColor() {
  host::EnsureApplication();
  const QColor c = QApplication::palette().color(QPalette::Window);
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// The grouping has to match the switch in CreateControl. A kind without a case gets a plain CWnd.
std::unique_ptr<CWnd> NewControlObject(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
      return std::make_unique<CButton>();
    case ControlKind::Static:
    case ControlKind::Icon:
      return std::make_unique<CStatic>();
    case ControlKind::Edit:
      return std::make_unique<CEdit>();
    case ControlKind::ListBox:
      return std::make_unique<CListBox>();
    case ControlKind::ComboBox:
      return std::make_unique<CComboBox>();
    case ControlKind::UpDown:
      return std::make_unique<CSpinButtonCtrl>();
    case ControlKind::Trackbar:
      return std::make_unique<CSliderCtrl>();
    case ControlKind::Progress:
      return std::make_unique<CProgressCtrl>();
  }
  return std::make_unique<CWnd>();
}

// isHidden looks at the widget's own flag, so a control in a parent that is not yet visible still
// counts as shown.
bool IsShown(const CWnd* wnd) {
  const QWidget* w = host::OuterWidget(wnd);
  return w && !w->isHidden();
}

void Notify(QWidget* widget, int code) {
  CWnd* control = host::FromWidget(widget);
  if (!control) return;
  CWnd* parent = control->GetParent();
  if (!parent) return;
  // The id goes in the low word and the code in the high word: id 1001 with code 0x0300 gives
  // 0x030003E9.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->GetDlgCtrlID()), static_cast<unsigned>(code)),
                      reinterpret_cast<LPARAM>(control));
}

void SendScroll(QWidget* widget, UINT message, UINT code, int pos) {
  CWnd* control = host::FromWidget(widget);
  if (!control) return;
  CWnd* parent = control->GetParent();
  if (!parent) return;
  // Only the low 16 bits of pos fit in the high word, so 70000 arrives as 4464.
  parent->SendMessage(message, MAKEWPARAM(code, static_cast<unsigned>(pos)), reinterpret_cast<LPARAM>(control));
}

// Writes value only on success, so a caller can preset a default. " -12 " gives -12; "12a" and "-"
// fail.
bool ParseInteger(const std::string& text, int* value) {
  size_t i = 0;
  auto blank = [&](size_t k) { return k < text.size() && (text[k] == ' ' || text[k] == '\t'); };
  while (blank(i)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    v = v * 10 + (text[i] - '0');
    // Stopping here keeps v far from overflow however many digits follow. 2147483648 itself must
    // pass, because with a minus sign it is the lowest int; the check after the sign refuses it
    // when positive.
    if (v > 2147483648LL) return false;
  }
  while (blank(i)) ++i;
  if (digits == 0 || i != text.size()) return false;
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  *value = static_cast<int>(v);
  return true;
}

// A linear scan that stops at the first greater item, ignoring case. Equal items are passed over,
// so a duplicate lands after those already there.
int ItemList::SortedIndex(const std::string& text) const {
  int i = 0;
  while (i < static_cast<int>(items.size()) && win::_mbsicmp(items[i].c_str(), text.c_str()) <= 0) ++i;
  return i;
}

static bool MatchesPrefix(const std::string& item, const std::string& prefix) {
  if (item.size() < prefix.size()) return false;
  // The cut is made by bytes, not characters, to the length of the prefix.
  return win::_mbsicmp(item.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0;
}

int ItemList::Find(int start, const std::string& text, bool whole) const {
  const int count = static_cast<int>(items.size());
  if (count == 0) return LB_ERR;
  // Windows starts after start, runs to the end and wraps round to start itself.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int k = 0; k < count; ++k) {
    // With 4 items and start 2 the order is 3, 0, 1, 2. With start 3, first is 4 and the remainder
    // brings it back to 0.
    const int i = (first + k) % count;
    const bool hit = whole ? win::_mbsicmp(items[i].c_str(), text.c_str()) == 0 : MatchesPrefix(items[i], text);
    if (hit) return i;
  }
  return LB_ERR;
}

}  // namespace ctl
}  // namespace win
