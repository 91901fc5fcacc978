#include "app/mivu_app.h"

#include "app/main_frame.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "platform/process.h"
#include "res/resources.h"
#include "view/mivu_view.h"

CMivuApp::CMivuApp() { g_app = this; }

CMivuApp::~CMivuApp() {
  if (g_app == this) g_app = nullptr;
}

win::BOOL CMivuApp::InitInstance() {
  // A move or a profile write past a file-size limit fails as a short write, and
  // is reported, instead of killing the program with a cut file left behind.
  win::IgnoreFileSizeLimitSignal();
  RegisterProgramResources();
  Enable3dControls();
  LoadStdProfileSettings(4);
  AddDocTemplate(win::CSingleDocTemplate::Make<CMivuDoc, CMainFrame, CMivuView>(kDocTemplateId));
  win::CCommandLineInfo info;
  ParseCommandLine(info);
  return ProcessShellCommand(info) ? win::TRUE : win::FALSE;
}
