#include "fileops/picture_moves.h"

#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "fileops/undo_record.h"
#include "folder/back_reference.h"
#include "platform/filesystem.h"

namespace {

constexpr int kSendBackMessageMs = 1000;

bool ValidIndex(const FolderTable& table, int index) { return index >= 0 && index < table.count; }

// The move of a picture that left the scrapbook, and its back-reference
// removed, as the journal needs them to put both back.
void RecordMoveAndRemoveBackReference(const FolderTable& table, const StoreSettings& settings, const ImageEntry& entry,
                              const std::string& target_folder) {
  const std::string path = BackReferencePath(settings.scrapbook_folder, entry.name, entry.extension);
  std::string origin;
  const bool had = ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension, &origin) != 0;
  RecordMove(table.open_folder, target_folder, EntryFileName(entry),
             had ? BackReferenceChange::kRemoved : BackReferenceChange::kNone, path, origin);
  win::_unlink(path.c_str());
}

// Moves the picture of entry index out of the scrapbook into folder; its
// back-reference goes.
int MoveOutOfScrapbook(FolderTable& table, const StoreSettings& settings, int& index, const std::string& folder,
                       RemoveEntryListener& listener) {
  const ImageEntry& entry = table.entries[index];
  if (MoveImageFile(table.open_folder, folder, EntryFileName(entry)) != 1) return 0;
  RecordMoveAndRemoveBackReference(table, settings, entry, folder);
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

}  // namespace

int MoveEntryToFolder(FolderTable& table, const StoreSettings& settings, int& index, const std::string& folder,
                      RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  if (MoveImageFile(table.open_folder, folder, EntryFileName(entry)) != 1) return 0;
  std::string origin;
  if (settings.scrapbook_shown && ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension, &origin)) {
    // Out of the scrapbook the back-reference stays until the next clean-up
    // deletes it; the action keeps it, so that taking the move back brings the
    // picture back with its way home.
    RecordMove(table.open_folder, folder, EntryFileName(entry), BackReferenceChange::kRemoved,
               BackReferencePath(settings.scrapbook_folder, entry.name, entry.extension), origin);
  } else {
    RecordMove(table.open_folder, folder, EntryFileName(entry));
  }
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

int MoveEntryToScrapbook(FolderTable& table, const StoreSettings& settings, int& index,
                         RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  if (MoveImageFile(table.open_folder, settings.scrapbook_folder, EntryFileName(entry)) != 1) return 0;
  const int written =
      WriteBackReference(settings.scrapbook_folder, entry.name, entry.extension, table.open_folder);
  RecordMove(table.open_folder, settings.scrapbook_folder, EntryFileName(entry),
             written ? BackReferenceChange::kWritten : BackReferenceChange::kNone,
             BackReferencePath(settings.scrapbook_folder, entry.name, entry.extension), table.open_folder);
  RemoveEntry(table, settings, index, 0, listener);
  return 1;
}

int MoveEntryToFolderBehind(FolderTable& table, const StoreSettings& settings, int& index,
                            RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  // An empty folder behind (the scrapbook was never shown) makes the move refuse.
  return MoveOutOfScrapbook(table, settings, index, table.folder_behind, listener);
}

int SendEntryBack(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener) {
  if (!ValidIndex(table, index)) return 0;
  const ImageEntry& entry = table.entries[index];
  std::string origin;
  if (!ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension, &origin)) {
    ShowMessageLine("元のフォルダ名を取得できませんでした", kSendBackMessageMs);
    return 0;
  }
  if (!FolderExists(origin, 1)) {
    ShowMessageLine("元のフォルダは存在していません", kSendBackMessageMs);
    return 0;
  }
  return MoveOutOfScrapbook(table, settings, index, origin, listener);
}
