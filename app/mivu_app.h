#pragma once
// The application object: creates the single-document template and processes
// the command line.
#include <string>

#include "platform/gui/app.h"
#include "res/resource_ids.h"

constexpr win::UINT kDocTemplateId = IDR_MAINFRAME;

class CMivuApp : public win::CWinApp {
 public:
  CMivuApp();
  ~CMivuApp() override;
  win::BOOL InitInstance() override;
  // The view serves its requests as soon as the program has nothing else to do.
  void OnIdle() override;

 private:
  // A picture (".jpg", ".jpeg", ".jpe") or a folder on a mapped drive; anything else is reported
  // on the standard error stream, and the program starts as without it.
  bool OpensAsFolderOrPicture(const std::string& path) const;
};
