/*
 * Holds the auto-play settings and turns clicks and slider moves into requests to the host. The
 * buttons set or clear the host's running flag, and the view's timer then calls DecideStep, which
 * joins the host's folder state with direction, repeat and interval. The interval slider moves
 * through indexes of a table of lengths, while the position slider selects entries in the grid. A
 * full picture is only requested through a flag, which the timer serves later.
 */
#include "viewer/auto_load_dlg.h"

#include <algorithm>

#include "app/program_windows.h"
#include "dialogs/hidden_modeless.h"
#include "platform/profile.h"
#include "res/control_ids.h"

CAutoLoadDlg::CAutoLoadDlg(ViewerHost& host) : host_(host) {
  MapCommand(IDC_AUTO_FORWARD, [this] { Play(PlayDirection::Forwards); });
  MapCommand(IDC_AUTO_BACKWARD, [this] { Play(PlayDirection::Backwards); });
  MapCommand(IDC_AUTO_STOP, [this] { StopButton(); });
  MapCommand(IDC_AUTO_HIDE, [this] { HideDialog(); });
  MapCommand(IDC_AUTO_REPEAT, [this] {
    repeat = repeat_box_.GetCheck() == win::BST_CHECKED ? 1 : 0;
    win::WriteProfileInt("AUTOLOAD", "REPEAT", repeat);
  });
}

win::BOOL CAutoLoadDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_AUTO_LOAD, parent, &wndTopMost);
}

void CAutoLoadDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_AUTO_REPEAT, repeat_box_);
  win::DDX_Control(dx, IDC_AUTO_STOP, stop_);
  win::DDX_Control(dx, IDC_AUTO_BACKWARD, backward_);
  win::DDX_Control(dx, IDC_AUTO_FORWARD, forward_);
  win::DDX_Control(dx, IDC_AUTO_POSITION_TEXT, position_text_);
  win::DDX_Control(dx, IDC_AUTO_INTERVAL_TEXT, interval_text_);
  win::DDX_Control(dx, IDC_AUTO_POSITION, position_slider_);
  win::DDX_Control(dx, IDC_AUTO_INTERVAL, interval_slider_);
}

win::BOOL CAutoLoadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The slider's positions are indexes into the interval table, not times.
  interval_slider_.SetRange(0, kLastIntervalIndex, win::FALSE);
  // A hand-edited profile may hold any number; the table has 26 entries.
  interval_index =
      ClampIntervalIndex(static_cast<int>(win::GetProfileInt("AUTOLOAD", "TIME", kDefaultIntervalIndex)));
  repeat = win::GetProfileInt("AUTOLOAD", "REPEAT", 1) != 0 ? 1 : 0;
  repeat_box_.SetCheck(repeat != 0 ? win::BST_CHECKED : win::BST_UNCHECKED);
  ShowInterval();
  return win::TRUE;
}

// Brings length, text and thumb in line with interval_index: index 6 gives 30 tenths, shown as 3
// sec.
void CAutoLoadDlg::ShowInterval() {
  interval = kIntervalTenths[ClampIntervalIndex(interval_index)];
  interval_text_.SetWindowText(IntervalText(interval).c_str());
  interval_slider_.SetPos(interval_index);
}

void CAutoLoadDlg::UpdatePosition() {
  const int count = host_.Folder().count;
  const int current = host_.CurrentEntry();
  position_slider_.SetPos(current);
  position_text_.SetWindowText(PositionText(current, count).c_str());
}

void CAutoLoadDlg::SetPositionRange(int count) {
  // Entries count from 0, so 5 entries span 0 to 4. An empty folder would give -1 and is held at
  // 0.
  position_slider_.SetRange(0, std::max(count - 1, 0), win::TRUE);
}

AutoPlayStep CAutoLoadDlg::DecideStep(unsigned tick, unsigned last_step_tick) const {
  return DecideAutoPlayStep(host_.Folder().count, host_.CurrentEntry(), direction, repeat != 0,
                            static_cast<unsigned>(interval), tick, last_step_tick);
}

void CAutoLoadDlg::Play(PlayDirection how) {
  // "≫" loads a shown picture again; "≪" shows the current one when the window is hidden.
  const bool forwards = how == PlayDirection::Forwards;
  if ((g_image_shown != 0) == forwards) host_.FullImageRequest() = 1;
  // The interval is stored when play starts; moving its slider does not write the profile.
  win::WriteProfileInt("AUTOLOAD", "TIME", interval_index);
  host_.AutoPlayRunning() = 1;
  direction = how;
  // The button of the running direction is disabled and the other enabled, so the direction can be
  // reversed without stopping first.
  forward_.EnableWindow(forwards ? win::FALSE : win::TRUE);
  backward_.EnableWindow(forwards ? win::TRUE : win::FALSE);
}

