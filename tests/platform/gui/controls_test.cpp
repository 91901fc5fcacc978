/*
 * Sends synthetic Qt mouse and key events to dialog controls and checks what their Win32-style
 * wrappers report to the parent dialog and return to the program. The fixture registers an
 * in-memory template, then creates and shows a modeless dialog from it before a test body runs.
 * Events sent to a control's widget come back as OnCommand or OnHScroll calls, which the dialog
 * records in lists for comparison with the expected codes. Those lists grow until a test clears
 * them, so a test clears them before the step it examines. Text encoding, byte limits and pixels
 * that must survive a repaint are checked too.
 */
#include "platform/gui/controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/qt_window_internal.h"
#include "platform/host_name_form.h"

namespace {

using win::BOOL;
using win::TRUE;
using win::ControlKind;
using win::ControlTemplate;
using win::DialogTemplate;
namespace CS = win::ControlStyle;

constexpr win::UINT kControlsDialog = 9101;
constexpr int kTrackbar = 10, kList = 11, kSortedList = 12, kCombo = 13, kEdit = 14, kSpin = 15, kMemo = 16,
              kPlainCheck = 17, kPushLike = 18, kPainted = 19, kProgress = 20;

// Source literals are UTF-8 while the wrappers exchange CP932 bytes, so Japanese text is converted
// before it is passed in or compared.
std::string Sjis(const char* utf8) { return win::Utf8ToCp932Lossy(utf8); }

ControlTemplate Ctl(int id, ControlKind kind, int x, int y, int cx, int cy, unsigned style) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.x = x, c.y = y, c.cx = cx, c.cy = cy;
  c.style = style;
  return c;
}

// The template is built on the first call and kept in a static, so the returned pointer stays
// valid between calls. Any id other than kControlsDialog yields null. Positions and sizes are
// dialog units, not pixels.
const DialogTemplate* Templates(win::UINT id) {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.cx = 240, d.cy = 160;
    d.font_face = Sjis("ＭＳ ゴシック");
    d.style = win::DialogStyle::Caption;
    // Order matters for AutoBuddy: Win32 pairs such a spin control with the control before it, so
    // kEdit has to stay directly ahead of kSpin. The painted static's 165, 90, 60, 14 is repeated
    // in the test that converts it to pixels and must change together with it.
    d.controls = {
        Ctl(kTrackbar, ControlKind::Trackbar, 5, 5, 90, 14, CS::NoTicks | CS::TabStop),
        Ctl(kList, ControlKind::ListBox, 5, 25, 70, 60, CS::Notify | CS::TabStop),
        Ctl(kSortedList, ControlKind::ListBox, 80, 25, 70, 60, CS::Sort),
        Ctl(kCombo, ControlKind::ComboBox, 155, 25, 70, 60, CS::Sort),
        Ctl(kEdit, ControlKind::Edit, 5, 90, 40, 12, CS::TabStop),
        Ctl(kSpin, ControlKind::UpDown, 45, 90, 10, 12, CS::AutoBuddy | CS::SetBuddyInt),
        Ctl(kMemo, ControlKind::Edit, 60, 90, 100, 30, CS::MultiLine | CS::TabStop),
        Ctl(kPlainCheck, ControlKind::CheckBox, 5, 125, 40, 10, 0),
        Ctl(kPushLike, ControlKind::CheckBox, 50, 125, 10, 10, CS::PushLike),
        Ctl(kPainted, ControlKind::Static, 165, 90, 60, 14, CS::FillWhite | CS::Sunken | CS::Painted),
        Ctl(kProgress, ControlKind::Progress, 70, 125, 100, 12, 0),
    };
    return d;
  }();
  return id == kControlsDialog ? &t : nullptr;
}

// The defaulted equality compares id and code, which lets tests compare whole vectors and search
// them with std::find.
struct Notice {
  int id, code;
  bool operator==(const Notice&) const = default;
};

