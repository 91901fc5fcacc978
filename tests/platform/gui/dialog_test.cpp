/*
 * Runs dialogs built from in-memory templates and checks their layout, default keys, data exchange
 * and focus. The fixture installs the template lookup, and a message box handler that records the
 * text and answers at once, so a refused input does not wait for a user. FormDialog ties its
 * members to controls in DoDataExchange, which UpdateData runs in either direction. Modal tests
 * act from a zero-delay timer set up during initialisation, since DoModal returns after the dialog
 * has ended; modeless tests send Qt key events directly to a widget.
 */
#include "platform/gui/dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/qt_window_internal.h"

namespace {

using win::BOOL;
using win::FALSE;
using win::TRUE;

using win::ControlKind;
using win::ControlTemplate;
using win::DialogTemplate;
namespace CS = win::ControlStyle;

constexpr win::UINT kFormDialog = 9001;  // an edit, check box, radio group, list and buttons
constexpr win::UINT kBareDialog = 9002;  // no controls at all
constexpr int kEditId = 100, kCheckId = 101, kRadioA = 102, kRadioB = 103, kRadioC = 104, kListId = 105;
constexpr int kAfterRadios = 106;

std::string Sjis(const char* utf8) { return win::Utf8ToCp932Lossy(utf8); }

// Position and size are in dialog units, not pixels; the text is given in UTF-8 and stored as
// CP932.
ControlTemplate Ctl(int id, ControlKind kind, const char* text, int x, int y, int cx, int cy, unsigned style) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = Sjis(text);
  c.x = x, c.y = y, c.cx = cx, c.cy = cy;
  c.style = style;
  return c;
}

// The map is built on the first call and is const afterwards, so the returned pointers stay valid
// for later lookups. An unknown id gives nullptr, which the modal test uses to make DoModal fail.
const DialogTemplate* TestTemplates(win::UINT id) {
  static const std::map<win::UINT, DialogTemplate> templates = [] {
    std::map<win::UINT, DialogTemplate> all;
    DialogTemplate form;
    form.caption = Sjis("テスト");
    form.cx = 200, form.cy = 120;
    form.font_face = Sjis("ＭＳ ゴシック");
    form.point_size = 9;
    form.style = win::DialogStyle::Caption | win::DialogStyle::CloseBox;
    // The order of this list matters. Tab is expected to go from the edit to the check box, and
    // the Group style on kRadioA and again on kAfterRadios marks where the radio group starts and
    // where the next group begins.
    form.controls = {
        Ctl(kEditId, ControlKind::Edit, "", 10, 10, 80, 12, CS::TabStop | CS::AutoHScroll),
        Ctl(kCheckId, ControlKind::CheckBox, "確認", 10, 26, 60, 10, CS::TabStop | CS::AutoCheck),
        Ctl(kRadioA, ControlKind::RadioButton, "A", 10, 40, 30, 10, CS::TabStop | CS::Group | CS::AutoCheck),
        Ctl(kRadioB, ControlKind::RadioButton, "B", 40, 40, 30, 10, CS::AutoCheck),
        Ctl(kRadioC, ControlKind::RadioButton, "C", 70, 40, 30, 10, CS::AutoCheck),
        Ctl(kAfterRadios, ControlKind::CheckBox, "D", 100, 40, 30, 10, CS::Group | CS::AutoCheck),
        Ctl(kListId, ControlKind::ListBox, "", 110, 10, 80, 60, CS::TabStop | CS::Notify),
        Ctl(win::IDOK, ControlKind::PushButton, "ＯＫ", 90, 100, 50, 14, CS::TabStop | CS::DefaultButton),
        Ctl(win::IDCANCEL, ControlKind::PushButton, "取消", 145, 100, 50, 14, CS::TabStop),
    };
    all[kFormDialog] = form;
    DialogTemplate bare;
    bare.cx = 80, bare.cy = 40;
    bare.font_face = Sjis("ＭＳ Ｐゴシック");
    bare.style = win::DialogStyle::Caption;
    all[kBareDialog] = bare;
    return all;
  }();
  auto it = templates.find(id);
  return it == templates.end() ? nullptr : &it->second;
}

