#include "platform/gui/app.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/gui/host_widget.h"
#include "platform/gui/resources.h"
#include "platform/profile.h"

namespace win {

namespace {

CWinApp* the_app = nullptr;
bool quit_posted = false;
int quit_code = 0;
// The application's own message loop runs (CWinApp::Run).
bool in_main_loop = false;
std::function<int(const std::string&, UINT)> message_box_handler;

}  // namespace

// --- documents and views ---

BOOL CDocument::OnNewDocument() {
  modified_ = false;
  path_.clear();
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
  CArchive archive(CArchive::load, path != nullptr ? path : "");
  Serialize(archive);
  modified_ = false;
  path_ = archive.GetFilePath();
  return TRUE;
}

void CDocument::Serialize(CArchive&) {}

CView::CView() = default;

CView::~CView() { SetDocument(nullptr); }

void CView::SetDocument(CDocument* document) {
  if (document_ != nullptr && document_->view_ == this) document_->view_ = nullptr;
  document_ = document;
  if (document_ != nullptr) document_->view_ = this;
}

BOOL CView::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
  if (CCmdTarget::OnCmdMsg(id, code, ui)) return TRUE;
  return document_ != nullptr && document_->OnCmdMsg(id, code, ui);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return TRUE;
}

// --- the template ---

CSingleDocTemplate::CSingleDocTemplate(UINT resource_id, DocumentFactory document, FrameFactory frame,
                                       ViewFactory view)
    : resource_id_(resource_id),
      make_document_(std::move(document)),
      make_frame_(std::move(frame)),
      make_view_(std::move(view)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The frame (and with it the view) goes before the document the view points to.
  if (frame_ != nullptr) frame_->DestroyWindow();
  frame_.reset();
  document_.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL make_visible) {
  bool created = false;
  if (document_ == nullptr) {
    document_ = make_document_();
    created = true;
  }
  if (frame_ == nullptr) {
    frame_ = make_frame_();
    frame_->owned_view_ = make_view_();
    frame_->owned_view_->SetDocument(document_.get());
    if (!frame_->LoadFrame(resource_id_)) {
      frame_.reset();
      if (created) document_.reset();
      return nullptr;
    }
  }
  BOOL ok = path != nullptr ? document_->OnOpenDocument(path) : document_->OnNewDocument();
  if (!ok) return nullptr;
  if (CWinApp* app = AfxGetApp(); app != nullptr && path != nullptr) app->AddToRecentFileList(path);
  // As MFC: the frame becomes the main window only after the document was loaded.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == nullptr) app->m_pMainWnd = frame_.get();
  if (created) frame_->InitialUpdateFrame(document_.get(), make_visible);
  return document_.get();
}

// --- the application ---

CWinApp::CWinApp(const char* app_name) {
  the_app = this;
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  if (app_name != nullptr) m_pszAppName = app_name;
}

CWinApp::~CWinApp() {
  template_.reset();
  if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return quit_code;
}

int CWinApp::Run() {
  host::EnsureApplication();
  if (!quit_posted) {
    in_main_loop = true;
    QApplication::exec();
    in_main_loop = false;
  }
  quit_posted = false;  // consumed, as WM_QUIT is by the loop that gets it
  return ExitInstance();
}

