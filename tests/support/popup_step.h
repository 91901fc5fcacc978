#pragma once
// A step for WindowDriver: the next message popup has its middle line recorded
// and is closed at once, instead of waiting out its delay.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_dlg.h"
#include "platform/gui/wnd.h"

namespace mivu_test {

inline std::function<bool(win::CWnd*)> RecordPopup(std::vector<std::string>* middle_lines) {
  return [middle_lines](win::CWnd* window) {
    auto* popup = dynamic_cast<CMessageDlg*>(window);
    if (popup == nullptr) return false;
    middle_lines->push_back(popup->m_middle);
    popup->EndDialog(win::IDOK);
    return true;
  };
}

}  // namespace mivu_test
