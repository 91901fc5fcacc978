// The test driver of modal windows: a window is offered to the steps before its
// own loop runs, a window opened by a step meets the next step, and a window or
// a step left over fails the test instead of hanging it.
#include "tests/support/window_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/message_dlg.h"
#include "platform/gui/app.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/support/popup_step.h"

namespace {

TEST(WindowDriver, APopupOpenedByAStepMeetsTheNextStepBeforeItsOwnWait) {
  RegisterDialogTemplates();
  std::vector<std::string> popups;
  int outer_result = 0;
  {
    mivu_test::WindowDriver windows;
    windows.Then([](win::CWnd* window) {
      auto* dialog = dynamic_cast<win::CDialog*>(window);
      if (dialog == nullptr || dynamic_cast<CMessageDlg*>(window) != nullptr) return false;
      ShowMessageLine("inner", 600000);  // closed by the next step, not by its delay
      dialog->EndDialog(win::IDOK);
      return true;
    });
    windows.Then(mivu_test::RecordPopup(&popups));
    win::CDialog outer(IDD_RENAME_FOLDER);
    outer_result = outer.DoModal();
    EXPECT_EQ(windows.pending(), 0);
  }
  EXPECT_EQ(outer_result, win::IDOK);
  EXPECT_EQ(popups, std::vector<std::string>{"inner"});
}

TEST(WindowDriver, AWindowNoStepTakesFailsTheTestAndIsCancelled) {
  RegisterDialogTemplates();
  mivu_test::WindowDriver windows;
  win::CDialog forgotten(IDD_RENAME_FOLDER);
  int result = 0;
  EXPECT_NONFATAL_FAILURE(result = forgotten.DoModal(), "no step took the modal window win::CDialog");
  EXPECT_EQ(result, win::IDCANCEL);
}

TEST(WindowDriver, AStepThatNeverFindsItsWindowFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        mivu_test::WindowDriver windows;
        windows.Then([](win::CWnd*) { return true; });
      },
      "1 step(s) never found their window (modal windows seen: none)");
}

}  // namespace
