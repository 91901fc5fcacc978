#pragma once
// The application framework: application object, document, views, frame, the
// single-document template, command routing and the message loop, after MFC.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/cmdtarget.h"
#include "platform/gui/dc.h"
#include "platform/gui/wnd.h"

namespace win {

class CDocument;
class CFrameWnd;
class CView;
class CSingleDocTemplate;

// Framework command ids.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONQUESTION = 0x0020;
// The second button (No, Cancel) is the default one: Enter does not say Yes.
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Loading a document: the program path of the file named on the command line.
class CArchive {
 public:
  enum Mode { load = 1, store = 0 };
  CArchive(Mode mode, std::string file_path) : mode_(mode), path_(std::move(file_path)) {}
  BOOL IsStoring() const { return mode_ == store; }
  BOOL IsLoading() const { return mode_ == load; }
  const std::string& GetFilePath() const { return path_; }  // code page 932

 private:
  Mode mode_;
  std::string path_;
};

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen } m_nShellCommand = FileNew;
  std::string m_strFileName;  // program path, code page 932
};

class CDocument : public CCmdTarget {
 public:
  CDocument() = default;
  ~CDocument() override = default;
  virtual BOOL OnNewDocument();  // default: clears the modified flag
  virtual BOOL OnOpenDocument(const char* path);  // default: Serialize with a loading archive
  virtual void Serialize(CArchive& ar);
  BOOL IsModified() const { return modified_; }
  void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified != 0; }
  void SetTitle(const char* title) { title_ = title; }
  const std::string& GetTitle() const { return title_; }
  void SetPathName(const char* path) { path_ = path; }
  const std::string& GetPathName() const { return path_; }
  CView* GetFirstView() const { return view_; }

 private:
  friend class CView;
  bool modified_ = false;
  std::string title_, path_;
  CView* view_ = nullptr;
};

class CView : public CWnd {
 public:
  CView();
  ~CView() override;
  CDocument* GetDocument() const { return document_; }
  void SetDocument(CDocument* document);
  // Commands go to the view first, then to its document.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
  virtual void OnInitialUpdate() {}
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC*) {}

 protected:
  void OnPaint() override;  // CPaintDC, OnPrepareDC, OnDraw
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 private:
  CDocument* document_ = nullptr;
};

constexpr int MM_TEXT = 1;

// A view that scrolls vertically over a document of a total size. The scroll
// position is in pixels; the scroll bar shows when the total height exceeds the
// client height.
class CScrollView : public CView {
 public:
  static const SIZE sizeDefault;  // page: a tenth of the total, line: a tenth of the page
  void SetScrollSizes(int map_mode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  CPoint GetScrollPosition() const;
  void ScrollToPosition(POINT point);  // clamped; the uncovered part is invalidated
  CSize GetTotalSize() const;
  // Fills the client area outside the total size (from the scroll origin) with the brush.
  void FillOutsideRect(CDC* dc, CBrush* brush);
  void OnPrepareDC(CDC* dc) override;  // viewport origin = −scroll position
  // Adds the vertical scroll bar.
  BOOL Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0,
              DWORD ex_style = 0) override;

 protected:
  // The framework's handling: SB_LINE…, SB_PAGE…, SB_THUMBTRACK and SB_THUMBPOSITION scroll.
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  friend struct HostAccess;
  void UpdateBars();
  // Sends WM_VSCROLL for the bar's own notification with the thumb at position.
  void SendBarScroll(UINT code, int position);
  SIZE total_{0, 0}, page_{0, 0}, line_{0, 0};
  bool page_default_ = true, line_default_ = true;
  POINT pos_{0, 0};
  int bar_track_pos_ = -1;   // the thumb's 32-bit position while the bar's notification is sent
  int wheel_remainder_ = 0;  // wheel turn not yet scrolled: pixels × 120
};

class CToolBar;
class CStatusBar;

