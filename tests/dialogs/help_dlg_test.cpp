/*
 * Checks the help viewer dialog and the splitting of its help file into topics. The fixture maps
 * drive C: to a temporary folder, writes the help file there and creates the dialog hidden; the
 * file is read when ToggleShown first shows it. From then on the topic list, the text box, the
 * Next button and shown_text must agree at each step. A counting host records how often the dialog
 * hands the focus back, and the global g_help_shown mirrors whether it is visible. The splitting
 * is also tested on its own, without a window.
 */
#include "dialogs/help_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program_windows.h"
#include "dialogs/help_topics.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "res/control_ids.h"
#include "res/dialog_templates.h"
#include "tests/support/test_support.h"

namespace {

struct CountingHelpHost : HelpHost {
  void GiveFocusBack() override { ++focus_backs; }
  int focus_backs = 0;
};

class HelpDlgTest : public ::testing::Test {
 protected:
  HelpDlgTest() {
    RegisterDialogTemplates();
    config_.SetDrives({"C: fixed " + config_.Host("c")});
  }
  // The flag is global and outlives the dialog; without the reset the next test would begin with
  // the viewer marked as shown.
  ~HelpDlgTest() override { g_help_shown = 0; }
  // A viewer over the help file C:\help.man holding these bytes.
  CHelpDlg& Viewer(const std::string& file) {
    mivu_test::WriteHostFile(config_.Host("c") + "/help.man", file);
    dialog_ = std::make_unique<CHelpDlg>(host_, "C:\\help.man");
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a reference.
    EXPECT_TRUE(dialog_->CreateHidden(nullptr));
    return *dialog_;
  }
  // This and the two helpers below reach through dialog_, so Viewer() must have been called first.
  win::CComboBox& Topics() { return *static_cast<win::CComboBox*>(dialog_->GetDlgItem(IDC_HELP_TOPICS)); }
  bool NextEnabled() { return dialog_->GetDlgItem(IDC_HELP_NEXT)->IsWindowEnabled() != 0; }
  std::string Text() { return dialog_->GetDlgItem(IDC_HELP_TEXT)->GetWindowText(); }

