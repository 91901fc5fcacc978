/*
 * Checks the window layer on real Qt widgets: painting, keyboard and mouse input, timers, placing
 * and stacking, posted messages, file drops, destruction, captions and the wait cursor. Most tests
 * create a recording window, cause something through the window calls or through synthetic Qt
 * events, pump the message queue, and compare what the window wrote down. Painting, timers and
 * posted messages arrive only while messages are pumped, whereas sent messages and synthetic
 * events are handled inside the call. Tests therefore clear the records before the step they
 * examine and wait on a condition instead of a fixed time.
 */
#include "platform/gui/wnd.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/gui/dropfiles.h"
#include "platform/gui/input.h"
#include "platform/drives.h"
#include "tests/platform/gui/gui_test_util.h"
#include "tests/support/test_support.h"

namespace {

using gui_test::PumpUntil;
using win::CPoint;
using win::UINT;

// A window that writes down the messages it gets.
class RecordingWnd : public win::CWnd {
 public:
  // Names of the messages in the order they came; tests compare the whole list, so an unexpected
  // extra message is noticed too.
  std::vector<std::string> log;
  std::vector<UINT> keys_down, keys_up, sys_keys, chars;
  std::vector<int> key_flags;
  std::vector<win::UINT_PTR> timers;
  // Kept apart from timers, so a hurried pass can be told from a regular one.
  std::vector<win::UINT_PTR> hurried;
  std::vector<std::string> dropped;
  std::vector<CPoint> clicks;
  win::RECT last_paint{};
  bool shift_in_key = false;
  bool erase_with_default = true;
  int private_messages = 0;
  win::LPARAM private_lparam = 0;

  // Catches the private message before the base class sorts messages out to the handlers. Counting
  // here shows delivery whether the message was sent or posted.
  win::LRESULT WindowProc(UINT message, win::WPARAM wparam, win::LPARAM lparam) override {
    if (message == win::WM_COMMNOTIFY) {
      ++private_messages;
      private_lparam = lparam;
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }

 protected:
  void OnPaint() override {
    // Constructing the paint DC begins the paint and marks the area as done; without it the window
    // would still count as needing paint.
    win::CPaintDC dc(this);
    last_paint = dc.m_ps.rcPaint;
    log.push_back("paint");
  }
  win::BOOL OnEraseBkgnd(win::CDC* dc) override {
    log.push_back("erase");
    return erase_with_default ? CWnd::OnEraseBkgnd(dc) : win::TRUE;
  }
  void OnShowWindow(win::BOOL show, UINT) override { log.push_back(show ? "show" : "hide"); }
  // The limits are left as they came, so the entry only shows that a size change asked for them.
  void OnGetMinMaxInfo(win::MINMAXINFO*) override { log.push_back("minmax"); }
  void OnDestroy() override { log.push_back("destroy"); }
  void OnKeyDown(UINT key, UINT, UINT flags) override {
    keys_down.push_back(key);
    key_flags.push_back(static_cast<int>(flags));
    // Read inside the handler, because what matters is the key state at the time of this message.
    // A negative value means the key is down.
    shift_in_key = win::GetKeyState(win::VK_SHIFT) < 0;
  }
  void OnKeyUp(UINT key, UINT, UINT) override { keys_up.push_back(key); }
  void OnSysKeyDown(UINT key, UINT, UINT) override { sys_keys.push_back(key); }
  void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
  void OnTimer(win::UINT_PTR id) override { timers.push_back(id); }
  void OnTimerHurried(win::UINT_PTR id) override { hurried.push_back(id); }
  void OnLButtonDown(UINT, CPoint p) override {
    log.push_back("ldown");
    clicks.push_back(p);
  }
  void OnLButtonDblClk(UINT, CPoint) override { log.push_back("ldbl"); }
  void OnRButtonDown(UINT, CPoint) override { log.push_back("rdown"); }
  void OnDropFiles(win::HDROP drop) override {
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    UINT n = win::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char path[260];
      win::DragQueryFile(drop, i, path, sizeof path);
      dropped.emplace_back(path);
    }
    // Releases the drop, so it comes after the last path has been copied out.
    win::DragFinish(drop);
  }
};

constexpr win::DWORD kPopup = win::WS_POPUP;

// Creates a hidden popup and hands ownership to the caller. The rectangle is given by its edges,
// so the default 120 by 90 runs from 10,10 to 130,100. A popup has no frame, so its client area is
// as large as the window.
std::unique_ptr<RecordingWnd> MakeWindow(int w = 120, int h = 90, win::DWORD style = kPopup) {
  auto wnd = std::make_unique<RecordingWnd>();
  EXPECT_TRUE(wnd->Create("test", style, win::RECT{10, 10, 10 + w, 10 + h}, nullptr));
  return wnd;
}

// Waits for the first paint and then empties the log, so a test sees only the messages it causes
// itself.
void ShowAndSettle(RecordingWnd& wnd) {
  wnd.ShowWindow(win::SW_SHOW);
  PumpUntil([&] { return !wnd.log.empty() && wnd.log.back() == "paint"; });
  wnd.log.clear();
}

// Reads back what is on the window now. The DC is released on return, so it does not stay open
// between checks.
win::COLORREF PixelAt(win::CWnd& wnd, int x, int y) {
  win::CClientDC dc(&wnd);
  return dc.GetPixel(x, y);
}

constexpr win::COLORREF kRed = win::RGB(255, 0, 0);
constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);