// A list box that takes Left for itself and leaves every other key to the list box.
class KeyListBox : public win::CListBox {
 public:
  std::vector<int> keys;

 protected:
  // The key is recorded before the choice is made, so Left shows up in keys although the base
  // class does not get it.
  void OnKeyDown(win::UINT key, win::UINT repeat, win::UINT flags) override {
    keys.push_back(static_cast<int>(key));
    if (key != win::VK_LEFT) CListBox::OnKeyDown(key, repeat, flags);
  }
};

// A dialog whose members are exchanged with the form's controls.
class FormDialog : public win::CDialog {
 public:
  explicit FormDialog(win::UINT id = kFormDialog) : CDialog(id) {}
  std::string text;
  int number = 7;
  // Chooses whether the edit is exchanged with text or with number. Set it before the dialog is
  // created, because the controls are first loaded during initialisation.
  bool number_is_text = false;
  int checked = 0;
  // Zero-based position within the radio group, so 1 means kRadioB; -1 means no button is checked.
  int radio = 1;
  KeyListBox list;  // takes over control kListId
  std::vector<int> keys_down;
  // Called after the base class has done its part of the initialisation, while the dialog is still
  // being set up.
  std::function<void(FormDialog&)> on_init;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CDialog::OnInitDialog();
    if (on_init) on_init(*this);
    return r;
  }
  // One function serves both directions; dx carries which one is running. The edit comes before
  // the check box and the radio group, so a refused number stops the exchange before those two
  // members are written.
  void DoDataExchange(win::CDataExchange* dx) override {
    win::DDX_Control(dx, kListId, list);
    if (number_is_text) {
      win::DDX_Text(dx, kEditId, text);
    } else {
      win::DDX_Text(dx, kEditId, number);
    }
    win::DDX_Check(dx, kCheckId, checked);
    win::DDX_Radio(dx, kRadioA, radio);
  }
  // Records the keys that reach the dialog itself, as opposed to those its controls handle.
  void OnKeyDown(win::UINT key, win::UINT repeat, win::UINT flags) override {
    keys_down.push_back(static_cast<int>(key));
    CDialog::OnKeyDown(key, repeat, flags);
  }
};

// The message box handler captures this fixture, so TearDown must remove it before the fixture is
// destroyed.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before any widget is created.
    win::host::EnsureApplication();
    win::SetDialogTemplateLookup(&TestTemplates);
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      boxes.push_back(text);
      return win::IDOK;
    });
  }
  void TearDown() override {
    win::SetMessageBoxHandler(nullptr);
    win::SetDialogTemplateLookup(nullptr);
  }
  std::vector<std::string> boxes;
};