// A top-level frame: menu bar (above the client area), accelerators, icon, control
// bars and one view filling the rest. WM_COMMAND from the menu, accelerators and
// toolbar goes to OnCmdMsg: the active view (then its document), the frame, the
// application. A command nobody handles shows greyed.
class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  // Creates the frame from resource id: menu, accelerators, icon and the title
  // (the first field of string id).
  virtual BOOL LoadFrame(UINT resource_id, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr);
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
  BOOL PreTranslateMessage(MSG* msg) override;  // accelerators
  CView* GetActiveView() const { return view_; }
  void SetActiveView(CView* view) { view_ = view; }
  CDocument* GetActiveDocument() const;
  // Places the control bars and the view in the client area.
  virtual void RecalcLayout();
  // Status bar prompt: the first line of the string of id (AFX_IDS_IDLEMESSAGE when none).
  void SetMessageText(UINT id);
  void SetMessageText(const char* text);
  // Runs the update handlers of every menu item and toolbar button now (the idle update).
  void UpdateCommandUI();
  void InitialUpdateFrame(CDocument* document, BOOL make_visible);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;  // ends the program through the application's main window
  void OnDestroy() override;
  void OnSetFocus(CWnd* old_focus) override;  // passes the focus on to the active view
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  friend class CToolBar;
  friend class CStatusBar;
  friend struct HostAccess;
  CView* view_ = nullptr;
  std::unique_ptr<CView> owned_view_;
  UINT resource_id_ = 0;
  CToolBar* toolbar_ = nullptr;
  CStatusBar* status_bar_ = nullptr;
  friend class CSingleDocTemplate;
};

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(const char* app_name = nullptr);  // registers the one application object
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();  // the message loop; returns the code given to PostQuitMessage
  // Called on the user-interface thread whenever its message queue has become
  // empty and the loop (the application's or a modal one) is about to wait.
  virtual void OnIdle() {}

  void Enable3dControls() {}
  // The recent-file list: "Recent File List" / "File1" … in the profile, newest first.
  void LoadStdProfileSettings(UINT max_recent_files = 4);
  void SaveStdProfileSettings();  // by ExitInstance
  void AddToRecentFileList(const char* path);  // by a document loaded from a file
  const std::vector<std::string>& recent_files() const { return recent_files_; }
  void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> doc_template);
  void ParseCommandLine(CCommandLineInfo& info);  // the first argument, a host path, as a program path
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  CDocument* OpenDocumentFile(const char* path);
  void OnFileNew();

  CWnd* m_pMainWnd = nullptr;
  std::string m_pszAppName;  // code page 932; from string AFX_IDS_APP_TITLE when not given
  int argc = 0;
  char** argv = nullptr;

 private:
  std::unique_ptr<CSingleDocTemplate> template_;
  UINT max_recent_files_ = 0;  // 0: no list, nothing saved
  std::vector<std::string> recent_files_;
  std::vector<std::string> saved_recent_files_;  // as the profile holds it
};

// The single-document template: one document, one frame and one view.
class CSingleDocTemplate {
 public:
  using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
  using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
  using ViewFactory = std::function<std::unique_ptr<CView>()>;
  CSingleDocTemplate(UINT resource_id, DocumentFactory document, FrameFactory frame, ViewFactory view);
  ~CSingleDocTemplate();
  // The RUNTIME_CLASS triple of MFC as types.
  template <class Doc, class Frame, class View>
  static std::unique_ptr<CSingleDocTemplate> Make(UINT resource_id) {
    return std::make_unique<CSingleDocTemplate>(
        resource_id, [] { return std::unique_ptr<CDocument>(new Doc); },
        [] { return std::unique_ptr<CFrameWnd>(new Frame); }, [] { return std::unique_ptr<CView>(new View); });
  }
  // Creates document, frame and view when there are none yet (else reuses the
  // document); with a path, loads it (OnOpenDocument), else OnNewDocument.
  CDocument* OpenDocumentFile(const char* path, BOOL make_visible = TRUE);
  CDocument* document() const { return document_.get(); }
  CFrameWnd* frame() const { return frame_.get(); }
  UINT resource_id() const { return resource_id_; }

 private:
  friend class CWinApp;
  UINT resource_id_;
  DocumentFactory make_document_;
  FrameFactory make_frame_;
  ViewFactory make_view_;
  std::unique_ptr<CDocument> document_;
  std::unique_ptr<CFrameWnd> frame_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// An OK box (or the buttons of type) with the application's title; the button pressed.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT help_id = 0);
// For tests: answers every message box instead of showing it (null restores the boxes).
void SetMessageBoxHandler(std::function<int(const std::string& text_cp932, UINT type)> handler);

void PostQuitMessage(int exit_code);
// From any thread: wakes the user-interface thread's message loop, which then
// goes idle again and so calls the application's OnIdle. Wakes asked for before
// the loop woke give one.
void WakeMessageLoop();
// Runs the message loop as the application's loop runs it (waiting for messages,
// idle processing included) until done() is true; done is asked whenever the loop
// goes idle. For benchmarks that time the running program.
void RunMessagesUntil(const std::function<bool()>& done);

// Runs every message waiting (posted messages, pending paints, due timers) and
// returns when the queue is empty. For tests and for loops that must stay responsive.
void PumpWaitingMessages();
// A modal window (a dialog's or a message box's) is open: a handler below it on
// the stack is waiting for it, so the work it holds must not change meanwhile.
bool ModalWindowOpen();

// The program's entry: creates the host application for argc/argv, runs
// InitInstance of the application object, then Run, then ExitInstance.
int AfxWinMain(int argc, char** argv);

}  // namespace win