TEST(Window, DrawingOutsidePaintPersistsAndAPartialInvalidationErasesOnlyItsArea) {
  auto wnd = MakeWindow();
  ShowAndSettle(*wnd);
  {
    // Draws outside any paint handler. The red has to survive the pumping below, since a repaint
    // would erase it.
    win::CClientDC dc(wnd.get());
    win::RECT all{0, 0, 120, 90};
    dc.FillSolidRect(&all, kRed);
  }
  win::PumpWaitingMessages();
  EXPECT_EQ(PixelAt(*wnd, 5, 5), kRed);
  EXPECT_TRUE(wnd->log.empty()) << "drawing through a client DC causes no paint";

  // The right and bottom edges do not belong to the area: column 25 is erased to white, while
  // columns 19 and 40 stay red.
  win::RECT part{20, 30, 40, 50};
  wnd->InvalidateRect(&part, win::TRUE);
  wnd->InvalidateRect(&part, win::TRUE);  // coalesced into one paint
  ASSERT_TRUE(PumpUntil([&] { return !wnd->log.empty(); }));
  // Pumps once more, so that a second paint from the second InvalidateRect would show up in the
  // log.
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->log, (std::vector<std::string>{"erase", "paint"}));
  EXPECT_EQ(wnd->last_paint.left, 20);
  EXPECT_EQ(wnd->last_paint.top, 30);
  EXPECT_EQ(wnd->last_paint.right, 40);
  EXPECT_EQ(wnd->last_paint.bottom, 50);
  EXPECT_EQ(PixelAt(*wnd, 25, 35), kWhite) << "erased with the window's background";
  EXPECT_EQ(PixelAt(*wnd, 19, 35), kRed);
  EXPECT_EQ(PixelAt(*wnd, 40, 35), kRed);

  // Without erasing: paint only.
  wnd->log.clear();
  // FALSE asks for no background erase, so the log holds only the paint.
  wnd->InvalidateRect(&part, win::FALSE);
  ASSERT_TRUE(PumpUntil([&] { return !wnd->log.empty(); }));
  EXPECT_EQ(wnd->log, (std::vector<std::string>{"paint"}));
}

TEST(Window, AHiddenWindowIsPaintedOnlyOnceShown) {
  auto wnd = MakeWindow();
  wnd->Invalidate();
  win::PumpWaitingMessages();
  // Only paint is ruled out here; the hidden window may have logged other messages.
  EXPECT_TRUE(std::find(wnd->log.begin(), wnd->log.end(), "paint") == wnd->log.end());
  wnd->ShowWindow(win::SW_SHOWNA);
  EXPECT_TRUE(PumpUntil([&] { return !wnd->log.empty() && wnd->log.back() == "paint"; }));
  // The show message arrives before the window is painted.
  EXPECT_EQ(wnd->log.front(), "show");
  wnd->UpdateWindow();  // nothing pending: no paint
  EXPECT_EQ(std::count(wnd->log.begin(), wnd->log.end(), "paint"), 1);
}

