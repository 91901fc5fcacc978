#pragma once
// The settings dialog: the thumbnail folder, the scrapbook, the image editor,
// the grid's colours and comment font, and five switches. The switches, the
// colours and the display mode are saved the moment they change; the folders,
// the editor and the font size on "設 定", which also checks and creates the
// folders. The dialog object holds four settings for the whole run.
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "platform/wintypes.h"

// What the dialog reads and changes elsewhere: the document's settings record,
// the view's colours and font size, and the view's fatal-error request.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual std::string& ThumbnailFolder() = 0;
  virtual std::string& ScrapbookFolder() = 0;
  virtual std::string& ImageEditor() = 0;
  virtual int& AddQuotation() = 0;
  virtual int& MinFontSize() = 0;
  virtual win::COLORREF& SelColor() = 0;
  virtual win::COLORREF& BackColor() = 0;
  // Invalidates the whole view with erasing, so that the grid is painted anew.
  virtual void RepaintView() = 0;
  // Opens the open folder again in the order now set, the current picture kept.
  virtual void ReorderFolder() = 0;
  // The document's OpenFolder.
  virtual void OpenFolder(const std::string& folder) = 0;
  // The view shows the message for 2 seconds at its next tick and ends the program.
  virtual void RaiseFatalError(const std::string& message) = 0;
};

class CSettingDlg : public win::CDialog {
 public:
  // Reads the four settings the dialog holds from the profile.
  explicit CSettingDlg(SettingsHost& host);

  // Creates the dialog from its template, hidden and topmost.
  win::BOOL CreateHidden(win::CWnd* parent);
  // Command 32793 (after auto-play was stopped and hidden): shows or hides the
  // dialog, hiding without any of the OK or Cancel processing.
  void ToggleShown();

  // Held for the run, read by the rest of the program.
  int display_mode = 0;      // "DISPLAY_MODE"
  int open_by_dblclk = 0;    // "OPEN_BY_DBLCLK"
  int sort_order = 0;        // "SETTINGS" / "SORT_ORDER": 1 by date taken
  int send_comment = 0;      // "SEND_COMMENT"
  int use_local_folder = 0;  // "USE_LOCAL_FOLDER"

  // The edits' values while the dialog is in use.
  std::string thumbnail_folder;
  std::string scrapbook_folder;
  std::string image_editor;
  int font_size = 0;

  void OnShowWindow(win::BOOL show, win::UINT status) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;

 private:
  void ChooseColor(win::COLORREF& color, const char* key);
  void SetSwitch(int id, int& value, const char* section, const char* key);
  // The thumbnail folder step of OK; false when the folder was refused.
  bool AcceptThumbnailFolder();
  // The scrapbook step of OK; false when the folder was refused.
  bool AcceptScrapbookFolder();

  SettingsHost& host_;
  win::CSpinButtonCtrl font_spin_;
  win::CComboBox display_mode_list_;
};
