/*
 * Runs a small document/view application on real Qt widgets and checks command routing, toolbar
 * and status bar, layout, scrolling, message boxes, clipboard and the message loop. The fixture
 * registers string, menu, accelerator and toolbar resources, lets InitInstance build document,
 * frame and view from one template, and then takes frame and view from the application object.
 * Command handlers append their ids to one static list, so its contents tell which object answered
 * and in what order. The view and frame also note what reached them, which the tests read after
 * sending messages or Qt events. The last part leaves the fixture and checks that another thread
 * can wake the loop into an idle call.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/controlbars.h"
#include "platform/gui/resources.h"
#include "tests/platform/gui/gui_test_util.h"

namespace {

using win::UINT;

constexpr UINT kFrameId = 900;
constexpr UINT kOtherBar = 901;
// No class maps kNobodyCmd, while both the view and the document map kBothCmd. The latter is in no
// menu, so tests reach it only by sending WM_COMMAND.
constexpr UINT kViewCmd = 100, kNobodyCmd = 101, kDocCmd = 102, kAppCmd = 103, kBothCmd = 104;

// Has to run before InitInstance, because creating the frame already loads the toolbar registered
// under kFrameId.
void RegisterTestResources() {
  win::RegisterString(kFrameId, "テスト枠\n\nTEST");
  win::RegisterString(win::AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ");
  // The text before the line break is the status bar prompt and the text after it is the toolbar
  // tooltip; the toolbar test reads them apart.
  win::RegisterString(kViewCmd, "ビューの命令\nビュー");
  win::RegisterMenu(kFrameId, win::MenuResource{{
                                  {"ﾌｧｲﾙ(&F)",
                                   {{"ビュー(&V)\tCtrl+O", kViewCmd},
                                    {"", 0},
                                    {"誰も(&N)", kNobodyCmd},
                                    {"文書(&D)", kDocCmd},
                                    {"アプリ(&A)", kAppCmd}}},
                              }});
  win::RegisterAccelerators(kFrameId, {{win::FVIRTKEY | win::FCONTROL, 'O', kViewCmd},
                                       {win::FVIRTKEY | win::FALT, '1', kDocCmd}});
  std::vector<win::COLORREF> image(16 * 15, win::RGB(0, 0, 128));
  // The 0 is a separator: it counts as a toolbar item but takes no image, so four entries need
  // three pictures of 16 by 15 pixels.
  win::RegisterToolBar(kFrameId, {{kViewCmd, 0, kNobodyCmd, kDocCmd}, {image, image, image}});
  win::RegisterToolBar(kOtherBar, {{kAppCmd}, {image}});
}

// The list is static and outlives a single test, so SetUp empties it. The handlers can reach it
// without capturing anything.
std::vector<UINT>& Ran() {
  static std::vector<UINT> ran;
  return ran;
}

class TestDoc : public win::CDocument {
 public:
  TestDoc() {
    MapCommand(kDocCmd, [] { Ran().push_back(kDocCmd); });
    // The added 1000 marks the document's answer: it would show up as 1104, the view's as 104.
    MapCommand(kBothCmd, [] { Ran().push_back(kBothCmd + 1000); });
  }
};

class TestView : public win::CScrollView {
 public:
  TestView() {
    MapCommand(kViewCmd, [] { Ran().push_back(kViewCmd); });
    MapCommand(kBothCmd, [] { Ran().push_back(kBothCmd); });
  }
  std::vector<std::string> log;
  // Starts at a position no scroll can give, so a notification that never came is not mistaken for
  // one at 0,0.
  win::CPoint position_at_thumb_track{-1, -1};

  // The height of 1300 gives the scrolling tests their range. The width of 0 puts the full client
  // width outside the document, so FillOutsideRect has something to paint.
  void OnInitialUpdate() override { SetScrollSizes(win::MM_TEXT, win::SIZE{0, 1300}); }
  void OnDraw(win::CDC*) override { log.push_back("draw"); }

 protected:
  // Paints the background itself and returns TRUE without calling the base class, so the green
  // found by a test can only come from FillOutsideRect.
  win::BOOL OnEraseBkgnd(win::CDC* dc) override {
    log.push_back("erase");
    win::CBrush brush(win::RGB(0, 128, 0));
    FillOutsideRect(dc, &brush);
    return win::TRUE;
  }
  void OnVScroll(UINT code, UINT pos, win::CScrollBar* bar) override {
    // Read before the base class handles the message, since that call moves the view. Reading
    // afterwards would give the new position instead.
    if (code == win::SB_THUMBTRACK) position_at_thumb_track = GetScrollPosition();
    CScrollView::OnVScroll(code, pos, bar);
  }
};

class TestFrame : public win::CFrameWnd {
 public:
  win::CToolBar toolbar;
  win::CStatusBar status;
  win::MINMAXINFO last_minmax{};

 protected:
  win::BOOL PreCreateWindow(win::CREATESTRUCT& cs) override {
    // These numbers make the window rectangle 20,30 to 520,430, which the layout test compares
    // against.
    cs.x = 20, cs.y = 30, cs.cx = 500, cs.cy = 400;
    return CFrameWnd::PreCreateWindow(cs);
  }
  // Returning -1 makes creation fail, so a missing resource stops the fixture instead of leaving a
  // frame without bars. The base class goes first because the bars need an existing parent.
  int OnCreate(win::LPCREATESTRUCT cs) override {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolbar.Create(this) || !toolbar.LoadToolBar(kFrameId)) return -1;
    static const UINT indicators[] = {win::ID_SEPARATOR};
    if (!status.Create(this) || !status.SetIndicators(indicators, 1)) return -1;
    // The new flags are joined to the current style, so the flags set by Create stay.
    toolbar.SetBarStyle(toolbar.GetBarStyle() | win::CBRS_TOOLTIPS | win::CBRS_FLYBY);
    return 0;
  }
  void OnGetMinMaxInfo(win::MINMAXINFO* info) override {
    // Copied before the base class runs, so the test sees the limits as they were delivered with
    // the message.
    last_minmax = *info;
    CFrameWnd::OnGetMinMaxInfo(info);
  }
};

class TestApp : public win::CWinApp {
 public:
  TestApp() : CWinApp("TEST") { MapCommand(kAppCmd, [] { Ran().push_back(kAppCmd); }); }
  // The template has to be added first, because ProcessShellCommand opens its document through the
  // registered templates.
  win::BOOL InitInstance() override {
    AddDocTemplate(win::CSingleDocTemplate::Make<TestDoc, TestFrame, TestView>(kFrameId));
    win::CCommandLineInfo info;
    ParseCommandLine(info);
    return ProcessShellCommand(info);
  }
};

class FrameTest : public ::testing::Test {
 protected:
  // EnsureApplication comes first because Qt widgets cannot exist without an application object. A
  // failed ASSERT here makes gtest skip the test body, so tests use frame and view without
  // checking for null.
  void SetUp() override {
    win::host::EnsureApplication();
    RegisterTestResources();
    Ran().clear();
    ASSERT_TRUE(app.InitInstance());
    frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    view = dynamic_cast<TestView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Pumps until the view has logged an erase or a draw, so tests start with painting already
    // under way.
    gui_test::PumpUntil([&] { return !view->log.empty(); });
  }
  void TearDown() override { app.AddDocTemplate(nullptr); }

  // Walks the popups in order and returns the first item with the id, or null if none has it. The
  // states are refreshed on each call, so a test that wants the current state asks again instead
  // of keeping an earlier answer.
  QAction* MenuAction(UINT id) {
    auto* bar = win::host::OuterWidget(frame)->findChild<QMenuBar*>();
    for (QAction* popup : bar->actions()) {
      emit popup->menu()->aboutToShow();  // the update a real opening runs
      for (QAction* item : popup->menu()->actions()) {
        if (!item->isSeparator() && item->data().toUInt() == id) return item;
      }
    }
    return nullptr;
  }

  TestApp app;
  TestFrame* frame = nullptr;
  TestView* view = nullptr;
};

TEST_F(FrameTest, CommandsNobodyHandlesAreGreyedInTheMenuAndTheToolbar) {
  for (UINT id : {kViewCmd, kDocCmd, kAppCmd}) {
    ASSERT_NE(MenuAction(id), nullptr);
    EXPECT_TRUE(MenuAction(id)->isEnabled()) << id;
  }
  EXPECT_FALSE(MenuAction(kNobodyCmd)->isEnabled());
  EXPECT_EQ(MenuAction(kViewCmd)->text(), QString::fromUtf8("ビュー(&V)\tCtrl+O"));
  // A toolbar has no opening that could trigger an update as a menu has, so the refresh is asked
  // for directly.
  frame->UpdateCommandUI();
  EXPECT_TRUE(frame->toolbar.IsButtonEnabled(kViewCmd));
  EXPECT_TRUE(frame->toolbar.IsButtonEnabled(kDocCmd));
  EXPECT_FALSE(frame->toolbar.IsButtonEnabled(kNobodyCmd));
}

TEST_F(FrameTest, CommandsGoToTheViewThenTheDocumentThenTheApplication) {
  for (UINT id : {kViewCmd, kDocCmd, kAppCmd, kBothCmd, kNobodyCmd}) {
    frame->SendMessage(win::WM_COMMAND, win::MAKEWPARAM(id, 0), 0);
  }
  // Five commands were sent and four entries are expected: kNobodyCmd runs nothing, and kBothCmd
  // appears once as 104 because the view's handler ends the search before the document is asked.
  EXPECT_EQ(Ran(), (std::vector<UINT>{kViewCmd, kDocCmd, kAppCmd, kBothCmd}));
  // The menu item takes the same route as the message sent directly and ends at the document.
  MenuAction(kDocCmd)->trigger();
  EXPECT_EQ(Ran().back(), kDocCmd);
}

TEST_F(FrameTest, AcceleratorsFromTheViewWithCtrlAndAlt) {
  // The keys go to the view although the accelerators are registered under the frame's id. The
  // expected list has one entry for each matching press, so the releases run nothing.
  gui_test::SendKey(view, QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
  gui_test::SendKey(view, QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier);
  gui_test::SendKey(view, QEvent::KeyPress, Qt::Key_O, Qt::NoModifier);  // no Ctrl: no command
  gui_test::SendKey(view, QEvent::KeyPress, Qt::Key_1, Qt::AltModifier);
  gui_test::SendKey(view, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(Ran(), (std::vector<UINT>{kViewCmd, kDocCmd}));
}

TEST_F(FrameTest, ToolbarReloadsStatusBarShowsTextAndPrompts) {
  ASSERT_EQ(frame->toolbar.GetCount(), 4);
  EXPECT_EQ(frame->toolbar.GetItemID(1), win::ID_SEPARATOR);
  win::RECT button;
  frame->toolbar.GetItemRect(0, &button);
  // A button is 7 pixels larger than its image in both directions: 16 + 7 = 23 wide and 15 + 7 =
  // 22 high.
  EXPECT_EQ(button.right - button.left, 23);
  EXPECT_EQ(button.bottom - button.top, 22);
  auto* first = dynamic_cast<QToolButton*>(win::host::OuterWidget(&frame->toolbar)->findChildren<QToolButton*>()[0]);
  EXPECT_EQ(first->toolTip(), QString::fromUtf8("ビュー"));

  // Loading replaces the buttons instead of adding to them, so the count falls from four to one.
  // An id that was never registered gives FALSE.
  ASSERT_TRUE(frame->toolbar.LoadToolBar(kOtherBar));
  EXPECT_EQ(frame->toolbar.GetCount(), 1);
  EXPECT_EQ(frame->toolbar.GetItemID(0), kAppCmd);
  EXPECT_FALSE(frame->toolbar.LoadToolBar(12345));

  // Resources are registered in UTF-8, but window text is read back in code page 932, hence the
  // conversion of the expected string.
  EXPECT_EQ(frame->status.GetWindowText(), win::Utf8ToCp932Lossy("ﾚﾃﾞｨ"));
  std::string text = win::Utf8ToCp932Lossy("*   1/   3  ...  写真.jpg");
  frame->status.SetWindowText(text.c_str());
  EXPECT_EQ(frame->status.GetWindowText(), text);
  frame->SetMessageText(kViewCmd);
  EXPECT_EQ(frame->status.GetWindowText(), win::Utf8ToCp932Lossy("ビューの命令"));
  frame->SetMessageText(kNobodyCmd);
  EXPECT_EQ(frame->status.GetWindowText(), "") << "no prompt: an empty line";
  // Asking for the idle message brings its text back after a prompt or after text set by the
  // program.
  frame->SetMessageText(win::AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(frame->status.GetWindowText(), win::Utf8ToCp932Lossy("ﾚﾃﾞｨ"));
}

TEST_F(FrameTest, LayoutAndTheMaximizedSizeOfMinMaxInfo) {
  win::RECT frame_rect, view_rect, client;
  frame->GetWindowRect(&frame_rect);
  EXPECT_EQ((std::vector<int>{frame_rect.left, frame_rect.top, frame_rect.right, frame_rect.bottom}),
            (std::vector<int>{20, 30, 520, 430}));
  view->GetWindowRect(&view_rect);
  frame->GetClientRect(&client);
  EXPECT_GT(view_rect.top, frame_rect.top + 20) << "below the menu bar and the toolbar";
  EXPECT_LT(view_rect.bottom, frame_rect.bottom - 10) << "above the status bar";

  // What GetMaximizedRect relies on: moving the frame onto itself asks for the
  // limits; the maximized window's 4-pixel border lies outside the work area.
  frame->MoveWindow(&frame_rect, win::TRUE);
  // The limits depend on the screen, so they are derived from it. A work area of 800 by 600 at 0,0
  // gives position -4,-4 and size 808 by 608: 4 pixels more on each side.
  QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(frame->last_minmax.ptMaxPosition.x, available.left() - 4);
  EXPECT_EQ(frame->last_minmax.ptMaxPosition.y, available.top() - 4);
  EXPECT_EQ(frame->last_minmax.ptMaxSize.x, available.width() + 8);
  EXPECT_EQ(frame->last_minmax.ptMaxSize.y, available.height() + 8);
  win::RECT moved;
  frame->GetWindowRect(&moved);
  EXPECT_EQ(moved.right - moved.left, 500) << "the same rectangle again";
}

TEST_F(FrameTest, ScrollViewScrollsAfterTheThumbTrackNotificationAndErasesWhatScrolledIn) {
  win::RECT client;
  view->GetClientRect(&client);
  // The checks below read a pixel 3 rows above the lower edge and need a client area of sensible
  // height.
  ASSERT_GT(client.bottom, 50);
  EXPECT_EQ(view->GetScrollPosition(), win::CPoint(0, 0));
  view->log.clear();
  // The low word carries the scroll code and the high word the thumb position.
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBTRACK, 200), 0);
  EXPECT_EQ(view->position_at_thumb_track, win::CPoint(0, 0)) << "the view hears of the drag before it scrolls";
  EXPECT_EQ(view->GetScrollPosition(), win::CPoint(0, 200));
  ASSERT_TRUE(gui_test::PumpUntil([&] { return view->log.size() >= 2; }));
  EXPECT_EQ(view->log, (std::vector<std::string>{"erase", "draw"}));
  {
    // The pixel lies in the strip that the scroll by 200 uncovered at the bottom. The inner block
    // releases the DC before more messages are sent.
    win::CClientDC dc(view);
    EXPECT_EQ(dc.GetPixel(5, client.bottom - 3), win::RGB(0, 128, 0)) << "FillOutsideRect with a total 0 wide";
  }

  view->ScrollToPosition(win::POINT{0, 5000});
  // The furthest position is the total height less the visible height: a client area 300 high
  // would stop at 1000.
  EXPECT_EQ(view->GetScrollPosition().y, 1300 - client.bottom) << "clamped to the last page";
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_LINEUP, 0), 0);
  // No page or line size was given: a page becomes a tenth of the total, 130, and a line a tenth
  // of that, 13.
  EXPECT_EQ(view->GetScrollPosition().y, 1300 - client.bottom - 13) << "a default line is a tenth of a page";
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_TOP, 0), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 0);

  // A total smaller than the client area needs no scrolling at all.
  view->SetScrollSizes(win::MM_TEXT, win::SIZE{0, 10});
  view->ScrollToPosition(win::POINT{0, 50});
  EXPECT_EQ(view->GetScrollPosition().y, 0);
}

TEST_F(FrameTest, TheScrollBarShowsForATallDocumentAndTellsTheViewWhatTheUserDid) {
  QScrollBar* bar = win::host::OuterWidget(view)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  win::RECT client;
  view->GetClientRect(&client);
  // isVisibleTo asks whether the bar would show inside its view, whatever the state of the windows
  // around it.
  EXPECT_TRUE(bar->isVisibleTo(win::host::OuterWidget(view)));
  int with_bar = client.right;
  view->SetScrollSizes(win::MM_TEXT, win::SIZE{0, 10});
  EXPECT_FALSE(bar->isVisibleTo(win::host::OuterWidget(view)));
  view->GetClientRect(&client);
  EXPECT_GT(client.right, with_bar) << "the bar's width goes back to the client area";

  // Total, page and line are now explicit, so the steps can be followed: a page down goes from 0
  // to 150, a line up to 100, and the wheel notch adds 3 x 50 = 150 to reach 250.
  view->SetScrollSizes(win::MM_TEXT, win::SIZE{0, 2000}, win::SIZE{0, 150}, win::SIZE{0, 50});
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view->GetScrollPosition().y, 150);
  EXPECT_EQ(bar->value(), 150);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view->GetScrollPosition().y, 100);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(win::host::ClientWidget(view), &wheel);
  EXPECT_EQ(view->GetScrollPosition().y, 250) << "a wheel notch: three lines, at most a page";
}

// A document taller than 65,535 pixels: the thumb dragged by the user takes the
// view exactly where it was dropped, however far down, while dragging and after.
TEST_F(FrameTest, DraggingTheScrollBarThumbReachesPositionsPast16Bits) {
  QScrollBar* bar = win::host::OuterWidget(view)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  view->SetScrollSizes(win::MM_TEXT, win::SIZE{0, 1'000'000});
  win::RECT client;
  view->GetClientRect(&client);
  const int bottom = 1'000'000 - client.bottom;
  // Cut to 16 bits, 70,000 would become 4,464 and 65,717 would become 181, so a position taken
  // from the message alone would miss both. The last target is the largest position allowed.
  for (int target : {70'000, 65'536 + 181, bottom}) {
    SCOPED_TRACE(target);
    // With the slider marked as down, Qt treats the next position change as a drag by the user.
    bar->setSliderDown(true);
    bar->setSliderPosition(target);
    EXPECT_EQ(view->GetScrollPosition().y, target) << "while dragging";
    bar->setSliderDown(false);  // released: SB_THUMBPOSITION, then SB_ENDSCROLL
    EXPECT_EQ(view->GetScrollPosition().y, target);
    EXPECT_EQ(bar->value(), target);
  }
  // A message sent by the program itself still carries its own position.
  view->SendMessage(win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 300), 0);
  // The bar was last dragged to the bottom, so 300 shows that the dragged position is not reused
  // for a message that did not come from the bar.
  EXPECT_EQ(view->GetScrollPosition().y, 300);
}

// A high-resolution wheel or a touchpad sends small deltas: they scroll in
// proportion, adding up to three lines for each 120, and a turn back is not
// eaten by what was left over the other way.
TEST_F(FrameTest, TheWheelScrollsInProportionToSmallDeltas) {
  // Three lines of 40 pixels are 120, the delta of one notch, so here a delta of 1 moves the view
  // by 1 pixel.
  view->SetScrollSizes(win::MM_TEXT, win::SIZE{0, 2000}, win::SIZE{0, 150}, win::SIZE{0, 40});
  auto turn = [&](int delta) {
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(win::host::ClientWidget(view), &wheel);
  };
  struct Case {
    int delta, times, moved;
  } cases[] = {{-15, 8, 120}, {-30, 1, 30}, {-7, 1, 7}, {-1, 1, 1}, {-120, 1, 120}, {-240, 1, 150}};
  // Eight turns of -15 add up to 120 pixels. A single delta of -240 would be 240 pixels but stops
  // at the page of 150. Starting at 500 leaves room both ways, so the clamping at the ends does
  // not interfere.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    view->ScrollToPosition(win::POINT{0, 500});
    for (int i = 0; i < c.times; ++i) turn(c.delta);
    EXPECT_EQ(view->GetScrollPosition().y, 500 + c.moved);
    for (int i = 0; i < c.times; ++i) turn(-c.delta);
    EXPECT_EQ(view->GetScrollPosition().y, 500) << "back up by as much";
  }
}

TEST_F(FrameTest, MessageBoxesCanBeAnsweredByTestsAndTheClipboardTakesCodePage932Text) {
  std::string seen;
  // The handler answers in place of a dialog that would block the test. It refers to a local
  // variable, so it is taken out again before the test returns.
  win::SetMessageBoxHandler([&](const std::string& text, UINT) {
    seen = text;
    return win::IDOK;
  });
  std::string message = win::Utf8ToCp932Lossy("画像を読込めません");
  EXPECT_EQ(win::AfxMessageBox(message.c_str()), win::IDOK);
  EXPECT_EQ(seen, message);
  win::SetMessageBoxHandler(nullptr);

  std::string comment = win::Utf8ToCp932Lossy("夏の海");
  ASSERT_TRUE(win::OpenClipboard(view));
  EXPECT_FALSE(win::OpenClipboard(view)) << "open once at a time";
  win::EmptyClipboard();
  // CF_TEXT ends at a zero byte, so the block is one byte longer than the text.
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_DDESHARE, comment.size() + 1);
  std::memcpy(win::GlobalLock(block), comment.c_str(), comment.size() + 1);
  win::GlobalUnlock(block);
  // After a successful call the memory belongs to the clipboard, so the block is not freed here.
  EXPECT_TRUE(win::SetClipboardData(win::CF_TEXT, block));
  EXPECT_TRUE(win::CloseClipboard());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("夏の海"));
}

TEST_F(FrameTest, AQuestionWhoseDefaultIsNoAnswersNoToEnterAndEscape) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // AfxMessageBox blocks until it is answered, so the key press is queued beforehand and
    // delivered by the box's own event loop.
    QTimer::singleShot(0, [key] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(win::AfxMessageBox("delete for good?", win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2),
              win::IDNO);
  }
}

TEST_F(FrameTest, DestroyingTheMainFrameEndsTheMessageLoop) {
  // Destroying the main window clears the application's pointer to it and posts the quit message,
  // which Run then finds with exit code 0.
  frame->DestroyWindow();
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.Run(), 0) << "returns at once: the quit message is waiting";
}

}  // namespace

namespace {

// Counts the idle calls and ends the loop at the first one after the wake.
class IdleApp : public win::CWinApp {
 public:
  // The first call starts a thread that sets the flag and wakes the loop; a later call sees the
  // flag and quits. The flag is tested before the thread starts, so the first call cannot end the
  // loop.
  void OnIdle() override {
    ++idles;
    if (woken.load()) loop->quit();
    // One thread only: assigning to a std::thread that is still joinable ends the program.
    if (idles == 1)
      waker = std::thread([this] {
        woken.store(true);  // before the wake: every idle from here on is the wake's
        win::WakeMessageLoop();
      });
  }
  QEventLoop* loop = nullptr;
  int idles = 0;
  // Written by the waking thread and read by the loop's thread, so it has to be atomic.
  std::atomic<bool> woken{false};
  std::thread waker;
};

}  // namespace

TEST(MessageLoop, AWakeFromAnotherThreadMakesTheLoopIdleAgain) {
  win::PumpWaitingMessages();  // the application exists
  IdleApp app;
  QEventLoop loop;
  // OnIdle uses this pointer to quit, so it is set before the loop runs.
  app.loop = &loop;
  // Only a hang ends the loop this way; nothing else would wake it.
  QTimer::singleShot(20'000, &loop, [&] { loop.exit(1); });
  // quit gives 0 and the timeout gives 1, so the result tells which of the two ended the loop.
  EXPECT_EQ(loop.exec(), 0) << "no idle call after the wake";
  // A std::thread has to be joined before it is destroyed, and it lives inside app.
  app.waker.join();
  EXPECT_GE(app.idles, 2);
}