TEST(Window, VirtualKeyCodes) {
  auto wnd = MakeWindow();
  ShowAndSettle(*wnd);
  struct Case {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    UINT vk;
  };
  // Several keys may share one code: both Enter keys give 13 and both Japanese input keys give
  // 229. Letters give their capital whether or not Shift is held.
  const Case cases[] = {
      {Qt::Key_Tab, Qt::NoModifier, 9},       {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, 13}, {Qt::Key_Shift, Qt::ShiftModifier, 16},
      {Qt::Key_Control, Qt::ControlModifier, 17}, {Qt::Key_Escape, Qt::NoModifier, 27},
      {Qt::Key_Space, Qt::NoModifier, 32},    {Qt::Key_PageUp, Qt::NoModifier, 33},
      {Qt::Key_PageDown, Qt::NoModifier, 34}, {Qt::Key_End, Qt::NoModifier, 35},
      {Qt::Key_Home, Qt::NoModifier, 36},     {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_Up, Qt::NoModifier, 38},       {Qt::Key_Right, Qt::NoModifier, 39},
      {Qt::Key_Down, Qt::NoModifier, 40},     {Qt::Key_Insert, Qt::NoModifier, 45},
      {Qt::Key_Delete, Qt::NoModifier, 46},   {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},    {Qt::Key_0, Qt::NoModifier, '0'},
      {Qt::Key_9, Qt::NoModifier, '9'},       {Qt::Key_F1, Qt::NoModifier, 112},
      {Qt::Key_Zenkaku_Hankaku, Qt::NoModifier, 229}, {Qt::Key_Henkan, Qt::NoModifier, 229},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the size checks prove one message per press and per release, and
    // also guard the access to element 0.
    wnd->keys_down.clear();
    wnd->keys_up.clear();
    gui_test::SendKey(wnd.get(), QEvent::KeyPress, c.qt_key, c.modifiers);
    gui_test::SendKey(wnd.get(), QEvent::KeyRelease, c.qt_key, c.modifiers);
    ASSERT_EQ(wnd->keys_down.size(), 1u) << c.qt_key;
    EXPECT_EQ(wnd->keys_down[0], c.vk) << c.qt_key;
    ASSERT_EQ(wnd->keys_up.size(), 1u) << c.qt_key;
    EXPECT_EQ(wnd->keys_up[0], c.vk) << c.qt_key;
  }
}

