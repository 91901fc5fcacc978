#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/message_dlg.h"
#include "platform/gui/app.h"
#include "platform/process.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"

namespace {

// Records what the popup showed when it was asked to close.
class ObservedMessageDlg : public CMessageDlg {
 public:
  std::string shown_top, shown_middle, shown_bottom;
  int close_requests = 0;
  long long later_request_ms = 0;  // the longest a close request after the first took

 protected:
  void OnRButtonDown(win::UINT flags, win::CPoint point) override {
    ++close_requests;
    if (close_requests == 1) {
      shown_top = GetDlgItemText(IDC_MSG_TOP);
      shown_middle = GetDlgItemText(IDC_MSG_MIDDLE);
      shown_bottom = GetDlgItemText(IDC_MSG_BOTTOM);
      // A second paint while the first request waits must not lengthen the popup's life.
      Invalidate();
      CMessageDlg::OnRButtonDown(flags, point);
      return;
    }
    const win::DWORD start = win::timeGetTime();
    CMessageDlg::OnRButtonDown(flags, point);
    later_request_ms = std::max(later_request_ms, static_cast<long long>(win::timeGetTime() - start));
  }
};

// The cast keeps the difference in 32 bits, so it stays right when the timer wraps: from
// 0xFFFFFFF0 to 0x10 gives 32 ms.
long long ElapsedMs(win::DWORD start) { return static_cast<win::DWORD>(win::timeGetTime() - start); }

// Timed: the popup's wait is its behaviour. Only lower bounds and a wait that
// must not happen at all are checked, so a busy machine cannot fail it.
TEST(MessageDlg, TimedShowsItsLinesForTheDelayThenClosesItself) {
  RegisterDialogTemplates();
  ObservedMessageDlg popup;
  popup.m_delay = 300;
  popup.m_top = "移動先に同じ名前のファイルがあります";
  popup.m_middle = "a.jpg";
  popup.m_bottom = "データの移動を中止しました";
  win::DWORD start = win::timeGetTime();
  EXPECT_EQ(popup.DoModal(), win::IDOK);
  long long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 300);
  EXPECT_GE(popup.close_requests, 2);
  EXPECT_LT(popup.later_request_ms, 300);  // one wait, not one per paint
  EXPECT_EQ(popup.shown_top, "移動先に同じ名前のファイルがあります");
  EXPECT_EQ(popup.shown_middle, "a.jpg");
  EXPECT_EQ(popup.shown_bottom, "データの移動を中止しました");
}

TEST(MessageDlg, OneLineFormAndZeroDelay) {
  RegisterDialogTemplates();
  ObservedMessageDlg popup;
  popup.m_delay = 0;
  popup.m_middle = "同じ名前のファイルが存在します";
  popup.DoModal();
  EXPECT_EQ(popup.shown_top, "");
  EXPECT_EQ(popup.shown_middle, "同じ名前のファイルが存在します");
  EXPECT_EQ(popup.shown_bottom, "");
}

}  // namespace
