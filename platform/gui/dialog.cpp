#include "platform/gui/dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/host_widget.h"
#include "platform/gui/input.h"
#include "platform/gui/qt_window_internal.h"

namespace win {

DialogBaseUnits GetDialogBaseUnits(const char* face_cp932, int point_size) {
  host::EnsureApplication();
  CFont font;
  font.CreatePointFont(point_size * 10, face_cp932);
  QFontMetrics metrics(host::ToQFont(&font));
  // Windows takes the mean width of the 52 Latin letters, rounded, and the cell height.
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(width / 26 + 1) / 2, metrics.height()};
}

RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  // MapDialogRect converts each edge, not the size, so adjacent controls stay adjacent.
  RECT r;
  r.left = x * units.cx / 4;
  r.top = y * units.cy / 8;
  r.right = (x + cx) * units.cx / 4;
  r.bottom = (y + cy) * units.cy / 8;
  return r;
}

CDialog::CDialog(UINT template_id, CWnd* parent) : template_id_(template_id), parent_(parent) {}

CDialog::~CDialog() {
  // Controls go before the dialog's window: they are its children.
  if (IsWindow()) DestroyWindow();
  controls_.clear();
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  template_id_ = template_id;
  parent_ = parent;
  modal_ = false;
  return CreateFromTemplate(false);
}

namespace {
CWnd* ModalOwner() {
  if (QWidget* running = QApplication::activeModalWidget())
    if (CWnd* window = host::FromWidget(running)) return window;
  return AfxGetMainWnd();
}
}  // namespace