TEST(Window, ShiftStateRepeatFlagCharactersAndAltKeys) {
  auto wnd = MakeWindow();
  ShowAndSettle(*wnd);
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_TRUE(wnd->shift_in_key);
  // The state stays set between messages until the release of Shift is delivered.
  EXPECT_LT(win::GetKeyState(win::VK_SHIFT), 0);
  gui_test::SendKey(wnd.get(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(win::GetKeyState(win::VK_SHIFT), 0);

  wnd->key_flags.clear();
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", false);
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
  ASSERT_EQ(wnd->key_flags.size(), 2u);
  // The flag follows the autorepeat argument: the first press has it clear, the second has it set.
  EXPECT_EQ(wnd->key_flags[0] & win::KF_REPEAT, 0);
  EXPECT_NE(wnd->key_flags[1] & win::KF_REPEAT, 0);
  // The auto-repeat releases between repeats are no key-ups; the real release is.
  wnd->keys_up.clear();
  gui_test::SendKey(wnd.get(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
  gui_test::SendKey(wnd.get(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", false);
  EXPECT_EQ(wnd->keys_up, (std::vector<UINT>{win::VK_RETURN}));

  // A double-byte character arrives as its two code page 932 bytes.
  wnd->chars.clear();
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("あ"));
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(wnd->chars, (std::vector<UINT>{'a'})) << "a key without a virtual code sends nothing";

  wnd->keys_down.clear();
  // With Alt held, the key comes as a system key and not as an ordinary key press.
  gui_test::SendKey(wnd.get(), QEvent::KeyPress, Qt::Key_1, Qt::AltModifier, "1");
  EXPECT_TRUE(wnd->keys_down.empty());
  EXPECT_EQ(wnd->sys_keys, (std::vector<UINT>{'1'}));
  gui_test::SendKey(wnd.get(), QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
}

TEST(Window, TimersByIdUntilKilled) {
  auto wnd = MakeWindow();
  EXPECT_EQ(wnd->SetTimer(1, 5), 1u);
  EXPECT_EQ(wnd->SetTimer(7, 5), 7u);
  // Counts afresh at each call, so the waits below see the passes as they arrive.
  auto count = [&](win::UINT_PTR id) { return std::count(wnd->timers.begin(), wnd->timers.end(), id); };
  // Two passes of each show that a timer repeats and that timers with different ids run side by
  // side.
  ASSERT_TRUE(PumpUntil([&] { return count(1) >= 2 && count(7) >= 2; }));
  EXPECT_TRUE(wnd->KillTimer(1));
  // The second call finds no timer with this id any more and reports that.
  EXPECT_FALSE(wnd->KillTimer(1));
  auto ones = count(1);
  // Timer 7 has the same period and serves as the clock: while it goes on passing, a timer 1 that
  // was still alive would have passed too.
  ASSERT_TRUE(PumpUntil([&] { return count(7) >= 6; }));
  EXPECT_EQ(count(1), ones);
  wnd->KillTimer(7);
}

TEST(Window, AHurriedTimerPassesOnceSoonOnlyWhileTheTimerRuns) {
  auto wnd = MakeWindow();
  EXPECT_FALSE(wnd->HurryTimer(4)) << "no such timer";
  // An hour's period: every pass seen here is a hurried one.
  wnd->SetTimer(4, 3'600'000);
  EXPECT_TRUE(wnd->HurryTimer(4));
  EXPECT_TRUE(wnd->HurryTimer(4));
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->hurried, (std::vector<win::UINT_PTR>{4})) << "two asks before the pass give one";
  // The hurried pass goes to its own handler and does not count as a regular one.
  EXPECT_TRUE(wnd->timers.empty());
  EXPECT_TRUE(wnd->HurryTimer(4));
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->hurried.size(), 2u) << "an ask after the pass gives another";
  // A pass asked for and then overtaken by KillTimer does not come.
  EXPECT_TRUE(wnd->HurryTimer(4));
  // Killing the timer also withdraws the pass that was asked for, so the count stays at two.
  wnd->KillTimer(4);
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->hurried.size(), 2u);
  EXPECT_FALSE(wnd->HurryTimer(4));
}

TEST(Window, SetWindowPosFlags) {
  auto wnd = MakeWindow(100, 80);
  win::RECT r;
  wnd->GetWindowRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 100);

  wnd->log.clear();
  // SWP_NOSIZE makes the call ignore the 1 by 1 size, so only the position changes.
  wnd->SetWindowPos(nullptr, 50, 60, 1, 1, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  wnd->GetWindowRect(&r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<int>{50, 60, 100, 80}));
  EXPECT_TRUE(std::find(wnd->log.begin(), wnd->log.end(), "minmax") == wnd->log.end())
      << "no size change, no WM_GETMINMAXINFO";

  // SWP_NOMOVE makes the call ignore position 0,0, so the window stays at 50,60 and only grows.
  // The size change is what asks for the limits.
  wnd->SetWindowPos(nullptr, 0, 0, 150, 90, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  wnd->GetWindowRect(&r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<int>{50, 60, 150, 90}));
  EXPECT_TRUE(std::find(wnd->log.begin(), wnd->log.end(), "minmax") != wnd->log.end());
  win::RECT client;
  wnd->GetClientRect(&client);
  EXPECT_EQ(client.right, 150);

  // Showing and hiding through SetWindowPos sends no WM_SHOWWINDOW, as on Windows.
  wnd->log.clear();
  wnd->SetWindowPos(&win::CWnd::wndTopMost, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  EXPECT_TRUE(wnd->IsWindowVisible());
  // Being topmost is carried by a Qt window flag, so the widget itself is asked.
  EXPECT_TRUE(win::host::OuterWidget(wnd.get())->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(std::find(wnd->log.begin(), wnd->log.end(), "show") == wnd->log.end());
  wnd->GetWindowRect(&r);
  // Changing the flags must not move the window.
  EXPECT_EQ(r.left, 50);

  wnd->SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  EXPECT_TRUE(win::host::OuterWidget(wnd.get())->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      << "wndTop keeps a topmost window topmost";
  wnd->SetWindowPos(&win::CWnd::wndNoTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  EXPECT_FALSE(win::host::OuterWidget(wnd.get())->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Qt can hide a widget when its window flags change, so it is checked that the window is still
  // shown.
  EXPECT_TRUE(wnd->IsWindowVisible());

  wnd->SetWindowPos(nullptr, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_HIDEWINDOW);
  EXPECT_FALSE(wnd->IsWindowVisible());
  EXPECT_TRUE(std::find(wnd->log.begin(), wnd->log.end(), "hide") == wnd->log.end());

  // ShowWindow does send it, before the change.
  wnd->ShowWindow(win::SW_SHOWNA);
  wnd->ShowWindow(win::SW_HIDE);
  // The log was last cleared before the SetWindowPos calls, so the single show and the single hide
  // both come from ShowWindow.
  EXPECT_EQ(std::count(wnd->log.begin(), wnd->log.end(), "show"), 1);
  EXPECT_EQ(std::count(wnd->log.begin(), wnd->log.end(), "hide"), 1);
}

// Window managers that ignore the stay-on-top hint leave the stacking to the layer:
// whatever normal window is raised or shown, the topmost ones stay above it.
// A window manager may map a window at a size and place of its own (openbox at
// times used the size a zoom bar had before the program sized it). A window
// without a frame, which no user can move or size, gets the program's rectangle
// back; a framed window keeps what the user made of it; a window manager that
// insists is left its way.
TEST(Window, AWindowWithoutAFrameKeepsTheRectangleTheProgramGaveIt) {
  auto bar = MakeWindow(97, 16);
  // Positions above the screen's edge are allowed: the -5 has to come back unchanged.
  bar->SetWindowPos(nullptr, 300, -5, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  auto rect = [](win::CWnd& wnd) {
    win::RECT r{};
    wnd.GetWindowRect(&r);
    return std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  QWidget* outer = win::host::OuterWidget(bar.get());
  // Changes the Qt widget behind the layer's back, without SetWindowPos. The layer answers at
  // once, as the next check comes without pumping messages.
  outer->setGeometry(95, 32, 640, 480);  // what the window manager did
  EXPECT_EQ(rect(*bar), (std::vector<int>{300, -5, 97, 16}));
  win::RECT client{};
  bar->GetClientRect(&client);
  EXPECT_EQ(client.right, 97);
  EXPECT_EQ(client.bottom, 16);

  // After enough repeats the layer stops putting its rectangle back, which avoids an endless
  // struggle over the place.
  for (int i = 0; i < 5; ++i) outer->setGeometry(95, 32, 640, 480);
  EXPECT_EQ(rect(*bar), (std::vector<int>{95, 32, 640, 480}));
  // The program's next placing is kept again.
  bar->SetWindowPos(nullptr, 20, 30, 150, 40, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  // The SetWindowPos above starts the count anew, so this move is undone again.
  outer->move(0, 0);
  EXPECT_EQ(rect(*bar), (std::vector<int>{20, 30, 150, 40}));

  // A caption makes this a framed window, so a move that did not come from the program is kept.
  auto framed = MakeWindow(200, 100, win::WS_OVERLAPPED | win::WS_CAPTION);
  framed->ShowWindow(win::SW_SHOWNOACTIVATE);
  win::host::OuterWidget(framed.get())->move(60, 70);
  EXPECT_EQ(rect(*framed)[0], 60);
}

TEST(Window, TopmostWindowsStayAboveARaisedOrShownNormalWindow) {
  auto tool = MakeWindow();
  auto image = MakeWindow();
  auto main = MakeWindow();
  auto other_tool = MakeWindow();
  // The list runs from the bottom window to the top one.
  auto order = [] { return win::host::StackingOrder(); };
  main->ShowWindow(win::SW_SHOW);
  // Leaves place, size and activation alone, so these calls change only the stacking and, where
  // asked, the visibility.
  constexpr win::UINT kKeep = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;
  tool->SetWindowPos(&win::CWnd::wndTopMost, 0, 0, 0, 0, kKeep | win::SWP_SHOWWINDOW);
  other_tool->SetWindowPos(&win::CWnd::wndTopMost, 0, 0, 0, 0, kKeep | win::SWP_SHOWWINDOW);
  // wndTop raises a normal window only to the top of the normal ones. It is placed last here and
  // still ends up below both topmost windows.
  image->SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0, kKeep | win::SWP_SHOWWINDOW);
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{main.get(), image.get(), tool.get(), other_tool.get()}));

  main->BringWindowToTop();
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{image.get(), main.get(), tool.get(), other_tool.get()}));
  tool->SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0, kKeep);
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{image.get(), main.get(), other_tool.get(), tool.get()}))
      << "a topmost window raised goes to the top of its own band";

  // Shown again without activation, as the image window is for the next picture.
  image->ShowWindow(win::SW_HIDE);
  // Hiding takes the window out of the order, and showing it again puts it on top of the normal
  // windows, above main.
  image->ShowWindow(win::SW_SHOWNA);
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{main.get(), image.get(), other_tool.get(), tool.get()}));

  other_tool->SetWindowPos(&win::CWnd::wndNoTopMost, 0, 0, 0, 0, kKeep);
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{main.get(), image.get(), other_tool.get(), tool.get()}))
      << "no longer topmost: on top of the normal windows, below the topmost";
  main->SetWindowPos(&win::CWnd::wndBottom, 0, 0, 0, 0, kKeep);
  // The window is visible already, yet SW_SHOW still raises it above other_tool within the normal
  // ones.
  image->ShowWindow(win::SW_SHOW);
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{main.get(), other_tool.get(), image.get(), tool.get()}));

  tool->ShowWindow(win::SW_HIDE);
  // Deletes the window object, so the order must not keep a pointer to it.
  image.reset();
  EXPECT_EQ(order(), (std::vector<win::CWnd*>{main.get(), other_tool.get()})) << "only shown windows that exist";
}

