/*
 * Keeps the folder that pictures are sorted into as a profile value and carries out a move or a
 * copy there. Choosing a folder only writes the profile, and both actions read it again on each
 * call, so a new choice holds from the next one. The move leaves file, journal and entry to
 * MoveEntryToFolder; the copy does its own copying and recording, as no entry goes.
 */
#include "fileops/move_destination.h"

#include "app/shell_utils.h"
#include "fileops/picture_moves.h"
#include "fileops/undo_record.h"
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

std::string MoveDestination() { return win::GetProfileString("JPEG_DATA", "MOVE_TO", ""); }

int MoveEntryToDestination(FolderTable& table, const StoreSettings& settings, int& index,
                           RemoveEntryListener& listener) {
  // An index out of range is refused further on, by MoveEntryToFolder.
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

int CopyEntryToDestination(const FolderTable& table, int index) {
  if (index < 0 || index >= table.count) return 0;
  const std::string destination = MoveDestination();
  if (destination == table.open_folder) {
    MessageBoxF("送り元と送り先のフォルダが同じです");
    return 0;
  }
  if (!FolderExists(destination, 1)) return 0;
  const std::string file_name = EntryFileName(table.entries[index]);
  if (MoveImageFile(table.open_folder, destination, file_name) != 1) return 0;
  // Only after the copy has succeeded, so that the journal names no copy that was not made.
  RecordCopy(table.open_folder, destination, file_name);
  return 1;
}