// Records what the controls tell their dialog; the trackbar is handled as the
// zoom bar handles its own: a page step applies once, a held page step is undone.
class ControlsDialog : public win::CDialog {
 public:
  ControlsDialog() : CDialog(kControlsDialog) {}
  std::vector<Notice> notices;
  std::vector<std::pair<win::UINT, int>> scrolls;  // code, position word
  // index is the position the dialog has accepted, applied the one it last acted on, and applies
  // counts how often the two had to be brought together. Both positions start at 5, so a scroll
  // that changes nothing is not counted.
  int index = 5, applied = 5, applies = 0;
  // Set by the first page step and cleared by TB_ENDTRACK; while it is set, further page steps are
  // undone.
  bool latch = false;

  win::CSliderCtrl* Slider() { return static_cast<win::CSliderCtrl*>(GetDlgItem(kTrackbar)); }

 protected:
  // The range 0 to 13 is what makes End land on 13 and Home on 0 in the key test. With a page size
  // of 1, a page step from 5 gives exactly 6 or 4. The slider starts at index so that control and
  // dialog agree from the beginning.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    Slider()->SetRange(0, 13);
    Slider()->SetPageSize(1);
    Slider()->SetPos(index);
    return TRUE;
  }
  // The low word of wparam is the control id and the high word the notification code. The notice
  // is stored before the base class handles it, so the record does not depend on what the base
  // does.
  BOOL OnCommand(win::WPARAM wparam, win::LPARAM lparam) override {
    notices.push_back({win::LOWORD(wparam), win::HIWORD(wparam)});
    return CDialog::OnCommand(wparam, lparam);
  }
  // Works out the accepted position from the code, counts a change, then forces the slider back if
  // a page step is latched. For a held click from 5, the first TB_PAGEDOWN reads 6 and latches; a
  // repeat moves the slider to 7, but index stays 6 and SetPos puts the slider back. Line, top,
  // bottom and thumb-track codes leave index alone.
  void OnHScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) override {
    scrolls.emplace_back(code, static_cast<int>(pos));
    if (code == win::TB_PAGEUP || code == win::TB_PAGEDOWN) {
      if (!latch) {
        // Page notices carry 0 as their position word, so the new position has to be read from the
        // slider itself.
        index = Slider()->GetPos();
        latch = true;
      }
    } else if (code == win::TB_THUMBPOSITION) {
      // At the end of a drag the position does arrive in the notice, so it is taken from there.
      index = static_cast<int>(pos);
    } else if (code == win::TB_ENDTRACK) {
      latch = false;
    }
    if (index != applied) {
      applied = index;
      ++applies;
    }
    // Runs after the change has been counted, so the undo of a repeated step never shows up in
    // applies.
    if (latch) Slider()->SetPos(index);
    CDialog::OnHScroll(code, pos, bar);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  // The lookup has to be registered before Create, which finds its template by id. ASSERT_TRUE
  // stops here if creation fails, so no test body runs against missing controls.
  void SetUp() override {
    win::host::EnsureApplication();
    win::SetDialogTemplateLookup(&Templates);
    ASSERT_TRUE(dialog.Create(kControlsDialog));
    dialog.ShowWindow(win::SW_SHOW);
  }
  // The lookup is global state, so it is cleared for whatever runs next. GoogleTest destroys the
  // fixture after TearDown, which means the dialog is still alive at this point and goes away
  // later.
  void TearDown() override { win::SetDialogTemplateLookup(nullptr); }
  // The cast is unchecked: T must match the control kind that the template gives this id.
  template <class T>
  T* Item(int id) {
    return static_cast<T*>(dialog.GetDlgItem(id));
  }
  // Constructed together with the fixture, so its constructor runs before SetUp has called
  // EnsureApplication. GoogleTest makes a new fixture for each test, hence notices, scrolls and
  // control contents do not carry over.
  ControlsDialog dialog;
};

QWidget* Widget(const win::CWnd* wnd) { return win::host::OuterWidget(wnd); }

