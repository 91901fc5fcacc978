#include "fileops/picture_moves.h"

#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "folder/back_reference.h"
#include "platform/filesystem.h"

namespace {

constexpr int kSendBackMessageMs = 1000;

std::string PictureFileName(const ImageEntry& entry) { return std::string(entry.name) + ".jpg"; }

bool ValidIndex(const FolderTable& table, int index) { return index >= 0 && index < table.count; }

}  // namespace

int MoveEntryToFolder(FolderTable& table, const StoreSettings& settings, int& index, const std::string& folder,
                      RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  if (MoveImageFile(table.open_folder, folder, PictureFileName(table.entries[index])) != 1) return 0;
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

int MoveEntryToScrapbook(FolderTable& table, const StoreSettings& settings, int& index,
                         RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  if (MoveImageFile(table.open_folder, settings.scrapbook_folder, PictureFileName(entry)) != 1) return 0;
  WriteBackReference(settings.scrapbook_folder, entry.name, table.open_folder);
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

int MoveEntryToFolderBehind(FolderTable& table, const StoreSettings& settings, int& index,
                            RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  // An empty folder behind (the scrapbook was never shown) makes the move refuse.
  if (MoveImageFile(table.open_folder, table.folder_behind, PictureFileName(entry)) != 1) return 0;
  win::_unlink(BackReferencePath(settings.scrapbook_folder, entry.name).c_str());
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

int SendEntryBack(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  std::string origin;
  if (!ReadBackReference(settings.scrapbook_folder, entry.name, &origin)) {
    ShowMessageLine("元のフォルダ名を取得できませんでした", kSendBackMessageMs);
    return 0;
  }
  if (!FolderExists(origin, 1)) {
    ShowMessageLine("元のフォルダは存在していません", kSendBackMessageMs);
    return 0;
  }
  if (MoveImageFile(table.open_folder, origin, PictureFileName(entry)) != 1) return 0;
  win::_unlink(BackReferencePath(settings.scrapbook_folder, entry.name).c_str());
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}