  mivu_test::TempConfig config_;
  CountingHelpHost host_;
  // Declared last and so destroyed first, while the host it was given and the drive mapping still
  // exist.
  std::unique_ptr<CHelpDlg> dialog_;
};

// A title ends at "$$" and its text at "##"; both markers are followed by a line end that belongs
// to neither.
constexpr char kThreeTopics[] = "A$$\r\nfirst line\r\nsecond line\r\n##\r\nB$$\r\nb text\r\n##\r\nC$$\r\nc text\r\n##\r\n";

TEST_F(HelpDlgTest, ThreeTopicsStepWithNextWhichIsGreyedOnTheLast) {
  CHelpDlg& help = Viewer(kThreeTopics);
  EXPECT_EQ(Topics().GetCount(), 0) << "read at the first showing, not before";
  help.ToggleShown();
  ASSERT_EQ(g_help_shown, 1);
  ASSERT_EQ(Topics().GetCount(), 3);
  EXPECT_EQ(Topics().GetLBText(0), "A");
  EXPECT_EQ(Topics().GetLBText(2), "C");
  EXPECT_EQ(Topics().GetCurSel(), 0);
  // The text's lines as lines; the marker lines never show.
  EXPECT_EQ(help.shown_text, "first line\r\nsecond line\r\n");
  EXPECT_EQ(Text().find("$$"), std::string::npos);
  EXPECT_EQ(Text().find("##"), std::string::npos);
  EXPECT_NE(Text().find("second line"), std::string::npos);
  EXPECT_TRUE(NextEnabled());

  // Every topic shown hands the focus back to the view.
  int focus_backs = host_.focus_backs;
  static_cast<win::CButton*>(help.GetDlgItem(IDC_HELP_NEXT))->Click();
  // The count must rise by exactly one; the increment also moves the local count on for the checks
  // below.
  EXPECT_EQ(host_.focus_backs, ++focus_backs);
  EXPECT_EQ(Topics().GetCurSel(), 1);
  EXPECT_EQ(help.shown_text, "b text\r\n");
  help.OnCancel();  // Enter and Esc
  EXPECT_EQ(Topics().GetCurSel(), 2);
  EXPECT_EQ(help.shown_text, "c text\r\n");
  EXPECT_FALSE(NextEnabled());
  help.OnCancel();  // on the last topic nothing happens
  EXPECT_EQ(Topics().GetCurSel(), 2);
  // The one extra is from the OnCancel that went on to topic C; the one on the last topic added
  // none.
  EXPECT_EQ(host_.focus_backs, focus_backs + 1);

  // Choosing a topic in the list shows it too.
  Topics().SetCurSel(0);
  // SetCurSel does not notify the parent, so the message a user's choice would cause is sent by
  // hand.
  help.SendMessage(win::WM_COMMAND, win::MAKEWPARAM(IDC_HELP_TOPICS, win::CBN_SELCHANGE),
                   reinterpret_cast<win::LPARAM>(&Topics()));
  EXPECT_EQ(help.shown_text, "first line\r\nsecond line\r\n");
  EXPECT_TRUE(NextEnabled());
  EXPECT_EQ(host_.focus_backs, focus_backs + 2);
}

TEST_F(HelpDlgTest, HideShowAgainAndMovesGiveTheFocusBack) {
  CHelpDlg& help = Viewer(kThreeTopics);
  help.ToggleShown();
  // Steps on to topic B, so that keeping the topic (1) can be told from starting over (0) after
  // the window is shown again.
  help.OnCancel();
  help.OnOK();  // "消す"
  EXPECT_EQ(g_help_shown, 0);
  EXPECT_FALSE(help.IsWindowVisible());
  help.ToggleShown();
  EXPECT_EQ(g_help_shown, 1);
  EXPECT_TRUE(help.IsWindowVisible());
  EXPECT_EQ(Topics().GetCurSel(), 1) << "a later showing keeps the topic";
  const int before = host_.focus_backs;
  help.SetWindowPos(nullptr, 40, 50, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  EXPECT_EQ(host_.focus_backs, before + 1);
  help.ToggleShown();
  EXPECT_EQ(g_help_shown, 0);
  EXPECT_FALSE(help.IsWindowVisible());
}

// A window the user enlarges (or the window manager sizes) shows more of the
// text; the list and the buttons stay where they are.
TEST_F(HelpDlgTest, TheTextBoxFollowsTheWindowsSize) {
  CHelpDlg& help = Viewer(kThreeTopics);
  help.ToggleShown();
  // Positions are compared in client coordinates, which leaves the window's place on the screen
  // and its frame out of the result.
  auto client_rect = [&](int id) {
    win::CRect r;
    help.GetDlgItem(id)->GetWindowRect(&r);
    help.ScreenToClient(&r);
    return r;
  };
  win::CRect client;
  help.GetClientRect(&client);
  const win::CRect text = client_rect(IDC_HELP_TEXT), next = client_rect(IDC_HELP_NEXT);
  // The margins between the text box and the client area's edges; they must stay the same at every
  // size.
  const int right = client.right - text.right, bottom = client.bottom - text.bottom;
  ASSERT_GT(right, 0);
  // The steps add up, as each starts from the window's current size: +200 x +150, then +200 x
  // +450, then +160 x +390 against the first size. The last one checks shrinking.
  for (const win::SIZE grow : {win::SIZE{200, 150}, win::SIZE{0, 300}, win::SIZE{-40, -60}}) {
    win::CRect window;
    help.GetWindowRect(&window);
    help.SetWindowPos(nullptr, 0, 0, window.Width() + grow.cx, window.Height() + grow.cy,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    help.GetClientRect(&client);
    const win::CRect now = client_rect(IDC_HELP_TEXT);
    EXPECT_EQ(now.left, text.left);
    EXPECT_EQ(now.top, text.top);
    EXPECT_EQ(client.right - now.right, right) << grow.cx << " x " << grow.cy;
    EXPECT_EQ(client.bottom - now.bottom, bottom) << grow.cx << " x " << grow.cy;
    EXPECT_EQ(client_rect(IDC_HELP_NEXT), next);
  }
}

TEST_F(HelpDlgTest, AMissingFileLeavesTheViewerEmptyUntilItIsThere) {
  // Built without Viewer(), which would write the file.
  CHelpDlg help(host_, "C:\\none.man");
  ASSERT_TRUE(help.CreateHidden(nullptr));
  help.ToggleShown();
  auto& topics = *static_cast<win::CComboBox*>(help.GetDlgItem(IDC_HELP_TOPICS));
  EXPECT_EQ(topics.GetCount(), 0);
  EXPECT_EQ(help.shown_text, "");
  help.ToggleShown();
  mivu_test::WriteHostFile(config_.Host("c") + "/none.man", kThreeTopics);
  // The third toggle shows the window again. The first showing found nothing, and that must not
  // count as having read the file, or the list would stay empty.
  help.ToggleShown();
  EXPECT_EQ(topics.GetCount(), 3);
}

TEST(HelpTopicsTest, SplitsAtTheMarkersAndNeverPastTheFile) {
  struct Case {
    const char* what;
    std::string file;
    // The two lists can differ in length: "T$$\r" gives a title and no text, "text\r\n##\r\n" the
    // reverse. "T$$" gives nothing, since a marker needs a byte after it to be seen. In the
    // double-byte case the second byte is 0x5c, the code of a backslash, and must stay part of its
    // character.
    std::vector<std::string> titles, texts;
  } cases[] = {
      {"empty", "", {}, {}},
      {"one byte", "$", {}, {}},
      {"a marker at the very end is not seen", "T$$", {}, {}},
      {"a marker whose line end is cut", "T$$\r", {"T"}, {}},
      {"a title without a text", "T$$\r\n", {"T"}, {}},
      {"a text without a title", "text\r\n##\r\n", {}, {"text\r\n"}},
      {"markers too close for their pieces", "$$##\r\n", {""}, {""}},
      {"double-byte characters", "\x83\x5c$$\r\n\x95\x5c\r\n##\r\n", {"\x83\x5c"}, {"\x95\x5c\r\n"}},
      {"what follows the last marker is no topic", "A$$\r\na\r\n##\r\ntrailing", {"A"}, {"a\r\n"}},
  };
  for (const Case& c : cases) {
    const HelpTopics topics = SplitHelpFile(c.file);
    EXPECT_EQ(topics.titles, c.titles) << c.what;
    EXPECT_EQ(topics.texts, c.texts) << c.what;
  }
  // The table holds 32 topics; the further ones are left out, titles and texts alike.
  std::string many;
  // Topics T0 to T39, eight more than fit, so the last one kept is T31.
  for (int i = 0; i < 40; ++i) many += "T" + std::to_string(i) + "$$\r\nx\r\n##\r\n";
  const HelpTopics topics = SplitHelpFile(many);
  EXPECT_EQ(topics.titles.size(), kMaxHelpTopics);
  EXPECT_EQ(topics.texts.size(), kMaxHelpTopics);
  EXPECT_EQ(topics.titles.back(), "T31");
}

}  // namespace