// Qt's buttons() gives the state after the event, so a release reports no button held while a
// press or move reports the left one. sendEvent delivers synchronously, which is why the event can
// live on the stack and results can be checked right after the call.
void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Key(QWidget* w, QEvent::Type type, int key) {
  QKeyEvent e(type, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Timers fire only while an event loop runs; sending events directly would never let a held click
// repeat.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// QSlider's own initStyleOption is protected, so the option is filled from public getters. The
// style places the handle from the range and slider position; leaving those out would yield a
// rectangle for some other position.
QRect HandleRect(QSlider* s) {
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = s->orientation();
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = s->sliderPosition();
  opt.sliderValue = s->value();
  opt.singleStep = s->singleStep();
  opt.pageStep = s->pageStep();
  opt.tickPosition = s->tickPosition();
  opt.subControls = QStyle::SC_All;
  return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
}

TEST_F(ControlsTest, HeldPageStepInTheChannelMovesOneStepOnly) {
  auto* slider = qobject_cast<QSlider*>(Widget(dialog.Slider()));
  ASSERT_NE(slider, nullptr);
  // Two pixels in from the right edge is well past the handle, which sits at 5 of 13, so the press
  // lands in the channel and pages down.
  const QPoint right_end(slider->width() - 2, slider->height() / 2);
  Mouse(slider, QEvent::MouseButtonPress, right_end);
  RunFor(800);  // long enough for the channel click to repeat
  Mouse(slider, QEvent::MouseButtonRelease, right_end);

  // At least two page steps and the closing notice; with fewer, the click never repeated and the
  // test would prove nothing about holding.
  ASSERT_GE(dialog.scrolls.size(), 3u);
  for (size_t i = 0; i + 1 < dialog.scrolls.size(); ++i) EXPECT_EQ(dialog.scrolls[i].first, win::TB_PAGEDOWN);
  EXPECT_EQ(dialog.scrolls.back().first, win::TB_ENDTRACK);
  EXPECT_EQ(dialog.index, 6);
  EXPECT_EQ(dialog.applies, 1);
  EXPECT_EQ(dialog.Slider()->GetPos(), 6);
  EXPECT_FALSE(dialog.latch);

  // The next click steps again.
  dialog.scrolls.clear();
  // Pressed and released without running the event loop, so exactly one page step is expected
  // before TB_ENDTRACK.
  Mouse(slider, QEvent::MouseButtonPress, right_end);
  Mouse(slider, QEvent::MouseButtonRelease, right_end);
  EXPECT_EQ(dialog.index, 7);
  EXPECT_EQ(dialog.scrolls, (std::vector<std::pair<win::UINT, int>>{{win::TB_PAGEDOWN, 0}, {win::TB_ENDTRACK, 0}}));
}

// While the thumb moves, the dialog sees TB_THUMBTRACK and leaves index at 5. The release then
// sends TB_THUMBPOSITION with the final position, followed by TB_ENDTRACK.
TEST_F(ControlsTest, DraggingTheThumbTracksThenTellsThePositionOnRelease) {
  auto* slider = qobject_cast<QSlider*>(Widget(dialog.Slider()));
  const QPoint start = HandleRect(slider).center();
  Mouse(slider, QEvent::MouseButtonPress, start);
  for (int dx = 4; dx <= 40; dx += 4) Mouse(slider, QEvent::MouseMove, start + QPoint(dx, 0));
  const int tracked_to = dialog.Slider()->GetPos();
  EXPECT_EQ(dialog.index, 5);  // nothing applied while dragging
  Mouse(slider, QEvent::MouseButtonRelease, start + QPoint(40, 0));

  ASSERT_GE(dialog.scrolls.size(), 3u);
  EXPECT_GT(tracked_to, 5);
  int last_track = 5;
  // Stops two short of the end, leaving out the pair sent on release. Tracked positions may repeat
  // but must not fall, since the pointer moves steadily to the right.
  for (size_t i = 0; i + 2 < dialog.scrolls.size(); ++i) {
    EXPECT_EQ(dialog.scrolls[i].first, win::TB_THUMBTRACK);
    EXPECT_GE(dialog.scrolls[i].second, last_track);
    last_track = dialog.scrolls[i].second;
  }
  const size_t n = dialog.scrolls.size();
  EXPECT_EQ(dialog.scrolls[n - 2], std::make_pair(win::TB_THUMBPOSITION, tracked_to));
  EXPECT_EQ(dialog.scrolls[n - 1].first, win::TB_ENDTRACK);
  EXPECT_EQ(dialog.index, tracked_to);
}

TEST_F(ControlsTest, TrackbarKeysAsWindowsSendsThem) {
  auto* slider = Widget(dialog.Slider());
  struct Case {
    int key;
    win::UINT code;
    int pos;
  };
  // The cases build on each other, each starting where the last one left the slider: 5, 6, 5, 4,
  // 5, 13, 0. Reordering them changes the expected positions.
  const Case cases[] = {{Qt::Key_Right, win::TB_LINEDOWN, 6}, {Qt::Key_Left, win::TB_LINEUP, 5},
                        {Qt::Key_PageUp, win::TB_PAGEUP, 4},  {Qt::Key_PageDown, win::TB_PAGEDOWN, 5},
                        {Qt::Key_End, win::TB_BOTTOM, 13},    {Qt::Key_Home, win::TB_TOP, 0}};
  for (const Case& c : cases) {
    dialog.scrolls.clear();
    Key(slider, QEvent::KeyPress, c.key);
    Key(slider, QEvent::KeyRelease, c.key);
    EXPECT_EQ(dialog.scrolls, (std::vector<std::pair<win::UINT, int>>{{c.code, 0}, {win::TB_ENDTRACK, 0}}));
    EXPECT_EQ(dialog.Slider()->GetPos(), c.pos);
  }
}

TEST_F(ControlsTest, ListBoxFindsAndSelectsByPrefixCaseInsensitively) {
  auto* list = Item<win::CListBox>(kList);
  for (const char* s : {"apple", "Banana", "banana split", "cherry", "ＭＯ写真"}) list->AddString(Sjis(s).c_str());
  struct Case {
    int start;
    const char* prefix;
    int found;
  };
  // Items are numbered 0 apple, 1 Banana, 2 banana split, 3 cherry, 4 ＭＯ写真. Starting after 2,
  // "ban" passes 3, 4 and 0 before it finds 1. An empty prefix matches the first item, and
  // full-width letters are not case-folded, so ｍｏ misses ＭＯ.
  const Case cases[] = {
      {-1, "BAN", 1}, {1, "ban", 2}, {2, "ban", 1},  // searches start after start and wrap round
      {-1, "banana split", 2}, {-1, "", 0},  {-1, "ＭＯ", 4}, {-1, "ｍｏ", -1}, {-1, "date", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Item 3 is no case's expected result, so an unchanged selection can be told from a match.
    list->SetCurSel(3);
    EXPECT_EQ(list->SelectString(c.start, Sjis(c.prefix).c_str()), c.found);
    EXPECT_EQ(list->GetCurSel(), c.found == win::LB_ERR ? 3 : c.found);  // a miss keeps the selection
  }
  EXPECT_EQ(list->FindStringExact(-1, "BANANA"), 1);
  EXPECT_EQ(list->FindStringExact(-1, "banan"), win::LB_ERR);
  EXPECT_EQ(list->InsertString(0, "zebra"), 0);  // never sorted
  EXPECT_EQ(list->GetText(0), "zebra");
  // DeleteString returns how many items remain: five names plus "zebra" make six, less one is
  // five. An index past the end gives LB_ERR.
  EXPECT_EQ(list->DeleteString(0), 5);
  EXPECT_EQ(list->DeleteString(9), win::LB_ERR);
  // Clearing the selection with -1 also returns LB_ERR, as in Win32, so that result does not
  // signal failure here.
  EXPECT_EQ(list->SetCurSel(-1), win::LB_ERR);
  EXPECT_EQ(list->GetCurSel(), win::LB_ERR);
  list->ResetContent();
  EXPECT_EQ(list->GetCount(), 0);

  auto* sorted = Item<win::CListBox>(kSortedList);
  // "delta" is added first and has to come out last, so the list orders its items as they are
  // added.
  for (const char* s : {"delta", "Alpha", "charlie", "bravo", "alpha"}) sorted->AddString(s);
  std::vector<std::string> order;
  for (int i = 0; i < sorted->GetCount(); ++i) order.push_back(sorted->GetText(i));
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "alpha", "bravo", "charlie", "delta"}));

  auto* combo = Item<win::CComboBox>(kCombo);
  for (const char* s : {"D:", "C:", "Z:"}) combo->AddString(s);
  EXPECT_EQ(combo->GetCurSel(), win::CB_ERR);
  // Sorting gives C:, D:, Z:, so "z" is found at 2. Filling the combo box alone selects nothing.
  EXPECT_EQ(combo->SelectString(-1, "z"), 2);
  EXPECT_EQ(combo->GetLBText(0), "C:");
  EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(ControlsTest, ListBoxNotifiesUserChangesOnly) {
  auto* list = Item<win::CListBox>(kList);
  for (const char* s : {"a", "b", "c"}) list->AddString(s);
  list->SetCurSel(0);
  EXPECT_TRUE(dialog.notices.empty());
  auto* view = qobject_cast<QListWidget*>(Widget(list));
  // Taking focus may itself be reported, so the list is cleared afterwards and the key press is
  // judged alone.
  view->setFocus();
  dialog.notices.clear();
  Key(view, QEvent::KeyPress, Qt::Key_Down);
  EXPECT_EQ(list->GetCurSel(), 1);
  ASSERT_FALSE(dialog.notices.empty());
  EXPECT_EQ(dialog.notices.back(), (Notice{kList, win::LBN_SELCHANGE}));
  dialog.notices.clear();
  const QPoint at = view->visualItemRect(view->item(2)).center();
  Mouse(view->viewport(), QEvent::MouseButtonPress, at);
  Mouse(view->viewport(), QEvent::MouseButtonRelease, at);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &dbl);
  EXPECT_EQ(list->GetCurSel(), 2);
  // The selection change is searched for rather than expected at a fixed place, because the clicks
  // may produce other notices; the double click must be the last one.
  EXPECT_NE(std::find(dialog.notices.begin(), dialog.notices.end(), Notice{kList, win::LBN_SELCHANGE}),
            dialog.notices.end());
  EXPECT_EQ(dialog.notices.back(), (Notice{kList, win::LBN_DBLCLK}));
}