BOOL CDialog::CreateFromTemplate(bool modal) {
  const DialogTemplate* t = FindDialogTemplate(template_id_);
  if (!t || IsWindow()) return FALSE;
  host::EnsureApplication();
  // As in MFC, a dialog without a parent is owned by the main window, a modal one
  // by the modal window running (the main window's last active popup): an owned
  // window stays above its owner, so a dialog opened from a dialog is not hidden
  // behind it.
  CWnd* owner = parent_ ? parent_ : modal ? ModalOwner() : AfxGetMainWnd();
  if (owner == this) owner = nullptr;
  units_ = GetDialogBaseUnits(t->font_face.c_str(), t->point_size);
  font_.DeleteObject();
  font_.CreatePointFont(t->point_size * 10, t->font_face.c_str());

  DWORD style = WS_POPUP;
  DWORD ex_style = 0;
  if (!(t->style & DialogStyle::Borderless)) {
    if (t->style & DialogStyle::Caption) style |= WS_CAPTION;
    if (t->style & DialogStyle::CloseBox) style |= WS_SYSMENU;
    if (!(t->style & DialogStyle::Caption)) style |= WS_BORDER;
  }
  if (t->style & DialogStyle::Topmost) ex_style |= WS_EX_TOPMOST;
  if (t->style & DialogStyle::ToolWindow) ex_style |= WS_EX_TOOLWINDOW;
  if (t->style & DialogStyle::ClientEdge) ex_style |= WS_EX_CLIENTEDGE;

  const RECT client = DialogUnitsToPixels(units_, 0, 0, t->cx, t->cy);
  const int width = client.right, height = client.bottom;
  // New dialogs open centred on the screen; the program places its modeless ones itself.
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                  : QRect(0, 0, 1280, 1024);
  RECT outer{screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2, 0, 0};
  outer.right = outer.left + width;
  outer.bottom = outer.top + height;
  if (!CWnd::Create(t->caption.c_str(), style, outer, owner, 0, ex_style)) return FALSE;
  state()->background = ctl::FaceColor();
  SetFont(&font_, FALSE);  // GetFont gives the template's font, as the dialog draws its texts in it

  // The template gives the client size; the frame comes on top of it.
  CRect w, c;
  GetWindowRect(&w);
  GetClientRect(&c);
  if (c.Width() != width || c.Height() != height) {
    SetWindowPos(nullptr, 0, 0, width + (w.Width() - c.Width()), height + (w.Height() - c.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A frame the window manager tells only later goes around the client, not into
  // it: the buttons at the template's bottom edge stay on the screen.
  if (!host::FrameKnown(host::OuterWidget(this))) state()->requested_size_is_client = true;

  controls_.clear();
  tab_order_.clear();
  def_id_ = 0;
  CWnd* previous = nullptr;
  for (const ControlTemplate& entry : t->controls) {
    std::unique_ptr<CWnd> control = ctl::NewControlObject(entry.kind);
    const RECT rect = DialogUnitsToPixels(units_, entry.x, entry.y, entry.cx, entry.cy);
    if (!CreateControl(control.get(), entry, rect, this, &font_)) continue;
    if (entry.kind == ControlKind::UpDown && (entry.style & ControlStyle::AutoBuddy) && previous) {
      static_cast<CSpinButtonCtrl*>(control.get())->SetBuddy(previous);
    }
    if ((entry.style & ControlStyle::TabStop) && entry.id != IDC_STATIC) tab_order_.push_back(entry.id);
    if (entry.kind == ControlKind::PushButton && (entry.style & ControlStyle::DefaultButton)) def_id_ = entry.id;
    previous = control.get();
    controls_.push_back(std::move(control));
  }
  modal_ = modal;
  ended_ = false;
  // TRUE from OnInitDialog: the first tab stop takes the focus when the dialog is shown.
  initial_focus_ = (OnInitDialog() && !tab_order_.empty()) ? tab_order_.front() : 0;
  return TRUE;
}

namespace {
std::function<void(CDialog&)>& ModalDialogObserver() {
  static std::function<void(CDialog&)> observer;
  return observer;
}
struct ModalLoopHookPair {
  std::function<void(CDialog&)> started, ended;
};
ModalLoopHookPair& ModalLoopHooks() {
  static ModalLoopHookPair hooks;
  return hooks;
}
}  // namespace

void SetModalDialogObserver(std::function<void(CDialog& dialog)> observer) {
  ModalDialogObserver() = std::move(observer);
}

void SetModalLoopHooks(std::function<void(CDialog& dialog)> started, std::function<void(CDialog& dialog)> ended) {
  ModalLoopHooks() = {std::move(started), std::move(ended)};
}

int CDialog::DoModal() {
  if (!CreateFromTemplate(true)) return -1;
  QWidget* outer = host::OuterWidget(this);
  if (!ended_ && outer) {
    outer->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    if (CWnd* first = initial_focus_ ? GetDlgItem(initial_focus_) : nullptr) GotoDlgCtrl(first);
    QEventLoop loop;
    // A dialog whose window a handler destroyed has ended too.
    QObject::connect(outer, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop_ = &loop;
    // Before the loop runs, nothing the dialog queued for itself (a popup's close
    // on its first paint) can come first: a test sees every modal window here.
    const ModalLoopHookPair hooks = ModalLoopHooks();
    if (hooks.started && !ended_) hooks.started(*this);
    if (!ended_ && IsWindow()) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    if (hooks.ended) hooks.ended(*this);
  }
  if (ModalDialogObserver() && IsWindow()) ModalDialogObserver()(*this);
  if (IsWindow()) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  controls_.clear();
  return result_;
}

void CDialog::EndDialog(int result) {
  result_ = result;
  if (modal_) {
    ended_ = true;
    if (loop_) static_cast<QEventLoop*>(loop_)->quit();
  } else {
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  DoDataExchange(&dx);
  return dx.failed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if (OnCmdMsg(id, code, nullptr)) return TRUE;
  if (code == BN_CLICKED) {
    if (id == static_cast<UINT>(IDOK)) {
      OnOK();
      return TRUE;
    }
    if (id == static_cast<UINT>(IDCANCEL)) {
      OnCancel();
      return TRUE;
    }
  }
  return CWnd::OnCommand(wparam, lparam);
}

void CDialog::OnClose() {
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel && !cancel->IsWindowEnabled()) return;
  SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && HandleDialogKey(*msg)) return TRUE;
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && TakeAcceleratorKey(*msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

// The Qt key of the keys an accelerator can be made of: letters, digits, F1-F12.
static int AcceleratorQtKey(WPARAM vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  return 0;
}

// Windows' dialog manager keeps a dialog's keys to the dialog: they never reach
// the accelerators of the main window (Ctrl+V pastes into an edit, Ctrl+letter
// reaches a list box that wants it). The window layer would offer them to the
// main window after the dialog, so the dialog delivers such keys itself: the
// message to the focus window and, when its handler asks for the default, the
// key to the control's own handling.
bool CDialog::TakeAcceleratorKey(const MSG& msg) {
  const bool control = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  const int qt_key = AcceleratorQtKey(msg.wParam);
  const bool function_key = msg.wParam >= VK_F1 && msg.wParam <= VK_F12;
  if (qt_key == 0 || !(control || alt || function_key) || !msg.hwnd) return false;
  CWnd* target = msg.hwnd;
  QPointer<QWidget> widget = host::OuterWidget(target);
  bool default_requested = false;
  host::Dispatch(target, msg.message, msg.wParam, msg.lParam, &default_requested);
  if (default_requested && widget && host::FromWidget(widget) == target && target->state() &&
      target->state()->kind == WindowKind::kControl) {
    Qt::KeyboardModifiers modifiers;
    if (control) modifiers |= Qt::ControlModifier;
    if (alt) modifiers |= Qt::AltModifier;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= Qt::ShiftModifier;
    QKeyEvent key(QEvent::KeyPress, qt_key, modifiers);
    // Straight to the control's handling: its event filter already had this key.
    static_cast<QObject*>(widget.data())->event(&key);
  }
  return true;
}

CWnd* CDialog::FocusedControl() const {
  CWnd* focus = CWnd::GetFocus();
  for (CWnd* w = focus; w; w = w->GetParent()) {
    if (w->GetParent() == this) return w;
  }
  return nullptr;
}

static bool Usable(CWnd* w) { return w && w->IsWindowEnabled() && ctl::IsShown(w); }

bool CDialog::HandleDialogKey(const MSG& msg) {
  const bool control_held = GetKeyState(VK_CONTROL) < 0;
  const bool alt_held = GetKeyState(VK_MENU) < 0;
  if (control_held || alt_held) return false;
  CWnd* focus = FocusedControl();
  switch (msg.wParam) {
    case VK_RETURN: {
      UINT id = 0;
      CWnd* target = nullptr;
      if (focus && ctl::IsPushButton(focus)) {
        target = focus;
        id = static_cast<UINT>(focus->GetDlgCtrlID());
      } else {
        id = GetDefID();
        target = GetDlgItem(static_cast<int>(id));
        if (!target) return false;  // nothing to press: the window's own Enter
      }
      if (Usable(target)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(target));
      }
      return true;
    }
    case VK_ESCAPE: {
      CWnd* cancel = GetDlgItem(IDCANCEL);
      if (cancel && !Usable(cancel)) return true;
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return true;
    }
    case VK_TAB:
      if (controls_.empty()) return false;
      MoveFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
    default:
      return false;
  }
}

void CDialog::MoveFocus(bool backwards) {
  std::vector<CWnd*> stops;
  for (int id : tab_order_) {
    CWnd* w = GetDlgItem(id);
    if (Usable(w)) stops.push_back(w);
  }
  if (stops.empty()) return;
  CWnd* focus = FocusedControl();
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i) {
    if (stops[i] == focus) at = i;
  }
  size_t next;
  if (at == stops.size()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
  }
  GotoDlgCtrl(stops[next]);
}

void CDialog::SetDlgItemText(int id, const char* text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? w->GetWindowText() : std::string();
}

void CDialog::CheckDlgButton(int id, UINT check) {
  if (CWnd* w = GetDlgItem(id)) static_cast<CButton*>(w)->SetCheck(static_cast<int>(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? static_cast<UINT>(static_cast<CButton*>(w)->GetCheck()) : 0;
}

void CDialog::CheckRadioButton(int first_id, int last_id, int check_id) {
  for (int id = first_id; id <= last_id; ++id) CheckDlgButton(id, id == check_id ? BST_CHECKED : BST_UNCHECKED);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  if (ctl::IsEdit(control)) static_cast<CEdit*>(control)->SetSel(0, -1);
}

void CDialog::SetDefID(UINT id) {
  if (CWnd* old = GetDlgItem(static_cast<int>(def_id_)); old && ctl::IsPushButton(old)) {
    static_cast<CButton*>(old)->SetButtonStyleDefault(FALSE);
  }
  def_id_ = id;
  if (CWnd* now = GetDlgItem(static_cast<int>(id)); now && ctl::IsPushButton(now)) {
    static_cast<CButton*>(now)->SetButtonStyleDefault(TRUE);
  }
}

UINT CDialog::GetDefID() const { return def_id_ ? def_id_ : static_cast<UINT>(IDOK); }

void CDialog::MapDialogRect(RECT* rect) const {
  *rect = DialogUnitsToPixels(units_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

}  // namespace win