namespace {

constexpr const char* kRecentFileSection = "Recent File List";

std::string RecentFileKey(std::size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

void CWinApp::LoadStdProfileSettings(UINT max_recent_files) {
  max_recent_files_ = max_recent_files;
  recent_files_.clear();
  for (std::size_t i = 0; i < max_recent_files_; ++i) {
    std::string path = GetProfileString(kRecentFileSection, RecentFileKey(i).c_str(), "");
    if (!path.empty()) recent_files_.push_back(std::move(path));
  }
  saved_recent_files_ = recent_files_;
}

void CWinApp::SaveStdProfileSettings() {
  // Each profile write replaces the file and flushes it to disk: only a changed list is written.
  if (max_recent_files_ == 0 || recent_files_ == saved_recent_files_) return;
  for (std::size_t i = 0; i < max_recent_files_; ++i) {
    // An empty slot removes its key, so that a shorter list leaves no stale entry.
    const char* path = i < recent_files_.size() ? recent_files_[i].c_str() : nullptr;
    WriteProfileString(kRecentFileSection, RecentFileKey(i).c_str(), path);
  }
  saved_recent_files_ = recent_files_;
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (max_recent_files_ == 0 || path == nullptr || *path == '\0') return;
  // Paths compare as Windows compares them, ignoring the letter case.
  std::erase_if(recent_files_, [path](const std::string& known) { return _mbsicmp(known.c_str(), path) == 0; });
  recent_files_.insert(recent_files_.begin(), path);
  if (recent_files_.size() > max_recent_files_) recent_files_.resize(max_recent_files_);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> doc_template) {
  template_ = std::move(doc_template);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  info = CCommandLineInfo{};
  if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '\0') return;
  const std::string argument = argv[1];
  std::optional<std::string> path;
  const bool program_path = argument.size() >= 2 && argument[1] == ':' && std::isalpha(static_cast<unsigned char>(argument[0]));
  if (program_path) {
    // "E:\Pics\a.jpg": the program's own form, typed as host text (UTF-8) and so
    // converted as typed text is: "E:\Zoë" names the folder Zoë.
    const std::string program = HostTextToProgramText(argument);
    if (ToHostPath(program)) path = program;
  } else {
    // A host path, relative to the current folder or absolute.
    std::error_code error;
    const std::filesystem::path host = std::filesystem::absolute(argument, error).lexically_normal();
    if (!error) path = ToProgramPath(host.string());
  }
  // A path that no drive maps cannot be shown to the program: start as without one.
  if (!path) {
    std::fprintf(stderr, "mivu: %s: not on a mapped drive (the drive map is %s/drives)\n", argv[1],
                 ConfigFolder().c_str());
    return;
  }
  info.m_nShellCommand = CCommandLineInfo::FileOpen;
  info.m_strFileName = *path;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen) return OpenDocumentFile(info.m_strFileName.c_str()) != nullptr;
  OnFileNew();
  return template_ != nullptr && template_->frame() != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  return template_ != nullptr ? template_->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew() {
  if (template_ != nullptr) template_->OpenDocumentFile(nullptr);
}

CWinApp* AfxGetApp() { return the_app; }

CWnd* AfxGetMainWnd() { return the_app != nullptr ? the_app->m_pMainWnd : nullptr; }

void SetMessageBoxHandler(std::function<int(const std::string&, UINT)> handler) {
  message_box_handler = std::move(handler);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
  std::string message = text != nullptr ? text : "";
  if (message_box_handler) return message_box_handler(message, type);
  host::EnsureApplication();
  std::string title = the_app != nullptr && !the_app->m_pszAppName.empty() ? the_app->m_pszAppName
                                                                             : LoadString(AFX_IDS_APP_TITLE);
  QMessageBox box;
  box.setWindowTitle(host::ToQString(title));
  box.setText(host::ToQString(message));
  if ((type & 0x0F) == MB_OKCANCEL) box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  else if ((type & 0x0F) == MB_YESNO) box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  else box.setStandardButtons(QMessageBox::Ok);
  if ((type & 0x0F00) == MB_DEFBUTTON2 && (type & 0x0F) == MB_YESNO) box.setDefaultButton(QMessageBox::No);
  if ((type & 0x0F00) == MB_DEFBUTTON2 && (type & 0x0F) == MB_OKCANCEL) box.setDefaultButton(QMessageBox::Cancel);
  if ((type & 0xF0) == MB_ICONEXCLAMATION) box.setIcon(QMessageBox::Warning);
  else if ((type & 0xF0) == MB_ICONINFORMATION) box.setIcon(QMessageBox::Information);
  else if ((type & 0xF0) == MB_ICONQUESTION) box.setIcon(QMessageBox::Question);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
  }
}

void PostQuitMessage(int exit_code) {
  quit_posted = true;
  quit_code = exit_code;
  // Only the application's loop is ended: Qt would otherwise make every event
  // loop started later return at once (each modal dialog's of a program that
  // runs next in the same process, as tests do) until its own loop had run.
  if (in_main_loop && QCoreApplication::instance() != nullptr) QCoreApplication::exit(exit_code);
}

void RunMessagesUntil(const std::function<bool()>& done) {
  host::EnsureApplication();
  // The loop ends after the iteration in which done said yes, whose events may
  // change the answer again: it is asked once more after each run.
  while (!done()) {
    QEventLoop loop;
    // Connected after the application's idle hook: done is asked once OnIdle has run.
    const QMetaObject::Connection check = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
          if (done()) loop.quit();
        });
    loop.exec();
    QObject::disconnect(check);
  }
}

void PumpWaitingMessages() {
  host::EnsureApplication();
  // Posted messages may post more (a paint after an invalidation): run until quiet.
  for (int round = 0; round < 100; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) break;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

int AfxWinMain(int argc, char** argv) {
  host::EnsureApplication(argc, argv);
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  app->argc = argc;
  app->argv = argv;
  if (app->m_pszAppName.empty()) app->m_pszAppName = LoadString(AFX_IDS_APP_TITLE);
  int code;
  if (!app->InitInstance()) {
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
  app->AddDocTemplate(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return code;
}

}  // namespace win
