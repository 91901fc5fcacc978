#include "dialogs/help_dlg.h"

#include <algorithm>
#include <utility>

#include "app/program_windows.h"
#include "dialogs/help_topics.h"
#include "dialogs/hidden_modeless.h"
#include "platform/cfile.h"
#include "platform/process.h"
#include "res/control_ids.h"

namespace {

constexpr int kModulePathSize = 260;
// A manual is some tens of kilobytes: a larger file is read this far.
constexpr win::DWORD kMaxHelpFileBytes = 4u << 20;

// The program file's path with "man" for its last three characters; empty
// without a program path.
std::string HelpFilePath() {
  char module[kModulePathSize];
  const win::DWORD length = win::GetModuleFileName(nullptr, module, sizeof module);
  std::string path(module, length < sizeof module ? length : 0);
  if (path.size() < 3) return {};
  path.replace(path.size() - 3, 3, "man");
  return path;
}

}  // namespace

CHelpDlg::CHelpDlg(HelpHost& host, std::string help_file) : host_(host), help_file_(std::move(help_file)) {
  MapControl(win::CBN_SELCHANGE, IDC_HELP_TOPICS, [this] { ShowTopic(); });
}

win::BOOL CHelpDlg::CreateHidden(win::CWnd* parent) {
  return CreateHiddenModeless(*this, IDD_HELP, parent, &wndTopMost);
}

win::BOOL CHelpDlg::OnInitDialog() {
  const win::BOOL result = CDialog::OnInitDialog();
  win::CWnd* text = GetDlgItem(IDC_HELP_TEXT);
  if (text != nullptr) {
    win::CRect client, box;
    GetClientRect(&client);
    text->GetWindowRect(&box);
    ScreenToClient(&box);
    text_margin_ = {client.right - box.right, client.bottom - box.bottom};
  }
  return result;
}

void CHelpDlg::OnSize(win::UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  win::CWnd* text = GetDlgItem(IDC_HELP_TEXT);
  if (text == nullptr || text_margin_.cx < 0) return;
  win::CRect box;
  text->GetWindowRect(&box);
  ScreenToClient(&box);
  text->MoveWindow(box.left, box.top, std::max(0, cx - text_margin_.cx - box.left),
                   std::max(0, cy - text_margin_.cy - box.top), win::TRUE);
}

void CHelpDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_HELP_TOPICS, topics_);
  win::DDX_Text(dx, IDC_HELP_TEXT, shown_text);
}

void CHelpDlg::ToggleShown() {
  g_help_shown = g_help_shown == 0 ? 1 : 0;
  ShowWindow(g_help_shown != 0 ? win::SW_SHOW : win::SW_HIDE);
}

void CHelpDlg::OnShowWindow(win::BOOL show, win::UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show && !loaded_) Load();
}

void CHelpDlg::Load() {
  const std::string path = help_file_.empty() ? HelpFilePath() : help_file_;
  if (path.empty()) return;
  win::CFile file;
  // A missing file leaves the viewer empty; the next showing tries again.
  if (!file.Open(path.c_str(), win::CFile::modeRead)) return;
  const win::DWORD length = std::min(file.GetLength(), kMaxHelpFileBytes);
  std::string buffer(length, '\0');
  const win::UINT read = length > 0 ? file.Read(buffer.data(), length) : 0;
  buffer.resize(read);
  file.Close();
  loaded_ = true;
  HelpTopics topics = SplitHelpFile(buffer);
  texts_ = std::move(topics.texts);
  topics_.ResetContent();
  for (const std::string& title : topics.titles) topics_.InsertString(-1, title.c_str());
  SelectTopic(0);
}

void CHelpDlg::EnableNext(int k) {
  if (win::CWnd* next = GetDlgItem(IDC_HELP_NEXT)) next->EnableWindow(k + 1 < topics_.GetCount());
}

void CHelpDlg::SelectTopic(int k) {
  EnableNext(k);
  topics_.SetCurSel(k);
  ShowTopic();
}

void CHelpDlg::ShowTopic() {
  const int k = topics_.GetCurSel();
  EnableNext(k);
  shown_text = k >= 0 && static_cast<std::size_t>(k) < texts_.size() ? texts_[static_cast<std::size_t>(k)] : "";
  UpdateData(win::FALSE);
  host_.GiveFocusBack();
}

void CHelpDlg::OnCancel() {
  const int next = topics_.GetCurSel() + 1;
  // Greyed on the last topic: nothing happens.
  if (next < topics_.GetCount()) SelectTopic(next);
}

void CHelpDlg::OnOK() {
  ShowWindow(win::SW_HIDE);
  g_help_shown = 0;
}

void CHelpDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  // Only a move the user made: the hidden viewer placed at start must not take
  // the focus from the window the user is in.
  if (IsWindowVisible()) host_.GiveFocusBack();
}