TEST_F(ControlsTest, EditLimitCountsBytesAndMultiLineUsesCrLf) {
  auto* edit = Item<win::CEdit>(kEdit);
  edit->SetWindowText("");
  edit->LimitText(5);
  edit->ReplaceSel(Sjis("写真").c_str());  // 4 bytes
  edit->ReplaceSel("x");
  edit->ReplaceSel("y");  // the sixth byte is refused
  EXPECT_EQ(edit->GetWindowText(), Sjis("写真x"));
  edit->SetWindowText("longer than five");  // the program itself is not limited
  EXPECT_EQ(edit->GetWindowText(), "longer than five");

  auto* memo = Item<win::CEdit>(kMemo);
  memo->SetWindowText("one\r\ntwo");
  EXPECT_EQ(memo->GetWindowText(), "one\r\ntwo");
  memo->LimitText(10);
  // Puts the caret at the end without a selection, so the following insertions append. The text
  // already holds 8 bytes, "!" and "?" bring it to 10, and "#" is refused.
  memo->SetSel(-1, -1);
  memo->ReplaceSel("!");  // 9 bytes with the CR LF
  memo->ReplaceSel("?");
  memo->ReplaceSel("#");
  EXPECT_EQ(memo->GetWindowText(), "one\r\ntwo!?");
}

