// Dialog data exchange between a dialog's members and its controls.
#include <string>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/dialog.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

// The framework's own prompts, in the program's code page.
const std::string& NotAnIntegerMessage() {
  // Converted once; the static keeps c_str() valid while the message box uses it.
  static const std::string text = Utf8ToCp932Lossy("整数を入力してください。");
  return text;
}

std::string TooLongMessage(int max_bytes) {
  return Utf8ToCp932Lossy(std::to_string(max_bytes) + " 文字以内で入力してください。");
}

}  // namespace

// PrepareCtrl has left the refused control's id in m_idLastControl. Once failed_ is set it returns
// null, which is how the later exchanges come to skip themselves.
void CDataExchange::Fail() {
  failed_ = true;
  if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) m_pDlgWnd->GotoDlgCtrl(control);
}

// Records the id even when no such control exists, because Fail and DDV_MaxChars look the control
// up again by it. Callers skip a missing control just as they do after a failure.
CWnd* CDataExchange::PrepareCtrl(int id) {
  if (failed_) return nullptr;
  m_idLastControl = id;
  return m_pDlgWnd->GetDlgItem(id);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* control = dx->PrepareCtrl(id);
  if (!control) return;
  if (dx->m_bSaveAndValidate) {
    value = control->GetWindowText();
  } else {
    control->SetWindowText(value.c_str());
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* control = dx->PrepareCtrl(id);
  if (!control) return;
  if (!dx->m_bSaveAndValidate) {
    control->SetWindowText(std::to_string(value).c_str());
    return;
  }
  int parsed = 0;
  // Parsing goes into a local, so refused text leaves value as it was.
  if (!ctl::ParseInteger(control->GetWindowText(), &parsed)) {
    AfxMessageBox(NotAnIntegerMessage().c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = parsed;
}

// Takes no id: it works on the control of the latest PrepareCtrl, so the call must directly follow
// the DDX_Text for the same member.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int max_bytes) {
  if (dx->failed()) return;
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl);
  if (!dx->m_bSaveAndValidate) {
    if (control && ctl::IsEdit(control)) static_cast<CEdit*>(control)->LimitText(max_bytes);
    return;
  }
  // Counts bytes, so a double-byte character of code page 932 takes two: a limit of 10 admits five
  // of them.
  if (static_cast<int>(value.size()) > max_bytes) {
    AfxMessageBox(TooLongMessage(max_bytes).c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* control = dx->PrepareCtrl(id);
  if (!control) return;
  auto* button = static_cast<CButton*>(control);
  if (dx->m_bSaveAndValidate) {
    value = button->GetCheck();
  } else {
    button->SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Relies on the order of the dialog's children. With three radio buttons followed by an edit, the
// group is those three, and a check on the second is saved as 1.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  CWnd* first = dx->PrepareCtrl(id);
  if (!first) return;
  // The group: this button and the radio buttons after it up to the next group start.
  std::vector<CButton*> group;
  const std::vector<CWnd*>& children = dx->m_pDlgWnd->state()->children;
  bool inside = false;
  for (CWnd* child : children) {
    if (child == first) inside = true;
    if (!inside) continue;
    // The first button is exempt because it may carry the group style itself, which would end the
    // loop at once.
    if (child != first && (!ctl::IsRadioButton(child) || (child->state()->style & ctl::kWsGroup))) break;
    group.push_back(static_cast<CButton*>(child));
  }
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->GetCheck() == BST_CHECKED) value = static_cast<int>(i);
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) {
      // A value outside the group, such as -1, matches no index and clears every button.
      group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  CWnd* control = dx->PrepareCtrl(id);
  if (!control) return;
  auto* list = static_cast<CListBox*>(control);
  if (dx->m_bSaveAndValidate) {
    index = list->GetCurSel();
  } else {
    list->SetCurSel(index);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  CWnd* control = dx->PrepareCtrl(id);
  if (!control) return;
  auto* combo = static_cast<CComboBox*>(control);
  if (dx->m_bSaveAndValidate) {
    index = combo->GetCurSel();
  } else {
    combo->SetCurSel(index);
  }
}

// Binds on loading and saving alike. A repeated call returns before PrepareCtrl, so
// m_idLastControl keeps naming the earlier control.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.IsWindow()) return;  // bound already, as MFC binds only once
  CWnd* current = dx->PrepareCtrl(id);
  if (!current) return;
  host::TransferWindow(current, &control);
}

}  // namespace win
