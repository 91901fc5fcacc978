/*
 * Runs the message popup modally and checks that it shows its three lines, waits for its delay and
 * closes with no user input. A subclass steps into the right-button handler, through which the
 * close request arrives, and copies the texts while the controls still exist. The tests measure
 * the time around DoModal.
 */
#include <gtest/gtest.h>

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

 protected:
  void OnRButtonDown(win::UINT flags, win::CPoint point) override {
    ++close_requests;
    // Only the first request records and repaints; otherwise each request would cause another
    // paint.
    if (close_requests == 1) {
      shown_top = GetDlgItemText(IDC_MSG_TOP);
      shown_middle = GetDlgItemText(IDC_MSG_MIDDLE);
      shown_bottom = GetDlgItemText(IDC_MSG_BOTTOM);
      // A second paint while the first request waits must not lengthen the popup's life.
      Invalidate();
    }
    CMessageDlg::OnRButtonDown(flags, point);
  }
};

// The cast keeps the difference in 32 bits, so it stays right when the timer wraps: from
// 0xFFFFFFF0 to 0x10 gives 32 ms.
long long ElapsedMs(win::DWORD start) { return static_cast<win::DWORD>(win::timeGetTime() - start); }

TEST(MessageDlg, ShowsItsLinesForTheDelayThenClosesItself) {
  RegisterDialogTemplates();
  ObservedMessageDlg popup;
  popup.m_delay = 300;
  popup.m_top = "移動先に同じ名前のファイルがあります";
  popup.m_middle = "a.jpg";
  popup.m_bottom = "データの移動を中止しました";
  win::DWORD start = win::timeGetTime();
  EXPECT_EQ(popup.DoModal(), win::IDOK);
  long long elapsed = ElapsedMs(start);
  // With a delay of 300, a second wait started by the extra paint would bring the total to at
  // least 600.
  EXPECT_GE(elapsed, 300);
  EXPECT_LT(elapsed, 600);  // one wait, not one per paint
  EXPECT_EQ(popup.shown_top, "移動先に同じ名前のファイルがあります");
  EXPECT_EQ(popup.shown_middle, "a.jpg");
  EXPECT_EQ(popup.shown_bottom, "データの移動を中止しました");
}

TEST(MessageDlg, OneLineFormAndZeroDelay) {
  RegisterDialogTemplates();
  ObservedMessageDlg popup;
  popup.m_delay = 0;
  popup.m_middle = "同じ名前のファイルが存在します";
  win::DWORD start = win::timeGetTime();
  popup.DoModal();
  EXPECT_LT(ElapsedMs(start), 1000);
  // The top and bottom lines were never set, so their controls must come out empty.
  EXPECT_EQ(popup.shown_top, "");
  EXPECT_EQ(popup.shown_middle, "同じ名前のファイルが存在します");
  EXPECT_EQ(popup.shown_bottom, "");
}

}  // namespace