// A name's escapes show as its real characters; a name the program set comes
// back exactly while the user leaves it alone, and what the user types takes the
// names' form.
TEST_F(ControlsTest, NamesShowTheirRealCharactersAndComeBackExactly) {
  const std::string zoe = *win::HostNameToProgramName("Zo\xC3\xAB");
  const std::string latin1 = *win::HostNameToProgramName("caf\xE9\n");  // not UTF-8, with a line break
  auto* list = Item<win::CListBox>(kList);
  list->ResetContent();
  list->AddString(zoe.c_str());
  auto* shown_list = qobject_cast<QListWidget*>(Widget(list));
  ASSERT_NE(shown_list, nullptr);
  EXPECT_EQ(shown_list->item(0)->text(), QString::fromUtf8("Zoë"));
  EXPECT_EQ(list->GetText(0), zoe);

  auto* edit = Item<win::CEdit>(kEdit);
  // Win32 takes a limit of 0 as the largest possible length, not as a ban on input.
  edit->LimitText(0);
  edit->SetWindowText(latin1.c_str());
  EXPECT_EQ(qobject_cast<QLineEdit*>(Widget(edit))->text(), QString::fromUtf8("café␊"));
  EXPECT_EQ(edit->GetWindowText(), latin1);
  edit->SetWindowText("");
  edit->ReplaceSel(zoe.c_str());
  EXPECT_EQ(qobject_cast<QLineEdit*>(Widget(edit))->text(), QString::fromUtf8("Zoë"));
  EXPECT_EQ(edit->GetWindowText(), zoe);
  // The key code is 0 because the edit takes the character from the event's text.
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ë"));
  QApplication::sendEvent(Widget(edit), &typed);
  EXPECT_EQ(edit->GetWindowText(), zoe + *win::HostNameToProgramName("\xC3\xAB"));
}

