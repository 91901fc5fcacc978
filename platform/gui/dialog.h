#pragma once
// Dialogs from templates, after MFC's CDialog: modeless (Create) and modal
// (DoModal), the dialog keys, and dialog data exchange.
//
// Dialog units become pixels from the dialog font as on Windows: x · cx / 4 and
// y · cy / 8, cx the average width of the Latin letters and cy the character
// height of the template's font.
//
// Keys: Enter presses the button under the focus, else the default button (or
// the control with IDOK) when the dialog has one; Esc sends IDCANCEL; Tab moves
// the focus through the tab stops. A disabled or hidden target makes the key do
// nothing. Without a button to press (a dialog with no controls) Enter and Tab
// reach the window's own key handlers. Only the key-down is taken; the key-up
// goes on to the focus window. Keys that could be accelerators (Ctrl or Alt with
// a letter or digit, function keys) stay within the dialog, as on Windows: they
// never reach the main window's accelerator table.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/app.h"
#include "platform/gui/dc.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/wnd.h"

namespace win {

class CDataExchange;

// Horizontal and vertical dialog base units of a font (pixels per 4 and 8 units).
struct DialogBaseUnits {
  int cx = 0, cy = 0;
};
DialogBaseUnits GetDialogBaseUnits(const char* face_cp932, int point_size);
// The pixel rectangle of a rectangle in dialog units.
RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

class CDialog;
// For tests: called with each modal dialog as it ends, while its controls still
// show what the user saw; nullptr for none.
void SetModalDialogObserver(std::function<void(CDialog& dialog)> observer);
// For tests: started is called with each modal dialog once it is shown with its
// focus set, just before its modal loop would run (a hook that ends the dialog
// makes DoModal return without running the loop); ended when its loop is over or
// was not run, before the dialog closes. nullptr for none.
void SetModalLoopHooks(std::function<void(CDialog& dialog)> started, std::function<void(CDialog& dialog)> ended);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless: creates the dialog and its controls hidden and runs OnInitDialog.
  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  // Modal: creates the dialog, shows it above the program's other windows (which
  // take no input meanwhile) and returns the code given to EndDialog, or -1 when
  // the template is missing.
  virtual int DoModal();
  // Modal: ends DoModal with result. Modeless: hides the dialog.
  void EndDialog(int result);

  // TRUE: from the controls into the members (validating); FALSE: members to controls.
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  void SetDlgItemText(int id, const char* text);
  std::string GetDlgItemText(int id) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first_id, int last_id, int check_id);
  void GotoDlgCtrl(CWnd* control);  // focus; an edit gets all its text selected
  void SetDefID(UINT id);           // the button Enter presses
  UINT GetDefID() const;
  void MapDialogRect(RECT* rect) const;  // dialog units to pixels, in place
  const DialogBaseUnits& base_units() const { return units_; }
  UINT template_id() const { return template_id_; }
  bool is_modal() const { return modal_; }

 protected:
  // Default: UpdateData(FALSE); TRUE lets the dialog put the focus on its first tab stop.
  virtual BOOL OnInitDialog();
  virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK) when the data are valid
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  virtual void DoDataExchange(CDataExchange* dx);

  // Command map first; an unhandled click on IDOK or IDCANCEL runs OnOK or OnCancel.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnClose() override;  // the close box: IDCANCEL, as Windows' dialog manager does

 private:
  BOOL CreateFromTemplate(bool modal);
  bool HandleDialogKey(const MSG& msg);
  bool TakeAcceleratorKey(const MSG& msg);
  CWnd* FocusedControl() const;
  void MoveFocus(bool backwards);

  UINT template_id_ = 0;
  CWnd* parent_ = nullptr;
  DialogBaseUnits units_;
  CFont font_;
  std::vector<std::unique_ptr<CWnd>> controls_;  // the windows of the template's controls
  std::vector<int> tab_order_;                    // ids of the tab stops, in template order
  UINT def_id_ = 0;
  int initial_focus_ = 0;
  bool modal_ = false;
  bool ended_ = false;
  int result_ = 0;
  void* loop_ = nullptr;  // the nested event loop of DoModal while it runs
};

// Dialog data exchange. A refused value shows its message, puts the focus on the
// control and makes UpdateData return FALSE; the member keeps its value and the
// exchanges after it in DoDataExchange do nothing.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL save_and_validate) : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) {}
  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  int m_idLastControl = 0;
  bool failed() const { return failed_; }
  void Fail();  // focus back on the last control, stop the exchange
  // The control id for the next exchange, or null after a failure.
  CWnd* PrepareCtrl(int id);

 private:
  bool failed_ = false;
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);
// A value that is not a whole number is refused with "整数を入力してください。".
void DDX_Text(CDataExchange* dx, int id, int& value);
// Loading sets the edit's text limit; saving refuses a longer text (MFC's DDV_MaxChars).
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int max_bytes);
void DDX_Check(CDataExchange* dx, int id, int& value);
// id is the first button of the group; value the index of the checked one, −1 none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// Binds a member control object to the dialog's control (it takes the window over).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

}  // namespace win
