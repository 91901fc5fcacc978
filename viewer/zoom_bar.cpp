/*
 * Keeps the trackbar, the percentage button and the image window's zoom in step with one chosen
 * step, track_.index. The zoom methods and the trackbar's notifications change that index, then
 * Apply carries it to the image window and the controls. Positions depend on the fit percentage,
 * so they are worked out afresh from the image window's current value.
 */
#include "viewer/zoom_bar.h"

#include "dialogs/hidden_modeless.h"
#include "res/control_ids.h"
#include "viewer/image_wnd.h"

CZoomBar::CZoomBar(ViewerHost& host, CImageWnd& image_wnd) : host_(host), image_wnd_(image_wnd) {
  MapCommand(IDC_ZOOM_PERCENT, [this] { Reset(); });
}

win::BOOL CZoomBar::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_ZOOM_BAR, parent, &wndTopMost);
}

void CZoomBar::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_ZOOM_TRACKBAR, trackbar_);
  win::DDX_Control(dx, IDC_ZOOM_PERCENT, button_);
}

win::BOOL CZoomBar::OnInitDialog() {
  CDialog::OnInitDialog();
  // Set directly instead of through Apply, which would also move the keyboard focus and repaint
  // the image window.
  image_wnd_.zoom_fits = track_.index == kZoomFitStep ? 1 : 0;
  image_wnd_.zoom_percent = ZoomPercent(track_.index, image_wnd_.FitZoomPercent());
  trackbar_.SetRange(0, kZoomLastStep, win::FALSE);
  trackbar_.SetPageSize(1);
  trackbar_.SetPos(ZoomPositionOfStep(track_.index, image_wnd_.FitZoomPercent()));
  button_.SetWindowText(ZoomCaption(image_wnd_.zoom_percent).c_str());
  return win::TRUE;
}

void CZoomBar::ZoomIn() {
  track_.index = ZoomInStep(track_.index, image_wnd_.FitZoomPercent());
  Apply();
}

void CZoomBar::ZoomOut() {
  track_.index = ZoomOutStep(track_.index, image_wnd_.FitZoomPercent());
  Apply();
}

void CZoomBar::Reset() {
  track_.index = kZoomResetStep;
  Apply();
}

void CZoomBar::Apply() {
  if (win::CWnd* view = host_.ViewWindow()) view->SetFocus();
  const int fit = image_wnd_.FitZoomPercent();
  trackbar_.SetPos(ZoomPositionOfStep(track_.index, fit));
  image_wnd_.zoom_fits = track_.index == kZoomFitStep ? 1 : 0;
  image_wnd_.zoom_percent = ZoomPercent(track_.index, fit);
  button_.SetWindowText(ZoomCaption(image_wnd_.zoom_percent).c_str());
  // Marks the present layout as outdated, so that the repaint lays the picture out at the new
  // zoom.
  image_wnd_.laid_out_index = -1;
  if (image_wnd_.IsWindow()) image_wnd_.Invalidate(win::TRUE);
  // Until applied equals index, HandleZoomTrackbar asks for another Apply at every notification.
  track_.applied = track_.index;
}

// Changes only what the bar shows, not the image window's zoom. The trackbar is left alone while a
// page step is latched; OnHScroll puts it back itself then.
void CZoomBar::FollowFitPercent(int percent) {
  if (!IsWindow()) return;
  if (track_.index == kZoomFitStep) button_.SetWindowText(ZoomCaption(percent).c_str());
  // The fit step's place among the others moves with the picture.
  if (track_.latch == 0) trackbar_.SetPos(ZoomPositionOfStep(track_.index, percent));
}

void CZoomBar::OnHScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) {
  if (bar == nullptr || bar->GetDlgCtrlID() == IDC_ZOOM_TRACKBAR) {
    const int fit = image_wnd_.FitZoomPercent();
    const ZoomTrackAction action =
        HandleZoomTrackbar(track_, code, trackbar_.GetPos(), static_cast<int>(pos), fit);
    if (action.track_caption) button_.SetWindowText(ZoomCaption(action.caption_percent).c_str());
    if (action.apply) Apply();
    // Held page steps go on moving the slider while the index stays. With fit at 100 %, a page
    // from position 6 chooses position 7 (125 %); the next repeat reaches 8 and is set back to 7.
    if (action.move_back) trackbar_.SetPos(ZoomPositionOfStep(track_.index, fit));
  }
  CDialog::OnHScroll(code, pos, bar);
}