TEST_F(ControlsTest, UpDownWritesItsBuddyAndLeavesTypingUnclamped) {
  auto* spin = Item<win::CSpinButtonCtrl>(kSpin);
  auto* buddy = Item<win::CEdit>(kEdit);
  // Nothing in the test links the two; the pairing comes from AutoBuddy and the template order.
  EXPECT_EQ(spin->GetBuddy(), buddy);
  spin->SetRange(8, 13);
  spin->SetPos(10);
  EXPECT_EQ(buddy->GetWindowText(), "10");
  buddy->SetWindowText("20");
  EXPECT_EQ(spin->GetPos(), 20);
  // 20 + 1 lies above the range 8 to 13, so the step ends at 13. Likewise 8 - 1 is held at 8
  // below.
  spin->Step(+1);  // an arrow brings it back into the range
  EXPECT_EQ(buddy->GetWindowText(), "13");
  spin->SetPos(8);
  spin->Step(-1);
  EXPECT_EQ(buddy->GetWindowText(), "8");
  buddy->SetWindowText("x");
  // Win32 flags an unreadable buddy text in the high word of the result, so a caller has to test
  // that before using the low word.
  EXPECT_NE(spin->GetPos() & 0x10000, 0);
}

// These styles leave the check state to the program: a click sends a single BN_CLICKED, and the
// mark changes only through SetCheck.
TEST_F(ControlsTest, NonAutomaticButtonsOnlyReportTheClick) {
  for (int id : {kPlainCheck, kPushLike}) {
    SCOPED_TRACE(id);
    dialog.notices.clear();
    auto* button = Item<win::CButton>(id);
    button->Click();
    EXPECT_EQ(button->GetCheck(), win::BST_UNCHECKED);
    EXPECT_EQ(dialog.notices, (std::vector<Notice>{{id, win::BN_CLICKED}}));
    button->SetCheck(win::BST_CHECKED);
    EXPECT_EQ(button->GetCheck(), win::BST_CHECKED);
  }
}

}  // namespace