// sendEvent delivers at once, so the handlers have run by the time this returns. It does not take
// ownership, which allows the events to live on the stack.
void PressKey(QWidget* target, int qt_key) {
  QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, qt_key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

QWidget* Widget(const win::CWnd* wnd) { return win::host::OuterWidget(wnd); }

TEST_F(DialogTest, DialogUnitsFollowTheFont) {
  const win::DialogBaseUnits gothic9 = win::GetDialogBaseUnits(Sjis("ＭＳ ゴシック").c_str(), 9);
  // IPAGothic at 12 pixels: half-width letters are 6 pixels, so 4 units are 6 pixels.
  EXPECT_EQ(gothic9.cx, 6);
  // The height depends on the font's own metrics, so a range is checked here rather than one
  // number.
  EXPECT_GE(gothic9.cy, 12);
  EXPECT_LE(gothic9.cy, 14);
  const win::DialogBaseUnits gothic10 = win::GetDialogBaseUnits(Sjis("ＭＳ ゴシック").c_str(), 10);
  EXPECT_GE(gothic10.cy, gothic9.cy);
  // Edges convert one by one, so neighbours stay neighbours.
  const win::RECT a = win::DialogUnitsToPixels({6, 13}, 0, 0, 45, 10);
  const win::RECT b = win::DialogUnitsToPixels({6, 13}, 45, 0, 20, 10);
  EXPECT_EQ(a.right, b.left);
  // Integer division drops the fraction: 45 * 6 / 4 is 67, not 67.5, both as the right edge of a
  // and as the left edge of b. The bottom is 10 * 13 / 8 = 16.
  EXPECT_EQ(a.right, 45 * 6 / 4);
  EXPECT_EQ(a.bottom, 10 * 13 / 8);
}

TEST_F(DialogTest, ModelessDialogPlacesControlsFromTheTemplate) {
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormDialog));
  EXPECT_FALSE(dialog.IsWindowVisible());  // created hidden; the program shows it
  // Expected pixels are computed from the dialog's own base units, so the checks hold whatever
  // exact height the font gives.
  const win::DialogBaseUnits u = dialog.base_units();
  win::CRect client;
  dialog.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 200 * u.cx / 4);
  EXPECT_EQ(client.Height(), 120 * u.cy / 8);

  win::CWnd* ok = dialog.GetDlgItem(win::IDOK);
  ASSERT_NE(ok, nullptr);
  win::CRect r;
  ok->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while the template counts from the dialog's
  // client area.
  dialog.ScreenToClient(&r);
  EXPECT_EQ(r, win::CRect(win::DialogUnitsToPixels(u, 90, 100, 50, 14)));
  EXPECT_EQ(ok->GetWindowText(), Sjis("ＯＫ"));
  win::LOGFONT font;
  ASSERT_NE(dialog.GetFont(), nullptr);
  ASSERT_NE(dialog.GetFont()->GetLogFont(&font), 0);
  EXPECT_STREQ(font.lfFaceName, Sjis("ＭＳ ゴシック").c_str());
  // The same font object is expected, not an equal copy: the control shares the dialog's font.
  EXPECT_EQ(ok->GetFont(), dialog.GetFont());
  // The member took the list box over: the dialog finds the member.
  EXPECT_EQ(dialog.GetDlgItem(kListId), &dialog.list);
  // The 7 is the initial value of number, which shows that creation loaded the members into the
  // controls.
  EXPECT_EQ(dialog.GetDlgItemText(kEditId), "7");
  // Default modeless OK and Cancel hide the dialog.
  dialog.ShowWindow(win::SW_SHOW);
  EXPECT_TRUE(dialog.IsWindowVisible());
  // Sends the command that a click on the Cancel button would produce.
  dialog.SendMessage(win::WM_COMMAND, win::MAKEWPARAM(win::IDCANCEL, win::BN_CLICKED), 0);
  EXPECT_FALSE(dialog.IsWindowVisible());
}

