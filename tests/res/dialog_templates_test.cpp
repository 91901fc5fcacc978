/*
 * Checks the compiled-in dialog templates against what the dialogs rely on. One test walks through
 * the listed templates for general rules on text, ids and bounds, a second pins exact sizes, fonts
 * and texts of chosen ones, and a third fixes the order of the rotation buttons. The last
 * registers the templates and looks one up through the platform layer. Stored texts are code page
 * 932, so they pass through Utf8 before being compared with the literals here.
 */
#include "res/dialog_templates.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/cp932.h"
#include "res/control_ids.h"

namespace {

// Text that does not convert turns into a marker instead of throwing, so a comparison with an
// expected text fails with a readable value.
std::string Utf8(const std::string& cp932) { return win::Cp932ToUtf8(cp932).value_or("<not cp932>"); }

// Returns the first control with the id, or null. The pointer leads into t.controls and is valid
// only as long as the template is.
const win::ControlTemplate* FindControl(const win::DialogTemplate& t, int id) {
  for (const auto& c : t.controls)
    if (c.id == id) return &c;
  return nullptr;
}

const win::UINT kAllTemplates[] = {IDD_IMAGE_INFO, IDD_IMAGE_WND, IDD_USR_FOLDER,    IDD_SETTING,     IDD_AUTO_LOAD,
                                   IDD_HELP,       IDD_BULK_THUMB, IDD_SEL_FOLDER,   IDD_MESSAGE,     IDD_RENAME_FOLDER,
                                   IDD_PURGE_THUMB, IDD_REGION,    IDD_ZOOM_BAR};

TEST(DialogTemplates, EveryTemplateIsWellFormed) {
  for (win::UINT id : kAllTemplates) {
    SCOPED_TRACE(id);
    const win::DialogTemplate* t = GetDialogTemplate(id);
    // ASSERT rather than EXPECT, because everything below dereferences t.
    ASSERT_NE(t, nullptr);
    // Texts were converted to code page 932 without loss (no "?" stand-ins).
    EXPECT_EQ(Utf8(t->caption).find('?'), std::string::npos) << Utf8(t->caption);
    EXPECT_TRUE(Utf8(t->font_face) == "ＭＳ ゴシック" || Utf8(t->font_face) == "ＭＳ Ｐゴシック");
    std::set<int> ids;
    for (const auto& c : t->controls) {
      SCOPED_TRACE(Utf8(c.text));
      EXPECT_EQ(Utf8(c.text).find('?'), std::string::npos);
      // Labels may share IDC_STATIC, so only the other ids must be unique within a dialog; insert
      // reports false for a repeated one.
      if (c.id != win::IDC_STATIC) {
        EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
      }
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      // A control may touch the edge but not cross it. The progress bar of IDD_BULK_THUMB ends at
      // 12 + 160 = 172 of 181 across and at 44 + 14 = 58 of 87 down.
      EXPECT_LE(c.x + c.cx, t->cx);
      // A combo box's height is its dropped-down list, which may leave the dialog.
      if (c.kind != win::ControlKind::ComboBox) {
        EXPECT_LE(c.y + c.cy, t->cy);
      }
    }
  }
  // An id without a template must give null, not some default.
  EXPECT_EQ(GetDialogTemplate(999), nullptr);
}

TEST(DialogTemplates, FixedSizesAndTexts) {
  struct Case {
    win::UINT id;
    const char* caption;
    int cx, cy;
    const char* face;
    int points;
  };
  const Case cases[] = {
      {IDD_ZOOM_BAR, "", 65, 10, "ＭＳ ゴシック", 9},
      {IDD_RENAME_FOLDER, "フォルダ名変更", 181, 63, "ＭＳ ゴシック", 10},
      {IDD_HELP, "ＭＩＶＵ の使い方", 185, 225, "ＭＳ ゴシック", 10},
      {IDD_MESSAGE, "ＭＩＶＵ ＭＥＳＳＡＧＥ", 155, 69, "ＭＳ Ｐゴシック", 10},
      {IDD_BULK_THUMB, "サムネイル一括作成", 181, 87, "ＭＳ Ｐゴシック", 9},
      {IDD_PURGE_THUMB, "不要サムネイル削除", 181, 87, "ＭＳ Ｐゴシック", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const win::DialogTemplate* t = GetDialogTemplate(c.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Utf8(t->caption), c.caption);
    EXPECT_EQ(t->cx, c.cx);
    EXPECT_EQ(t->cy, c.cy);
    EXPECT_EQ(Utf8(t->font_face), c.face);
    EXPECT_EQ(t->point_size, c.points);
  }
  // The loop above has already proved this template non-null, so only the control lookup needs its
  // own check.
  const win::ControlTemplate* progress = FindControl(*GetDialogTemplate(IDD_BULK_THUMB), IDC_BULK_PROGRESS);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->kind, win::ControlKind::Progress);
  EXPECT_EQ((std::array<int, 4>{progress->x, progress->y, progress->cx, progress->cy}),
            (std::array<int, 4>{12, 44, 160, 14}));
  const win::ControlTemplate* middle = FindControl(*GetDialogTemplate(IDD_MESSAGE), IDC_MSG_MIDDLE);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->y, 28);
  EXPECT_TRUE(middle->style & win::ControlStyle::Centre);
  const win::ControlTemplate* modes = FindControl(*GetDialogTemplate(IDD_SETTING), IDC_SET_DISPLAY_MODE);
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(modes->items, (std::vector<std::string>{"0", "1", "2"}));
}

// The rotation group is read as one index: the buttons must follow each other
// in rotation order, the first starting the group and the next control another.
TEST(DialogTemplates, RotationGroupOrderIsTheRotation) {
  const win::DialogTemplate& t = *GetDialogTemplate(IDD_IMAGE_INFO);
  // Stops at the size when the button is absent. The assertion below then fails, as it does when
  // fewer than four controls follow, so the indexing up to first + 4 stays in range.
  size_t first = 0;
  while (first < t.controls.size() && t.controls[first].id != IDC_INFO_ROTATE_NONE) ++first;
  ASSERT_LT(first + 4, t.controls.size());
  const int order[] = {IDC_INFO_ROTATE_NONE, IDC_INFO_ROTATE_RIGHT, IDC_INFO_ROTATE_HALF, IDC_INFO_ROTATE_LEFT};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(t.controls[first + r].id, order[r]);
    EXPECT_EQ(t.controls[first + r].kind, win::ControlKind::RadioButton);
    // Only the first button may carry Group: a second one inside the run would split the radio
    // buttons into two independent groups.
    EXPECT_EQ((t.controls[first + r].style & win::ControlStyle::Group) != 0, r == 0);
  }
  EXPECT_TRUE(t.controls[first + 4].style & win::ControlStyle::Group);
  // The half-turn button is hidden and disabled but keeps its place, so that the left rotation
  // still has index 3.
  EXPECT_TRUE(t.controls[first + 2].style & win::ControlStyle::Hidden);
  EXPECT_TRUE(t.controls[first + 2].style & win::ControlStyle::Disabled);
}

TEST(DialogTemplates, RegisteredLookupServesTheDialogLayer) {
  RegisterDialogTemplates();
  // Compares addresses: the lookup must hand out the very same template, not a copy.
  EXPECT_EQ(win::FindDialogTemplate(IDD_HELP), GetDialogTemplate(IDD_HELP));
}

}  // namespace
