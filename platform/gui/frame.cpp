/*
 * Loads a frame window from its string, icon and menu resources, and lays out a toolbar, a view
 * and a status bar inside it. Menu items and accelerators both end as WM_COMMAND sent to the
 * frame, while OnCmdMsg offers command ids to the view, the frame and the application in turn. The
 * same route decides what is enabled: menu items are refreshed as their menu opens, toolbar
 * buttons whenever the event loop is about to wait. For that idle pass, loaded frames sit in a
 * shared set from the end of LoadFrame until their window is destroyed.
 */
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <set>

#include "platform/gui/app.h"
#include "platform/gui/controlbars.h"
#include "platform/gui/host_widget.h"
#include "platform/gui/input.h"
#include "platform/gui/resources.h"

namespace win {

namespace {

std::set<CFrameWnd*>& LiveFrames() {
  static std::set<CFrameWnd*> frames;
  return frames;
}

// MFC updates toolbar buttons when the message loop goes idle.
void InstallIdleUpdate() {
  // Set only once a dispatcher exists, so a call that comes too early leaves the work to the next
  // LoadFrame. One connection serves all frames.
  static bool installed = false;
  if (installed || QAbstractEventDispatcher::instance() == nullptr) return;
  installed = true;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
    // Update handlers run inside this walk, so they must not destroy a frame: that erases its
    // entry from the set being walked.
    for (CFrameWnd* frame : LiveFrames()) frame->UpdateCommandUI();
  });
}

QIcon IconOf(const IconResource& icon) {
  QImage image(icon.size, icon.size, QImage::Format_ARGB32);
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      // Pixels are stored row by row from the top: in a 16-pixel icon, (3, 2) is element 2 * 16 +
      // 3 = 35.
      image.setPixel(x, y, icon.argb[static_cast<std::size_t>(y * icon.size + x)]);
    }
  }
  return QIcon(QPixmap::fromImage(image));
}

// The command state the frame's route gives: an update handler decides, else the
// command is enabled exactly when someone handles it (MFC's automatic disabling).
bool CommandEnabled(CFrameWnd* frame, UINT id, bool* checked) {
  CCmdUI ui;
  ui.m_nID = id;
  // The result is ignored on purpose: only what a handler wrote into ui counts here.
  frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
  if (checked != nullptr) *checked = ui.checked();
  if (ui.enable_changed()) return ui.enabled();
  return frame->OnCmdMsg(id, CN_COMMAND, &ui) != FALSE;
}

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  LiveFrames().erase(this);
  // Virtual calls made during this destruction reach CFrameWnd's own overrides, since the derived
  // part of the object is already gone.
  if (state() != nullptr) DestroyWindow();
}

