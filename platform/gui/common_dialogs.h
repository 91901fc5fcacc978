#pragma once
// The common dialogs the program uses: the colour dialog and the shell's folder
// browser. Both are modal; paths and titles are code page 932.
#include <functional>
#include <string>

#include "platform/gui/wnd.h"
#include "platform/wintypes.h"

namespace win {

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  int DoModal();  // IDOK when a colour was chosen, else IDCANCEL
  COLORREF GetColor() const { return color_; }

 private:
  COLORREF color_;
  CWnd* parent_;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;

// SHBrowseForFolder with SHGetPathFromIDList: the folder browser over the mapped
// drives, a tree of program paths titled title, opened at the deepest existing
// folder of initial_path (the first mapped drive when it has no mapped drive),
// above every other window. Enter takes the folder shown. TRUE with the chosen
// folder's program path in the case the disk has ("E:\" for a drive's root),
// FALSE when cancelled.
BOOL BrowseForFolder(CWnd* owner, const char* title, const char* initial_path, UINT flags, std::string* chosen);

// For tests: drives the common dialogs once they are on the screen.
class CommonDialogDriver {
 public:
  virtual ~CommonDialogDriver() = default;
  virtual std::string Title() const = 0;                // code page 932
  // The folder browser's folder: the program path it shows (code page 932), and its host folder (UTF-8).
  virtual std::string CurrentFolder() const = 0;
  virtual std::string CurrentHostFolder() const = 0;
  // Types a program path into the folder browser and presses OK; false: refused
  // (told in a message box), still open.
  virtual bool ChooseFolder(const std::string& program_path) = 0;
  // The same with the program path of a host folder; false, without a message,
  // when no drive holds it.
  virtual bool ChooseHostFolder(const std::string& host_folder) = 0;
  virtual void ChooseColor(COLORREF color) = 0;
  virtual COLORREF CurrentColor() const = 0;
  virtual void Cancel() = 0;
};
// Called with each common dialog right after it is shown; null restores normal use.
void SetCommonDialogHook(std::function<void(CommonDialogDriver&)> hook);

}  // namespace win
