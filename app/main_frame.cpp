/*
 * Sets up the program's top window with its toolbar and status bar, and carries its place on the
 * screen from one run to the next. PreCreateWindow reads the rectangle that SavePlacement wrote.
 * OnCreate then picks the first toolbar and ShowToolbar swaps it later, with current_toolbar_
 * holding the resource id in use. OnGetMinMaxInfo keeps the window system's last answer in
 * min_max_info_, from which GetMaximizedRect works out its rectangle.
 */
#include "app/main_frame.h"

#include <cstdio>
#include <string>

#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "app/start_mode.h"
#include "platform/profile.h"

namespace {

// The frame's size when the profile holds none that fits the desktop.
constexpr int kDefaultFrameWidth = 540;
constexpr int kDefaultFrameHeight = 420;
constexpr int kMinFrameSide = 50;

}  // namespace

CMainFrame::CMainFrame() { g_main_frame = this; }

CMainFrame::~CMainFrame() {
  if (g_main_frame == this) g_main_frame = nullptr;
}

win::BOOL CMainFrame::PreCreateWindow(win::CREATESTRUCT& cs) {
  int x = 40, y = 40, width = kDefaultFrameWidth, height = kDefaultFrameHeight;
  const std::string placement = win::GetProfileString("Position", "MainFrame", "40 40 540 420");
  // sscanf stops at the first number it cannot read, so the values from there on keep the defaults
  // set above.
  std::sscanf(placement.c_str(), "%d%d%d%d", &x, &y, &width, &height);
  win::RECT desktop{};
  win::GetDesktopWindow()->GetWindowRect(&desktop);
  const int desktop_width = desktop.right - desktop.left;
  const int desktop_height = desktop.bottom - desktop.top;
  if (width < kMinFrameSide || width > desktop_width) width = kDefaultFrameWidth;
  if (height < kMinFrameSide || height > desktop_height) height = kDefaultFrameHeight;
  // On a desktop 1024 wide, a frame saved at x 900 with width 540 would end at 1440, so x becomes
  // 1024 - 540 = 484. The test against 0 comes second, so a frame too wide to fit starts at 0.
  if (x + width > desktop.right) x = desktop.right - width;
  if (x < 0) x = 0;
  if (y + height > desktop.bottom) y = desktop.bottom - height;
  if (y < 0) y = 0;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(win::LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  // Must come before the write below: ChooseStartToolbar reads ABNORMAL_END, and a 1 already
  // written by this run would make it choose the scrapbook every time.
  current_toolbar_ = ChooseStartToolbar();
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 1);

  if (!toolbar_.Create(this, win::WS_CHILD | win::WS_VISIBLE | win::CBRS_TOP, win::AFX_IDW_TOOLBAR) ||
      !toolbar_.LoadToolBar(static_cast<win::UINT>(current_toolbar_)))
    return -1;
  static const win::UINT indicators[] = {win::ID_SEPARATOR};
  if (!status_bar_.Create(this, win::WS_CHILD | win::WS_VISIBLE | win::CBRS_BOTTOM, win::AFX_IDW_STATUS_BAR) ||
      !status_bar_.SetIndicators(indicators, 1))
    return -1;
  toolbar_.SetBarStyle(toolbar_.GetBarStyle() | win::CBRS_TOOLTIPS | win::CBRS_FLYBY | win::CBRS_SIZE_DYNAMIC);
  return 0;
}

// Nothing is drawn here, but the area must be marked valid, or the window system would keep
// sending paint messages.
void CMainFrame::OnPaint() { ValidateRect(nullptr); }

void CMainFrame::OnGetMinMaxInfo(win::MINMAXINFO* info) {
  min_max_info_ = *info;
  CFrameWnd::OnGetMinMaxInfo(info);
}

win::RECT CMainFrame::GetMaximizedRect(int inset) {
  win::RECT rect{};
  GetWindowRect(&rect);
  // Moving the frame onto itself makes the window system ask for a fresh MINMAXINFO.
  MoveWindow(&rect, win::TRUE);
  win::POINT position = min_max_info_.ptMaxPosition;
  win::POINT size = min_max_info_.ptMaxSize;
  if (size.x <= 0 || size.y <= 0) {
    // No answer from the window system: the desktop is what a maximized frame covers.
    win::RECT desktop{};
    win::GetDesktopWindow()->GetWindowRect(&desktop);
    position = {desktop.left, desktop.top};
    size = {desktop.right - desktop.left, desktop.bottom - desktop.top};
  }
  // With position (-4, -4), size 1032 x 776 and inset 4, this gives left and top 0, right 1024 and
  // bottom 768.
  return {position.x + inset, position.y + inset, position.x + size.x - inset, position.y + size.y - inset};
}

void CMainFrame::ShowToolbar(int resource_id) {
  if (resource_id == current_toolbar_) return;
  current_toolbar_ = resource_id;
  toolbar_.LoadToolBar(static_cast<win::UINT>(resource_id));
  RecalcLayout();
}

void CMainFrame::SavePlacement(int overlap_mode, const win::RECT& saved_frame_rect) {
  win::RECT rect = saved_frame_rect;
  // Outside overlap mode the caller's rectangle is written, not the frame's present one.
  if (overlap_mode) GetWindowRect(&rect);
  const std::string text = FormatText("%d %d %d %d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                                      static_cast<int>(rect.right - rect.left),
                                      static_cast<int>(rect.bottom - rect.top));
  win::WriteProfileString("Position", "MainFrame", text.c_str());
}
