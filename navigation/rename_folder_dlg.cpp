/*
 * Moves the old and new names between the members and the text boxes, and replaces the template's
 * caption when the caller set one.
 */
#include "navigation/rename_folder_dlg.h"

#include "res/control_ids.h"

CRenameFolderDlg::CRenameFolderDlg(win::CWnd* parent) : CDialog(IDD_RENAME_FOLDER, parent) {}

void CRenameFolderDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Text(dx, IDC_RENAME_OLD, m_old_name);
  win::DDX_Text(dx, IDC_RENAME_NEW, m_new_name);
}

win::BOOL CRenameFolderDlg::OnInitDialog() {
  const win::BOOL result = CDialog::OnInitDialog();
  if (!m_caption.empty()) SetWindowText(m_caption.c_str());
  return result;
}
