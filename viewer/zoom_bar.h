#pragma once
// The zoom bar: a trackbar over the zoom steps in the order of their
// percentages (one fits the picture to the screen) and a button showing the
// percentage, placed on the image window's caption. Applying a step sets the
// image window's zoom and makes it lay itself out again.
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "viewer/viewer_host.h"
#include "viewer/zoom_steps.h"

class CImageWnd;

class CZoomBar : public win::CDialog {
 public:
  CZoomBar(ViewerHost& host, CImageWnd& image_wnd);

  // Creates the bar from its template, hidden and topmost; the image window's zoom becomes 100 %.
  win::BOOL CreateHidden(win::CWnd* parent);
  void ZoomIn();
  void ZoomOut();
  void Reset();
  // The fit step's percentage for the picture now shown: in the button when that
  // step is chosen, and the trackbar at the chosen step's place in the order.
  void FollowFitPercent(int percent);

  int index() const { return track_.index; }
  int applied_index() const { return track_.applied; }
  win::CSliderCtrl& trackbar() { return trackbar_; }
  win::CButton& button() { return button_; }

  void OnHScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) override;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Apply();

  ViewerHost& host_;
  CImageWnd& image_wnd_;
  ZoomTrackState track_;
  win::CSliderCtrl trackbar_;
  win::CButton button_;
};
