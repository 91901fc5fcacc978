#pragma once
// The application object: creates the single-document template and processes
// the command line.
#include "platform/gui/app.h"

constexpr win::UINT kDocTemplateId = 128;

class CMivuApp : public win::CWinApp {
 public:
  CMivuApp();
  ~CMivuApp() override;
  win::BOOL InitInstance() override;
};
