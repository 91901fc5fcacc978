#include "dialogs/message_dlg.h"

#include "platform/gui/app.h"
#include "platform/gui/messages.h"
#include "platform/process.h"
#include "res/control_ids.h"

CMessageDlg::CMessageDlg(win::CWnd* parent) : win::CDialog(IDD_MESSAGE, parent) {}

win::BOOL CMessageDlg::OnInitDialog() {
  win::CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  return win::TRUE;
}

void CMessageDlg::DoDataExchange(win::CDataExchange* dx) {
  win::CDialog::DoDataExchange(dx);
  win::DDX_Text(dx, IDC_MSG_TOP, m_top);
  win::DDX_Text(dx, IDC_MSG_MIDDLE, m_middle);
  win::DDX_Text(dx, IDC_MSG_BOTTOM, m_bottom);
}

void CMessageDlg::OnPaint() {
  { win::CPaintDC validate(this); }
  UpdateData(win::FALSE);
  // The close request is queued behind this paint, so the texts are on the
  // screen for the whole wait.
  PostMessage(win::WM_RBUTTONDOWN, 0, 0);
}

void CMessageDlg::OnRButtonDown(win::UINT, win::CPoint) {
  // A later paint queues another request; only the first one waits.
  if (closing_) return;
  closing_ = true;
  // The lines' own repaints are still queued: put them on the screen before the wait.
  win::PumpWaitingMessages();
  win::Sleep(static_cast<win::DWORD>(m_delay < 0 ? 0 : m_delay));
  OnOK();
}

void CMessageDlg::OnLButtonDown(win::UINT, win::CPoint) {
  closing_ = true;
  OnOK();
}

void ShowMessageLine(const std::string& text, int delay) {
  CMessageDlg popup;
  popup.m_delay = delay;
  popup.m_middle = text;
  popup.DoModal();
}
