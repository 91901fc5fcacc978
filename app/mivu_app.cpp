#include "app/mivu_app.h"

#include <cstdio>
#include <string>

#include "app/main_frame.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "folder/picture_name.h"
#include "platform/cfile.h"
#include "platform/config_files.h"
#include "platform/cp932.h"
#include "platform/process.h"
#include "res/resources.h"
#include "view/mivu_view.h"

CMivuApp::CMivuApp() { g_app = this; }

bool CMivuApp::OpensAsFolderOrPicture(const std::string& path) const {
  if (FolderExists(path, 1)) return true;
  win::CFileStatus status;
  const char* reason = nullptr;
  if (!win::CFile::GetStatus(path.c_str(), status))
    reason = "no such picture or folder";
  else if (!IsPictureFileName(path))
    reason = "not a JPEG picture (.jpg, .jpeg, .jpe) or a folder";
  if (reason == nullptr) return true;
  std::fprintf(stderr, "mivu: %s: %s\n", argc > 1 && argv != nullptr ? argv[1] : path.c_str(), reason);
  return false;
}

CMivuApp::~CMivuApp() {
  if (g_app == this) g_app = nullptr;
}

void CMivuApp::OnIdle() {
  if (g_view != nullptr) g_view->OnIdle();
}

win::BOOL CMivuApp::InitInstance() {
  // A move or a profile write past a file-size limit fails as a short write, and
  // is reported, instead of killing the program with a cut file left behind.
  win::IgnoreFileSizeLimitSignal();
  // A copy of the journal that a compaction killed before its rename left behind.
  win::RemoveAbandonedConfigTemporaries();
  RegisterProgramResources();
  Enable3dControls();
  LoadStdProfileSettings(4);
  AddDocTemplate(win::CSingleDocTemplate::Make<CMivuDoc, CMainFrame, CMivuView>(kDocTemplateId));
  win::CCommandLineInfo info;
  ParseCommandLine(info);
  if (info.m_nShellCommand == win::CCommandLineInfo::FileOpen && !OpensAsFolderOrPicture(info.m_strFileName)) {
    info = win::CCommandLineInfo{};
  }
  return ProcessShellCommand(info) ? win::TRUE : win::FALSE;
}
