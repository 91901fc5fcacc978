#pragma once
// The application object: creates the single-document template and processes
// the command line.
#include "platform/gui/app.h"
#include "res/resource_ids.h"

constexpr win::UINT kDocTemplateId = IDR_MAINFRAME;

class CMivuApp : public win::CWinApp {
 public:
  CMivuApp();
  ~CMivuApp() override;
  win::BOOL InitInstance() override;
};