TEST(Window, PostedMessagesWaitSentMessagesDoNot) {
  auto wnd = MakeWindow();
  // Posting only queues the message: the count stays 0 until messages are pumped. SendMessage
  // further down has run the handler by the time it returns.
  wnd->PostMessage(win::WM_COMMNOTIFY, 0, win::VK_LEFT);
  EXPECT_EQ(wnd->private_messages, 0);
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->private_messages, 1);
  wnd->SendMessage(win::WM_COMMNOTIFY, 0, win::VK_TAB);
  EXPECT_EQ(wnd->private_messages, 2);
  EXPECT_EQ(wnd->private_lparam, static_cast<win::LPARAM>(win::VK_TAB));

  // A posted mouse message reaches the mouse handler.
  wnd->PostMessage(win::WM_RBUTTONDOWN, 0, win::MAKELPARAM(0, 0));
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->log.back(), "rdown");

  // A message posted to a window destroyed meanwhile is dropped.
  wnd->PostMessage(win::WM_COMMNOTIFY, 0, 0);
  wnd->DestroyWindow();
  win::PumpWaitingMessages();
  EXPECT_EQ(wnd->private_messages, 2);
  // A window that no longer exists accepts no message, and the caller is told so.
  EXPECT_FALSE(wnd->PostMessage(win::WM_COMMNOTIFY, 0, 0));
}