namespace {

TEST_F(ControlsTest, PaintedStaticKeepsWhatTheProgramDrew) {
  win::CWnd* box = dialog.GetDlgItem(kPainted);
  win::CRect r;
  box->GetClientRect(&r);
  // The sunken edge lies outside the client area: the client area is white edge to edge.
  const win::RECT outer = win::DialogUnitsToPixels(dialog.base_units(), 165, 90, 60, 14);
  // One pixel of edge on each side makes the client area two pixels narrower than the control.
  EXPECT_EQ(r.Width(), outer.right - outer.left - 2);
  {
    win::CClientDC dc(box);
    EXPECT_EQ(dc.GetPixel(0, 0), win::RGB(255, 255, 255));
    dc.FillSolidRect(2, 2, 5, 5, win::RGB(255, 0, 0));
  }
  // Both the dialog and the control are invalidated, then the queue is pumped so the repaint
  // really happens before the red pixel is read again.
  dialog.Invalidate();
  box->Invalidate();
  win::PumpWaitingMessages();
  win::CClientDC dc(box);
  EXPECT_EQ(dc.GetPixel(3, 3), win::RGB(255, 0, 0));
  // Hidden and shown again, its edge goes with it.
  box->ShowWindow(win::SW_HIDE);
  box->ShowWindow(win::SW_SHOW);
  EXPECT_EQ(dc.GetPixel(3, 3), win::RGB(255, 0, 0));
}

TEST_F(ControlsTest, ProgressBarFillsToItsPositionAndCanBeDrawnOver) {
  auto* bar = Item<win::CProgressCtrl>(kProgress);
  // With a range of 0 to 2, position 1 is exactly half, so a pixel near the left edge and one near
  // the right must differ. SetPos returns the previous position, here 0.
  bar->SetRange(0, 2);
  EXPECT_EQ(bar->SetPos(1), 0);
  win::PumpWaitingMessages();
  win::CRect r;
  bar->GetClientRect(&r);
  {
    win::CClientDC dc(bar);
    EXPECT_NE(dc.GetPixel(4, r.Height() / 2), dc.GetPixel(r.Width() - 4, r.Height() / 2));  // half filled
    dc.FillSolidRect(&r, win::RGB(255, 255, 255));
  }
  win::PumpWaitingMessages();
  {
    win::CClientDC dc(bar);
    EXPECT_EQ(dc.GetPixel(4, r.Height() / 2), win::RGB(255, 255, 255));  // what was drawn stays
  }
  bar->SetPos(5);  // clamped to the range, and painted again
  EXPECT_EQ(bar->GetPos(), 2);
  win::PumpWaitingMessages();
  win::CClientDC dc(bar);
  EXPECT_NE(dc.GetPixel(r.Width() - 5, r.Height() / 2), win::RGB(255, 255, 255));
}

TEST_F(ControlsTest, ComboAndListTellSelectionAndFocus) {
  QWidget* window = Widget(&dialog);
  // Qt gives keyboard focus only within the active window, so without this the focus notices would
  // not arrive.
  window->activateWindow();
  QApplication::processEvents();
  auto* combo = Item<win::CComboBox>(kCombo);
  for (const char* s : {"A:", "B:", "C:"}) combo->AddString(s);
  combo->SetCurSel(0);
  EXPECT_TRUE(dialog.notices.empty());
  QWidget* combo_widget = Widget(combo);
  combo_widget->setFocus();
  QApplication::processEvents();
  Key(combo_widget, QEvent::KeyPress, Qt::Key_Down);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_NE(std::find(dialog.notices.begin(), dialog.notices.end(), Notice{kCombo, win::CBN_SELCHANGE}),
            dialog.notices.end());

  dialog.notices.clear();
  Widget(dialog.GetDlgItem(kList))->setFocus();
  QApplication::processEvents();
  Widget(dialog.GetDlgItem(kEdit))->setFocus();
  QApplication::processEvents();
  // Leaving the combo box is told before the list gains focus. The edit that takes focus last adds
  // no notice of its own.
  const std::vector<Notice> expected = {{kCombo, win::CBN_KILLFOCUS}, {kList, win::LBN_SETFOCUS},
                                        {kList, win::LBN_KILLFOCUS}};
  EXPECT_EQ(dialog.notices, expected);
}

}  // namespace