BOOL CFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent) {
  host::EnsureApplication();
  resource_id_ = resource_id;
  CREATESTRUCT cs;
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  cs.style = style;
  cs.hwndParent = parent;
  cs.lpszName = GetStringField(resource_id, 0);
  if (cs.lpszName.empty() && AfxGetApp() != nullptr) cs.lpszName = AfxGetApp()->m_pszAppName;
  // Runs after the title and style are filled in, so an override can change them or refuse the
  // window.
  if (!PreCreateWindow(cs)) return FALSE;
  auto build_menu = [this, resource_id](WndState* state) {
    if (const IconResource* icon = FindIcon(resource_id)) state->outer->setWindowIcon(IconOf(*icon));
    const MenuResource* menu = FindMenu(resource_id);
    if (menu == nullptr) return;
    auto* bar = new QMenuBar(state->outer);
    for (const PopupResource& popup : menu->popups) {
      QMenu* qmenu = bar->addMenu(host::ToQString(popup.text));
      for (const MenuItemResource& item : popup.items) {
        if (item.id == 0) {
          qmenu->addSeparator();
          continue;
        }
        // Qt shows the text after "\t" as the accelerator column, as Windows does.
        QAction* action = qmenu->addAction(host::ToQString(item.text));
        UINT id = item.id;
        // Read back when the menu opens, to ask for the state of this item.
        action->setData(id);
        QObject::connect(action, &QAction::triggered, action, [this, id] {
          host::NoteModifiers(QGuiApplication::keyboardModifiers());  // GetKeyState in the handler
          SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        QObject::connect(action, &QAction::hovered, action, [this, id] { SetMessageText(id); });
      }
      QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [this, qmenu] {
        for (QAction* action : qmenu->actions()) {
          if (action->isSeparator()) continue;
          bool checked = false;
          action->setEnabled(CommandEnabled(this, action->data().toUInt(), &checked));
          // An item is checkable only while checked, so Qt does not put a tick on a plain command
          // when it is clicked. This must precede setChecked, which needs a checkable action.
          action->setCheckable(checked);
          action->setChecked(checked);
        }
      });
      QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
    }
    host::SetMenuBar(this, bar);
  };
  if (!host::CreateFromStruct(this, cs, true, build_menu)) return FALSE;
  // Only a frame whose window was created is registered; the failure paths above leave the set
  // untouched.
  LiveFrames().insert(this);
  InstallIdleUpdate();
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Creates the view the frame owns, unless one is already set. view_ is assigned only after
  // Create succeeds, so layout and command routing skip a view that is still being built.
  // Returning -1 reports the failure to the creator.
  if (owned_view_ != nullptr && view_ == nullptr) {
    RECT client;
    GetClientRect(&client);
    CWnd* view = owned_view_.get();
    if (!view->Create(nullptr, WS_CHILD | WS_VISIBLE, client, this, AFX_IDW_PANE_FIRST)) return -1;
    view_ = owned_view_.get();
  }
  return 0;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy() {
  // Leaves the set before the base class handles the destruction, so the idle pass no longer
  // reaches this frame.
  LiveFrames().erase(this);
  CWnd::OnDestroy();
}

BOOL CFrameWnd::OnCommand(WPARAM wparam, LPARAM lparam) { return CWnd::OnCommand(wparam, lparam); }

void CFrameWnd::OnSetFocus(CWnd* old_focus) {
  if (view_ != nullptr && view_->IsWindow()) view_->SetFocus();
  else CWnd::OnSetFocus(old_focus);
}

namespace {
// The height a control bar asks for: its fixed height, else what its contents need.
int BarHeight(CWnd* bar) {
  QWidget* widget = host::OuterWidget(bar);
  return widget->minimumHeight() > 0 ? widget->minimumHeight() : widget->sizeHint().height();
}
}  // namespace

// Bars take their height from the top and bottom edges and the view gets the rest; a missing or
// hidden bar takes nothing. With a client area of 400 x 300, a toolbar of 28 and a status bar of
// 20, the view is placed at (0, 28) with size 400 x 252.
void CFrameWnd::RecalcLayout() {
  if (state() == nullptr) return;
  RECT client;
  GetClientRect(&client);
  int top = 0, bottom = client.bottom;
  if (toolbar_ != nullptr && toolbar_->IsWindow() && !host::OuterWidget(toolbar_)->isHidden()) {
    int h = BarHeight(toolbar_);
    toolbar_->MoveWindow(0, 0, client.right, h, TRUE);
    top = h;
  }
  if (status_bar_ != nullptr && status_bar_->IsWindow() && !host::OuterWidget(status_bar_)->isHidden()) {
    int h = BarHeight(status_bar_);
    status_bar_->MoveWindow(0, bottom - h, client.right, h, TRUE);
    bottom -= h;
  }
  // In a window too low for both bars the difference turns negative, hence the floor of 0.
  if (view_ != nullptr && view_->IsWindow()) view_->MoveWindow(0, top, client.right, std::max(0, bottom - top), TRUE);
}

CDocument* CFrameWnd::GetActiveDocument() const { return view_ != nullptr ? view_->GetDocument() : nullptr; }

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
  // The first target that handles the id ends the search, so a view can override a command of the
  // frame or the application.
  if (view_ != nullptr && view_->OnCmdMsg(id, code, ui)) return TRUE;
  if (CCmdTarget::OnCmdMsg(id, code, ui)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code, ui);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  const std::vector<ACCEL>* table = FindAccelerators(resource_id_);
  if (table == nullptr) return FALSE;
  // GetKeyState sets the top bit of a short for a held key, which makes the value negative.
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& accel : *table) {
    if (accel.key != msg->wParam) continue;
    // Modifiers must match exactly, both ways: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
    if (((accel.fVirt & FSHIFT) != 0) != shift || ((accel.fVirt & FCONTROL) != 0) != control ||
        ((accel.fVirt & FALT) != 0) != alt) {
      continue;
    }
    // The high word 1 marks an accelerator, where menu items send 0. Returning TRUE consumes the
    // key, so the focused window gets neither the key message nor a WM_CHAR.
    SendMessage(WM_COMMAND, MAKEWPARAM(accel.cmd, 1), 0);
    return TRUE;
  }
  return FALSE;
}

// A command without a prompt string empties the line, as the frame does on
// Windows; the idle text comes only with its own id (a menu closed, the mouse
// leaving a button).
void CFrameWnd::SetMessageText(UINT id) { SetMessageText(GetStringField(id, 0).c_str()); }

void CFrameWnd::SetMessageText(const char* text) {
  if (status_bar_ != nullptr && status_bar_->IsWindow()) status_bar_->SetWindowText(text);
}

void CFrameWnd::UpdateCommandUI() {
  if (toolbar_ == nullptr || !toolbar_->IsWindow()) return;
  QWidget* bar = host::OuterWidget(toolbar_);
  for (QObject* child : bar->children()) {
    auto* button = qobject_cast<QWidget*>(child);
    if (button == nullptr) continue;
    // Children without the property give 0 and are skipped, so other widgets on the bar keep their
    // state.
    UINT id = button->property("mivuCmd").toUInt();
    if (id == 0) continue;
    button->setEnabled(CommandEnabled(this, id, nullptr));
  }
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL make_visible) {
  // The view is initialised and laid out before the window is shown, and takes the focus only
  // after that. The last call sets the buttons at once instead of waiting for the first idle pass.
  if (view_ != nullptr) view_->OnInitialUpdate();
  RecalcLayout();
  if (make_visible) {
    ShowWindow(SW_SHOW);
    if (view_ != nullptr) view_->SetFocus();
  }
  UpdateCommandUI();
}

}  // namespace win
