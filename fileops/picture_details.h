#pragma once
// The file actions of the image details dialog besides moving: a new name for a
// picture, and deleting it with its thumbnail.
#include <string>

#include "fileops/file_move.h"

enum class RenameOutcome {
  kRenamed,
  kNameTaken,  // a file of the new name is in the open folder
  kRefused,    // the name does not fit an entry or a file name, or the rename failed
};

// Whether name with the extension fits an entry and is a file name every drive
// can hold: not empty, no control characters, none of \ / : * ? " < > |, whole
// double-byte characters, and a form on the host.
bool IsUsablePictureName(const std::string& name, PictureExtension extension = PictureExtension::kJpg);

// Renames the picture of entry index to new_name and its extension. Only once the picture
// has its new name does the entry take it, and its thumbnail (wherever the lookup
// finds it) and, in the scrapbook, its back-reference follow.
RenameOutcome RenamePicture(FolderTable& table, const StoreSettings& settings, int index,
                            const std::string& new_name);

// Deletes the picture of entry index and its thumbnail at once and removes the
// entry; the picture goes into the desktop's trash, so that Ctrl+Z or the file
// manager can bring it back (undo_record.h).
void DeletePicture(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener);