// A modal dialog runs until a key or a handler ends it; the result is what EndDialog got.
TEST_F(DialogTest, ModalDialogEndsByEnterEscapeAndEndDialog) {
  struct Case {
    const char* name;
    int qt_key;  // 0: EndDialog(42) from a timer
    int expected;
  };
  const Case cases[] = {{"Enter", Qt::Key_Return, win::IDOK}, {"Escape", Qt::Key_Escape, win::IDCANCEL},
                        {"EndDialog", 0, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormDialog dialog;
    dialog.on_init = [&c](FormDialog& d) {
      // The timer fires once DoModal's event loop is running. The captured references stay valid
      // because the case and the dialog both outlive the DoModal call.
      QTimer::singleShot(0, [&c, &d] {
        if (c.qt_key == 0) {
          d.EndDialog(42);
        } else {
          // The key goes to the edit, not to the dialog, so the test also covers its way from a
          // control to the default handling.
          PressKey(Widget(d.GetDlgItem(kEditId)), c.qt_key);
        }
      });
    };
    EXPECT_EQ(dialog.DoModal(), c.expected);
    // Ending the dialog destroys the window while the C++ object lives on.
    EXPECT_FALSE(dialog.IsWindow());
  }
  // TestTemplates has no entry for this id, so there is nothing to show and DoModal reports -1.
  FormDialog missing(4711);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, EnterOnDisabledDefaultButtonDoesNothingAndBareDialogGetsTheKey) {
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormDialog));
  dialog.ShowWindow(win::SW_SHOW);
  // A modeless OK hides the dialog by default, so a dialog that is still visible after Enter shows
  // that OK did not run.
  dialog.GetDlgItem(win::IDOK)->EnableWindow(FALSE);
  PressKey(Widget(dialog.GetDlgItem(kEditId)), Qt::Key_Return);
  EXPECT_TRUE(dialog.IsWindowVisible());

  // None of the controls named in DoDataExchange exist in this template, and creation must still
  // succeed. With no control to take Enter, the key arrives at the dialog's own OnKeyDown.
  FormDialog bare(kBareDialog);
  ASSERT_TRUE(bare.Create(kBareDialog));
  bare.ShowWindow(win::SW_SHOW);
  PressKey(Widget(&bare), Qt::Key_Return);
  EXPECT_EQ(bare.keys_down, std::vector<int>{static_cast<int>(win::VK_RETURN)});
  EXPECT_TRUE(bare.IsWindowVisible());
}

TEST_F(DialogTest, DataExchangeRefusesANonIntegerAndKeepsTheOldValue) {
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormDialog));
  struct Case {
    const char* typed;
    bool accepted;
    int value;
  };
  // The cases share one dialog and depend on their order: -3 is accepted second and must survive
  // the four refusals after it, until 13 replaces it. The long number is refused because it does
  // not fit an int.
  const Case cases[] = {{" 20 ", true, 20}, {"-3", true, -3}, {"abc", false, -3}, {"1.5", false, -3},
                        {"", false, -3},    {"99999999999", false, -3}, {"13", true, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    dialog.SetDlgItemText(kEditId, c.typed);
    // The member is cleared while the box on screen is checked, so checked becomes 1 exactly when
    // the exchange gets past the edit.
    dialog.checked = 0;
    dialog.CheckDlgButton(kCheckId, win::BST_CHECKED);
    EXPECT_EQ(dialog.UpdateData(TRUE), c.accepted ? TRUE : FALSE);
    EXPECT_EQ(dialog.number, c.value);
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(dialog.checked, 1);
    } else {
      // A fatal check, since boxes[0] below must not be read from an empty vector.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], Sjis("整数を入力してください。"));
      EXPECT_EQ(dialog.checked, 0);  // the exchanges after the refused one did not run
    }
  }
}

TEST_F(DialogTest, RadioGroupExchangeAndAutomaticExclusion) {
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormDialog));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 1u);  // radio = 1 loaded at initialisation
  // The click moves the check mark on screen; radio keeps its old value until UpdateData(TRUE)
  // reads the group.
  static_cast<win::CButton*>(dialog.GetDlgItem(kRadioC))->Click();
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioB), 0u);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kAfterRadios), 0u);
  // Checked on purpose before reading: if this control counted as part of the group, it could
  // disturb the index 2 expected for C.
  dialog.CheckDlgButton(kAfterRadios, win::BST_CHECKED);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.radio, 2);  // the check box after the group is not part of it
  dialog.radio = -1;
  dialog.UpdateData(FALSE);
  // Adding the three states checks in one go that loading -1 cleared the whole group.
  EXPECT_EQ(dialog.IsDlgButtonChecked(kRadioA) + dialog.IsDlgButtonChecked(kRadioB) +
                dialog.IsDlgButtonChecked(kRadioC),
            0u);
  dialog.UpdateData(TRUE);
  EXPECT_EQ(dialog.radio, -1);
}