TEST(Window, MouseButtonsAndDoubleClicks) {
  auto wnd = MakeWindow();
  ShowAndSettle(*wnd);
  gui_test::SendMouse(wnd.get(), QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 20), Qt::LeftButton);
  gui_test::SendMouse(wnd.get(), QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(10, 20), Qt::NoButton);
  // Qt reports the second press of a double click as an event of its own, so the window gets one
  // ldown and one ldbl.
  gui_test::SendMouse(wnd.get(), QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(10, 20), Qt::LeftButton);
  gui_test::SendMouse(wnd.get(), QEvent::MouseButtonPress, Qt::RightButton, QPoint(3, 4), Qt::RightButton);
  EXPECT_EQ(wnd->log, (std::vector<std::string>{"ldown", "ldbl", "rdown"}));
  // Only the plain left press notes its position, hence one entry for three presses.
  ASSERT_EQ(wnd->clicks.size(), 1u);
  EXPECT_EQ(wnd->clicks[0], CPoint(10, 20));
}

TEST(Window, DroppedHostPathsBecomeProgramPathsAndOutsidePathsAreLeftOut) {
  mivu_test::TempConfig config;
  // This folder is what the program sees as C:\Photos, while the other one lies under no drive and
  // so has no program path.
  std::string photos = config.Host("c/Photos");
  mivu_test::WriteHostFile(photos + "/a.jpg", "x");
  std::string outside = config.Host("elsewhere");
  mivu_test::WriteHostFile(outside + "/b.jpg", "x");

  auto wnd = MakeWindow();
  // The window takes file drops only after asking for them.
  wnd->DragAcceptFiles();
  ShowAndSettle(*wnd);
  // Sends the enter event before the drop, as in a real drag. The data is a local that both events
  // point to, so it has to live until the second has been handled.
  auto drop = [&](const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win::host::ClientWidget(wnd.get()), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win::host::ClientWidget(wnd.get()), &event);
  };
  drop({QString::fromStdString(photos + "/a.jpg"), QString::fromStdString(outside + "/b.jpg"),
        QString::fromStdString(photos)});
  // Files and folders both arrive, in the order given, and the outside file is dropped from the
  // middle without stopping the rest.
  EXPECT_EQ(wnd->dropped, (std::vector<std::string>{"C:\\Photos\\a.jpg", "C:\\Photos"}));

  wnd->dropped.clear();
  drop({QString::fromStdString(outside + "/b.jpg")});
  EXPECT_TRUE(wnd->dropped.empty()) << "a drop of nothing the program can see is not delivered";

  // A name that is not UTF-8 arrives percent-encoded and keeps its bytes.
  mivu_test::WriteHostFile(photos + "/caf\xE9.jpg", "x");
  QMimeData data;
  // The URL is built from encoded bytes because a lone E9 is not valid UTF-8 and would be lost in
  // a QString. The slashes of the folder part are left unencoded so that it remains a path.
  data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(photos).toPercentEncoding("/") + "/caf%E9.jpg")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(win::host::ClientWidget(wnd.get()), &enter);
  QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(win::host::ClientWidget(wnd.get()), &event);
  ASSERT_EQ(wnd->dropped.size(), 1u);
  // Turning the program path back into a host path has to give the original bytes.
  EXPECT_EQ(win::ToHostPath(wnd->dropped[0]), photos + "/caf\xE9.jpg");
}

