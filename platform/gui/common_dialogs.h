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
// drives, titled title, opened at initial_path (a program path; when it has no
// host folder the browser opens at the first mapped drive), above every other
// window. TRUE with the chosen folder's program path, FALSE when cancelled. A
// host folder outside every mapped drive has no program path and is refused.
BOOL BrowseForFolder(CWnd* owner, const char* title, const char* initial_path, UINT flags, std::string* chosen);

// For tests: drives the common dialogs once they are on the screen.
class CommonDialogDriver {
 public:
  virtual ~CommonDialogDriver() = default;
  virtual std::string Title() const = 0;                // code page 932
  virtual std::string CurrentHostFolder() const = 0;    // the folder browser's folder (UTF-8)
  virtual bool ChooseHostFolder(const std::string& host_folder) = 0;  // false: refused, still open
  virtual void ChooseColor(COLORREF color) = 0;
  virtual COLORREF CurrentColor() const = 0;
  virtual void Cancel() = 0;
};
// Called with each common dialog right after it is shown; null restores normal use.
void SetCommonDialogHook(std::function<void(CommonDialogDriver&)> hook);

}  // namespace win
