#pragma once
// The auto-play dialog: the interval slider, a position slider over the whole
// folder that walks the grid live, the repeat switch and the play buttons. The
// stepping itself is the view timer's; it takes the settings from here.
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "viewer/auto_play.h"
#include "viewer/viewer_host.h"

enum class AutoPlayStop { KeepDialog, HideDialog };

class CAutoLoadDlg : public win::CDialog {
 public:
  explicit CAutoLoadDlg(ViewerHost& host);

  // Creates the dialog from its template, hidden and topmost.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Command 32800: stops and hides a shown dialog, else shows it (activated).
  void ToggleShown();
  void Stop(AutoPlayStop how);
  // The current entry changed: the position slider and text follow it.
  void UpdatePosition();
  // The folder's entries changed: the position slider spans them.
  void SetPositionRange(int count);
  // The step rule, at a free tick of the view's timer while auto-play runs.
  AutoPlayStep DecideStep(unsigned tick, unsigned last_step_tick) const;

  PlayDirection direction = PlayDirection::Forwards;  // before the first "≫" or "≪"
  int repeat = 1;
  int position = 0;
  int interval_index = kDefaultIntervalIndex;
  int interval = kIntervalTenths[kDefaultIntervalIndex];

  win::CSliderCtrl& interval_slider() { return interval_slider_; }
  win::CSliderCtrl& position_slider() { return position_slider_; }
  win::CButton& forward_button() { return forward_; }
  win::CButton& backward_button() { return backward_; }

  void OnHScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) override;
  void OnRButtonDown(win::UINT flags, win::CPoint point) override;
  void OnShowWindow(win::BOOL show, win::UINT status) override;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override { HideDialog(); }

 private:
  void ShowInterval();
  void Play(PlayDirection how);
  void StopButton();
  void HideDialog();
  void OnIntervalScroll(win::UINT code, int pos);
  void OnPositionScroll(win::UINT code, int pos);

  ViewerHost& host_;
  int last_shown_interval_ = -1;
  int last_handled_position_ = -1;
  int page_latch_ = 0;
  win::CButton repeat_box_, stop_, backward_, forward_;
  win::CStatic position_text_, interval_text_;
  win::CSliderCtrl position_slider_, interval_slider_;
};
