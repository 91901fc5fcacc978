/*
 * Checks the auto-play dialog by clicking its buttons and sending it scroll messages, then reading
 * back its fields and texts, the profile and the requests left on host_. Pictures are added first,
 * because the position slider takes its range from the table. The dialog only sets a direction, a
 * running flag and a load request; DecideStep then answers from those settings whether a given
 * tick stops, waits or steps.
 */
#include "viewer/auto_load_dlg.h"

#include <gtest/gtest.h>

#include "app/program_windows.h"
#include "platform/profile.h"
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

class AutoLoadDlgTest : public ViewerFixture {
 protected:
  CAutoLoadDlg& dlg() { return *windows_->auto_load_dlg(); }
  std::string Text(int id) { return dlg().GetDlgItemText(id); }
  void AddPictures(int count) {
    for (int i = 0; i < count; ++i) AddPicture("p" + std::to_string(i), "");
    // Has to follow the additions, as the range comes from the final count: ten pictures give a
    // slider running from 0 to 9.
    dlg().SetPositionRange(host_.table->count);
  }
};

TEST_F(AutoLoadDlgTest, StartsFromTheProfileWithAnIndexBroughtIntoTheTable) {
  EXPECT_EQ(dlg().interval_index, kDefaultIntervalIndex);
  EXPECT_EQ(dlg().interval, 30);
  EXPECT_EQ(dlg().repeat, 1);
  EXPECT_EQ(dlg().direction, PlayDirection::Forwards);
  // One stored index lies past each end of the table: 99 comes in as 25 and -4 as 0. Each value
  // gets a new dialog, so that it is picked up during setup.
  for (int stored : {99, -4}) {
    win::WriteProfileInt("AUTOLOAD", "TIME", stored);
    CAutoLoadDlg other(host_);
    ASSERT_TRUE(other.CreateHidden(nullptr));
    EXPECT_EQ(other.interval_index, stored > 0 ? 25 : 0);
    EXPECT_EQ(other.GetDlgItemText(1082), stored > 0 ? "180 sec" : "  0 sec");
  }
}

TEST_F(AutoLoadDlgTest, ButtonsStartStopAndStoreTheInterval) {
  AddPictures(3);
  // Slider position 1 is an index into the interval table, whose entry is 5 tenths of a second,
  // hence "0.5 sec".
  dlg().OnHScroll(win::TB_THUMBTRACK, 1, &dlg().interval_slider());
  EXPECT_EQ(dlg().interval, 5);
  EXPECT_EQ(Text(1082), "0.5 sec");
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", -1), static_cast<win::UINT>(-1)) << "stored only on play";
  dlg().forward_button().Click();
  EXPECT_EQ(host_.auto_play_running, 1);
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", -1), 1u);
  // The button of the running direction is disabled while the other stays usable, so play can be
  // turned round without a stop in between.
  EXPECT_FALSE(dlg().forward_button().IsWindowEnabled());
  EXPECT_TRUE(dlg().backward_button().IsWindowEnabled());
  dlg().backward_button().Click();
  EXPECT_EQ(dlg().direction, PlayDirection::Backwards);
  EXPECT_EQ(host_.full_image_request, 1) << "the hidden image window shows the current picture";
  EXPECT_FALSE(dlg().backward_button().IsWindowEnabled());
  static_cast<win::CButton*>(dlg().GetDlgItem(1035))->Click();
  EXPECT_EQ(host_.auto_play_running, 0);
  EXPECT_TRUE(dlg().forward_button().IsWindowEnabled());
  EXPECT_TRUE(dlg().backward_button().IsWindowEnabled());
  // Repeat is stored at once.
  static_cast<win::CButton*>(dlg().GetDlgItem(1084))->Click();
  EXPECT_EQ(dlg().repeat, 0);
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "REPEAT", -1), 0u);
}

TEST_F(AutoLoadDlgTest, HidingLeavesPlayRunningAndTheCommandStopsAShownDialog) {
  AddPictures(3);
  dlg().ToggleShown();
  EXPECT_EQ(g_auto_load_shown, 1);
  EXPECT_TRUE(dlg().IsWindowVisible());
  EXPECT_EQ(Text(1083), "  1/3");
  dlg().forward_button().Click();
  static_cast<win::CButton*>(dlg().GetDlgItem(1037))->Click();  // "消す"
  EXPECT_EQ(g_auto_load_shown, 0);
  EXPECT_EQ(host_.auto_play_running, 1);
  // Showing the dialog again must not disturb the play that outlived hiding; only the next toggle,
  // which finds the dialog shown, hides it and stops play.
  dlg().ToggleShown();
  EXPECT_EQ(host_.auto_play_running, 1);
  dlg().ToggleShown();
  EXPECT_EQ(g_auto_load_shown, 0);
  EXPECT_EQ(host_.auto_play_running, 0);
}

TEST_F(AutoLoadDlgTest, PositionSliderWalksTheGridAndLoadsOnRelease) {
  AddPictures(10);
  EXPECT_EQ(dlg().position_slider().GetRangeMax(), 9);
  for (int position : {2, 3, 4})
    dlg().OnHScroll(win::TB_THUMBTRACK, static_cast<win::UINT>(position), &dlg().position_slider());
  // Tracking selects each entry passed but loads none. The release at 4 raises the single load
  // request and adds no fourth selection, since 4 is already current.
  EXPECT_EQ(host_.selected, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(host_.full_image_request, 0);
  dlg().OnHScroll(win::TB_THUMBPOSITION, 4, &dlg().position_slider());
  dlg().OnHScroll(win::TB_ENDTRACK, 0, &dlg().position_slider());
  EXPECT_EQ(host_.full_image_request, 1);
  EXPECT_EQ(host_.selected.size(), 3u);
  // A held page step moves one entry only.
  for (int repeat = 0; repeat < 3; ++repeat) dlg().OnHScroll(win::TB_PAGEDOWN, 0, &dlg().position_slider());
  // Three page-downs without an end of tracking count as one held key, so the entry goes from 4 to
  // 5 and not to 7.
  EXPECT_EQ(host_.current, 5);
  EXPECT_EQ(dlg().position_slider().GetPos(), 5);
  dlg().OnHScroll(win::TB_ENDTRACK, 0, &dlg().position_slider());
  dlg().UpdatePosition();
  EXPECT_EQ(Text(1083), "  6/10");
}

TEST_F(AutoLoadDlgTest, StepRuleUsesTheDialogsSettings) {
  AddPictures(4);
  // Index 3 is the last of four, so a forward step has to stop or wrap to 0.
  host_.current = 3;
  dlg().repeat = 0;
  EXPECT_EQ(dlg().DecideStep(100, 0).kind, AutoPlayStep::Kind::Stop);
  dlg().repeat = 1;
  const AutoPlayStep step = dlg().DecideStep(100, 0);
  EXPECT_EQ(step.kind, AutoPlayStep::Kind::Step);
  EXPECT_EQ(step.next, 0);
  // With the default interval of 30, exactly 30 elapsed ticks still wait; the step needs more than
  // that.
  EXPECT_EQ(dlg().DecideStep(30, 0).kind, AutoPlayStep::Kind::Wait);
}

}  // namespace
}  // namespace viewer_test