void CAutoLoadDlg::StopButton() {
  host_.AutoPlayRunning() = 0;
  // Play moves the slider through UpdatePosition without touching this field, so the field is
  // brought up to date here.
  position = position_slider_.GetPos();
  forward_.EnableWindow(win::TRUE);
  backward_.EnableWindow(win::TRUE);
}

void CAutoLoadDlg::Stop(AutoPlayStop how) {
  StopButton();
  if (how == AutoPlayStop::HideDialog) HideDialog();
}

// Leaves the running flag alone: hidden this way, auto-play goes on. ToggleShown goes through Stop
// and ends it as well.
void CAutoLoadDlg::HideDialog() {
  g_auto_load_shown = 0;
  ShowWindow(win::SW_HIDE);
}

void CAutoLoadDlg::ToggleShown() {
  if (g_auto_load_shown != 0) {
    Stop(AutoPlayStop::HideDialog);
    return;
  }
  g_auto_load_shown = 1;
  // The zeros are ignored because of the two flags; just the topmost order is set again.
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  ShowWindow(win::SW_SHOW);
}

void CAutoLoadDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  // Repeated here so that the flag also follows a show or hide that did not come through
  // ToggleShown or HideDialog.
  g_auto_load_shown = show ? 1 : 0;
  if (show) {
    ShowInterval();
    UpdatePosition();
    SetFocus();
  }
}

void CAutoLoadDlg::OnRButtonDown(win::UINT, win::CPoint) { HideDialog(); }

void CAutoLoadDlg::OnHScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) {
  // Both sliders report through this one handler and are told apart by control id.
  const int id = bar != nullptr ? bar->GetDlgCtrlID() : 0;
  if (id == IDC_AUTO_INTERVAL) OnIntervalScroll(code, static_cast<int>(pos));
  if (id == IDC_AUTO_POSITION) OnPositionScroll(code, static_cast<int>(pos));
  CDialog::OnHScroll(code, pos, bar);
}

// A page click moves one index, whatever distance the trackbar moved its thumb; ShowInterval then
// puts the thumb on the index. From 6, a page down gives 7, which is 4 seconds.
void CAutoLoadDlg::OnIntervalScroll(win::UINT code, int pos) {
  switch (code) {
    case win::TB_PAGEUP:
      if (interval_index > 0) --interval_index;
      break;
    case win::TB_PAGEDOWN:
      if (interval_index < kLastIntervalIndex) ++interval_index;
      break;
    case win::TB_THUMBTRACK:
      interval_index = ClampIntervalIndex(pos);
      break;
    case win::TB_ENDTRACK:
      SetFocus();
      break;
    default:
      break;
  }
  if (interval_index != last_shown_interval_) {
    ShowInterval();
    last_shown_interval_ = interval_index;
  }
}

// Walks the grid while the slider moves and asks for the full picture at release. The trackbar
// repeats page messages while the mouse button is held, so page_latch_ lets one through and is
// freed by TB_ENDTRACK.
void CAutoLoadDlg::OnPositionScroll(win::UINT code, int pos) {
  const int current = host_.CurrentEntry();
  const int last = host_.Folder().count - 1;
  switch (code) {
    case win::TB_PAGEUP:
      if (page_latch_ == 0) {
        position = std::max(current - 1, 0);
        page_latch_ = 1;
      }
      break;
    case win::TB_PAGEDOWN:
      if (page_latch_ == 0) {
        // The inner max keeps an empty folder, where last is -1, from giving a negative position.
        position = std::min(current + 1, std::max(last, 0));
        page_latch_ = 1;
      }
      break;
    case win::TB_THUMBTRACK:
      position = pos;
      break;
    case win::TB_ENDTRACK:
      page_latch_ = 0;
      host_.FullImageRequest() = 1;
      break;
    default:
      break;
  }
  // Repeated messages for the same position do not select the entry again.
  if (position != last_handled_position_) {
    last_handled_position_ = position;
    host_.SelectEntry(position);
  }
  // The trackbar has moved by its own page size; the thumb is set back to the single step taken.
  if (page_latch_ != 0) position_slider_.SetPos(position);
}
