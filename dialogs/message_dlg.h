#pragma once
// The message popup: up to three centred lines, always on top, that close by
// themselves after the caller's delay. The caller is held until it has closed.
#include <string>

#include "platform/gui/dialog.h"


class CMessageDlg : public win::CDialog {
 public:
  explicit CMessageDlg(win::CWnd* parent = nullptr);

  int m_delay = 0;  // milliseconds on the screen
  std::string m_top;
  std::string m_middle;
  std::string m_bottom;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnPaint() override;
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;
  void OnRButtonDown(win::UINT flags, win::CPoint point) override;

 private:
  bool closing_ = false;
};

// The one-line form: the text on the middle line, the others empty.
void ShowMessageLine(const std::string& text, int delay);
