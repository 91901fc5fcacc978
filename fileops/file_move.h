#pragma once
// The only way pictures leave or enter the open folder: a copy that never
// overwrites and keeps the file times (so a moved picture keeps its thumbnail),
// and the removal of an entry once its file has gone.
#include <string>

#include "folder/folder_table.h"
#include "thumbs/thumbnail_store.h"

// 1 when the destination folder now holds a complete copy of the file, flushed to
// the disk, with the source's creation and modification times and only the archive
// attribute. The source file is left in place in every case.
// Which file at the destination refuses the move: any of that name but for letter
// case, as on Windows, or only one of exactly that name (a take-back restores a
// picture beside others whose names differ from its name only in case).
enum class NameClash { kAnyCase, kExactName };
int MoveImageFile(std::string source_folder, std::string destination_folder, std::string file_name,
                  NameClash clash = NameClash::kAnyCase);

// What removing an entry asks of the view; the view fills it in.
class RemoveEntryListener {
 public:
  virtual ~RemoveEntryListener() = default;
  // Invalidates the whole view and makes index the current entry.
  virtual void ShowEntryAfterRemoval(int index) = 0;
  // Raises the full-image request when the image window is shown.
  virtual void RefreshImageWindowIfShown() = 0;
  // The auto-play position slider's range; last is count − 1.
  virtual void SetAutoPlayRange(int first, int last) = 0;
};

// Whether the entry's picture is still to be deleted, or has left already (into
// the trash): a removal is never repeated, since the same name looked up again
// could find another picture that differs only in letter case.
enum class EntryPicture { kDelete, kGoneAlready };

// Deletes the entry's JPEG file (and with delete_thumbnail its thumbnail), removes
// the entry from the table and brings the view up to date; index follows in place.
// Only the files of exactly the entry's names are deleted.
void RemoveEntry(FolderTable& table, const StoreSettings& settings, int& index, int delete_thumbnail,
                 RemoveEntryListener& listener, EntryPicture picture = EntryPicture::kDelete);