// A Qt control bound to a CWnd: Qt's own key handling runs only when the handler
// passes the key on to the default handling.
class KeyFilterWnd : public win::CWnd {
 public:
  bool pass_on = false;

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    // Holds back X unless told otherwise and passes on other keys, so one control shows both
    // behaviours.
    if (pass_on || key != 'X') CWnd::OnKeyDown(key, repeat, flags);
  }
};

TEST(Window, ControlsRunTheirOwnKeyHandlingOnlyThroughDefault) {
  auto parent = MakeWindow();
  auto* edit = new QLineEdit(win::host::ClientWidget(parent.get()));
  KeyFilterWnd control;
  // Binds the existing Qt widget to the CWnd as child 42 of the parent, so GetDlgItem finds it
  // like any control.
  win::host::AttachControl(&control, edit, parent.get(), 42);
  EXPECT_EQ(parent->GetDlgItem(42), &control);
  EXPECT_EQ(control.GetDlgCtrlID(), 42);
  // The event goes to the line edit itself, so the binding has to step in before Qt's own
  // handling.
  auto type = [&](int key, const char* text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
  };
  type(Qt::Key_X, "x");
  type(Qt::Key_Y, "y");
  // The x reached the handler but not the default handling, so only the y was typed.
  EXPECT_EQ(edit->text(), "y");
  control.pass_on = true;
  type(Qt::Key_X, "x");
  EXPECT_EQ(edit->text(), "yx");
  control.DestroyWindow();
  EXPECT_EQ(parent->GetDlgItem(42), nullptr);
}

TEST(Window, DestroyGoesToTheParentFirstThenTheChildren) {
  auto parent = MakeWindow();
  RecordingWnd child;
  // The child carries WS_CHILD and the id 7, under which the parent finds it until it is
  // destroyed.
  ASSERT_TRUE(child.Create("", win::WS_CHILD | win::WS_VISIBLE, win::RECT{5, 5, 25, 25}, parent.get(), 7));
  EXPECT_EQ(parent->GetDlgItem(7), &child);
  EXPECT_EQ(child.GetParent(), parent.get());
  std::vector<std::string> order;
  parent->log.clear();
  parent->DestroyWindow();
  EXPECT_EQ(parent->log, (std::vector<std::string>{"destroy"}));
  // One call on the parent reaches the child as well: it gets its own destroy message and stops
  // being a window.
  EXPECT_EQ(child.log.back(), "destroy");
  EXPECT_FALSE(child.IsWindow());
  EXPECT_FALSE(parent->IsWindow());
}

