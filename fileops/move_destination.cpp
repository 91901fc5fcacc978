/*
 * Keeps one destination folder in the profile and sorts pictures into it. Each move reads the
 * profile afresh, so a newly chosen folder holds from the next move on. Once the checks here pass,
 * MoveEntryToFolder copies the file and drops the entry.
 */
#include "fileops/move_destination.h"

#include "app/shell_utils.h"
#include "fileops/picture_moves.h"
#include "platform/gui/common_dialogs.h"
#include "platform/profile.h"

int ChooseMoveDestination(win::CWnd* owner, std::string* chosen) {
  const std::string initial = win::GetProfileString("JPEG_DATA", "MOVE_TO", "C:");
  std::string folder;
  if (!win::BrowseForFolder(owner, "移動先フォルダを選択してください", initial.c_str(),
                            win::BIF_RETURNONLYFSDIRS | win::BIF_DONTGOBELOWDOMAIN, &folder))
    return 0;
  win::WriteProfileString("JPEG_DATA", "MOVE_TO", folder.c_str());
  *chosen = folder;
  return 1;
}

// The default is empty, unlike the browser's "C:", so an unset destination is never taken for a
// drive.
std::string MoveDestination() { return win::GetProfileString("JPEG_DATA", "MOVE_TO", ""); }

int MoveEntryToDestination(FolderTable& table, const StoreSettings& settings, int& index,
                           RemoveEntryListener& listener) {
  // Catches only the empty table; MoveEntryToFolder checks the range of index.
  if (table.count == 0) return 0;
  const std::string destination = MoveDestination();
  // Exact bytes: a destination differing only in letter case is left to the move,
  // which refuses it silently.
  if (destination == table.open_folder) {
    MessageBoxF("送り元と送り先のフォルダが同じです");
    return 0;
  }
  if (!FolderExists(destination, 1)) return 0;
  return MoveEntryToFolder(table, settings, index, destination, listener);
}