TEST_F(DialogTest, BoundMemberReceivesTheControlsKeys) {
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create(kFormDialog));
  dialog.ShowWindow(win::SW_SHOW);
  for (const char* s : {"a", "b", "c"}) dialog.list.AddString(s);
  // Starting at the first row lets Down move the selection to 1. If Left also reached the base
  // class, the final index could differ.
  dialog.list.SetCurSel(0);
  QWidget* view = Widget(&dialog.list);
  view->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(view, &down);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(view, &left);
  EXPECT_EQ(dialog.list.keys, (std::vector<int>{static_cast<int>(win::VK_DOWN), static_cast<int>(win::VK_LEFT)}));
  EXPECT_EQ(dialog.list.GetCurSel(), 1);  // Down reached the list box, Left did not
}

// A main window whose accelerators would take every letter offered to it.
class GreedyMainWindow : public win::CWnd {
 public:
  int offered = 0;
  BOOL PreTranslateMessage(win::MSG* msg) override {
    if (msg->wParam < 'A' || msg->wParam > 'Z') return FALSE;
    ++offered;
    return TRUE;
  }
};

// Ctrl+letter belongs to the dialog's control (a list box that wants it, an
// edit's own Ctrl+A), not to the main window's accelerators.
TEST_F(DialogTest, ControlLetterKeysStayWithTheDialog) {
  win::CWinApp app;
  GreedyMainWindow main;
  ASSERT_TRUE(main.Create("main", win::WS_OVERLAPPEDWINDOW, win::CRect(0, 0, 200, 100), nullptr));
  // Makes this window the application's main window, the one whose accelerators could compete for
  // the keys.
  app.m_pMainWnd = &main;
  FormDialog dialog;
  dialog.number_is_text = true;
  dialog.text = "name";
  ASSERT_TRUE(dialog.Create(kFormDialog));
  dialog.ShowWindow(win::SW_SHOW);
  QWidget* view = Widget(&dialog.list);
  QKeyEvent control_down(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(view, &control_down);
  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
  QApplication::sendEvent(view, &q);
  // The last entry is checked because the Control key itself was sent to the list first.
  EXPECT_EQ(dialog.list.keys.back(), static_cast<int>('Q'));

  auto* edit = static_cast<win::CEdit*>(dialog.GetDlgItem(kEditId));
  // Puts the caret behind "name" with nothing selected, so a selection from 0 to 4 afterwards can
  // come only from Ctrl+A.
  edit->SetSel(4, 4);
  QWidget* line = Widget(edit);
  QApplication::sendEvent(line, &control_down);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(line, &a);
  int start = -1, end = -1;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 0);  // the edit's own select-all ran
  EXPECT_EQ(end, 4);
  EXPECT_EQ(main.offered, 0);  // neither key was offered to the main window
  QKeyEvent control_up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(line, &control_up);
  // The main window is destroyed before app, so the pointer is cleared while both still exist.
  app.m_pMainWnd = nullptr;
}

TEST_F(DialogTest, TabMovesThroughTabStopsAndEditGetsSelected) {
  FormDialog dialog;
  dialog.number_is_text = true;
  dialog.text = "name";
  dialog.on_init = [](FormDialog& d) {
    QTimer::singleShot(0, [&d] {
      QApplication::processEvents();  // the window system's activation of the shown dialog
      // These checks are not fatal on purpose: an ASSERT would leave the lambda before EndDialog,
      // and DoModal would keep running.
      EXPECT_EQ(win::CWnd::GetFocus(), d.GetDlgItem(kEditId));
      int start = -1, end = -1;
      static_cast<win::CEdit*>(d.GetDlgItem(kEditId))->GetSel(start, end);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, 4);
      // The edit is the first tab stop and the check box the next one in the template.
      PressKey(Widget(d.GetDlgItem(kEditId)), Qt::Key_Tab);
      EXPECT_EQ(win::CWnd::GetFocus(), d.GetDlgItem(kCheckId));
      d.EndDialog(win::IDCANCEL);
    });
  };
  EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
}

}  // namespace
