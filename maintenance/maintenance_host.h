#pragma once
// What the thumbnail maintenance dialogs need of the rest of the program: the
// document's store, the settings dialog's switch, the view's status line and the
// program's windows.
#include <string>

class MaintenanceHost {
 public:
  virtual ~MaintenanceHost() = default;
  // The main store ("THUMBNAIL" / "FOLDER").
  virtual std::string MainStore() = 0;
  // "USE_LOCAL_FOLDER" as the settings dialog currently holds it.
  virtual bool UseLocalFolder() = 0;
  // A run made the local store of the removable drive with this letter: the open
  // folder's lookups find its thumbnails there from now on, if it lies on that drive.
  virtual void LocalStoreMade(char drive_letter) = 0;
  // count pictures could not be decoded and got black placeholders, the first of
  // them at path: the view's status line says so.
  virtual void ReportBrokenPictures(int count, const std::string& path) = 0;
  // The main window and the image window, hidden while a bulk run works.
  virtual void HideProgramWindows() = 0;
  virtual void ShowMainWindow() = 0;
};