// A child that deletes its sibling while it is destroyed, as a window that owns
// another may do in OnDestroy.
class SiblingOwnerWnd : public win::CWnd {
 public:
  // Owned here, although it is a child of the same parent as this window.
  std::unique_ptr<RecordingWnd> sibling;

 protected:
  void OnDestroy() override {
    // Deletes a window that the parent is about to visit next.
    sibling.reset();
    win::CWnd::OnDestroy();
  }
};

TEST(Window, DestroyingAParentSkipsChildrenThatASiblingDeleted) {
  auto parent = MakeWindow();
  SiblingOwnerWnd first;
  // Created before its sibling, so the parent reaches this child first and the sibling is gone by
  // the time its turn would come.
  ASSERT_TRUE(first.Create("", win::WS_CHILD, win::RECT{0, 0, 10, 10}, parent.get(), 1));
  first.sibling = std::make_unique<RecordingWnd>();
  ASSERT_TRUE(first.sibling->Create("", win::WS_CHILD, win::RECT{10, 0, 20, 10}, parent.get(), 2));
  parent->DestroyWindow();  // under the sanitizers, a freed sibling would be touched here
  EXPECT_FALSE(first.IsWindow());
  EXPECT_EQ(first.sibling, nullptr);
  EXPECT_FALSE(parent->IsWindow());
}

TEST(Window, CaptionTextRoundTripsInCodePage932) {
  auto wnd = MakeWindow();
  // Four double-byte characters, eight bytes in all. The window keeps these bytes, while Qt's
  // title shows them as Unicode.
  std::string title = "\x82\x6c\x82\x68\x82\x75\x82\x74";  // "ＭＩＶＵ"
  wnd->SetWindowText(title.c_str());
  EXPECT_EQ(wnd->GetWindowText(), title);
  EXPECT_EQ(win::host::OuterWidget(wnd.get())->windowTitle(), QString::fromUtf8("ＭＩＶＵ"));
  // The emoji has no form in code page 932, so it is first changed into a program name. The Qt
  // title shows the real character again, and GetWindowText returns the program's form.
  const std::string with_name = title + " - C:\\" + *win::HostNameToProgramName("\xF0\x9F\x98\x80");
  wnd->SetWindowText(with_name.c_str());
  EXPECT_EQ(win::host::OuterWidget(wnd.get())->windowTitle(), QString::fromUtf8("ＭＩＶＵ - C:\\😀"));
  EXPECT_EQ(wnd->GetWindowText(), with_name);
  wnd->SetWindowText(title.c_str());
  char small[4];
  // A buffer of 4 holds 3 bytes and the closing zero. The cut counts bytes, not characters, and
  // here falls inside the second character.
  EXPECT_EQ(wnd->GetWindowText(small, sizeof small), 3);
  EXPECT_EQ(std::string(small), title.substr(0, 3));
}

}  // namespace

namespace {

TEST(Window, ATransferredWindowKeepsItsTimersAndItsPlaceAmongTheChildren) {
  auto parent = MakeWindow();
  RecordingWnd first, second;
  ASSERT_TRUE(first.Create("", win::WS_CHILD, win::RECT{0, 0, 10, 10}, parent.get(), 5));
  // The timer is started on the first window before the transfer, so its later passes show whom it
  // belongs to.
  first.SetTimer(3, 5);
  // Hands the live window over: the second object takes the first one's id 5 and its running timer
  // 3, and the first is no window any more.
  win::host::TransferWindow(&first, &second);
  EXPECT_FALSE(first.IsWindow());
  EXPECT_EQ(parent->GetDlgItem(5), &second);
  ASSERT_TRUE(PumpUntil([&] { return !second.timers.empty(); }));
  EXPECT_TRUE(first.timers.empty());
  EXPECT_EQ(second.timers[0], 3u);
}

}  // namespace

namespace {

TEST(Window, TheWaitCursorLastsUntilTheProgramReturnsToItsMessageLoop) {
  win::host::EnsureApplication();
  // The wait cursor is set as Qt's override for the whole application, not on one window.
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));  // twice is still one wait cursor
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW));
  // Qt stacks override cursors, so a second layer would still be there after one removal. Nothing
  // is left here, which shows that setting it twice made one.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  win::ShowWaitCursorNow();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  // Pumping messages counts as a return to the loop and takes the wait cursor away without a
  // SetCursor call.
  win::PumpWaitingMessages();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
