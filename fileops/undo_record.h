#pragma once
// Recording the sorting actions in the program's journal, each once it is made
// and before it is reported done, so that it can be taken back (take_back.h).
// A journal that cannot be written stops no action: that action only cannot be
// taken back.
#include <string>

#include "fileops/file_move.h"
#include "fileops/undo_journal.h"

// A picture (file_name with ".jpg") just copied by MoveImageFile from folder to
// target_folder, its source not yet deleted. A move into the scrapbook names the
// back-reference it wrote, a move out of it the one it is about to remove, with
// what that held.
void RecordMove(std::string folder, std::string target_folder, const std::string& file_name,
                BackReferenceChange back_reference = BackReferenceChange::kNone,
                const std::string& back_reference_path = {}, const std::string& back_reference_content = {});

// A picture (file_name with ".jpg") just copied by MoveImageFile from folder to
// target_folder, where it stays too: taking it back deletes the copy.
void RecordCopy(std::string folder, std::string target_folder, const std::string& file_name);

// A picture of folder renamed from old_name to new_name (both with ".jpg"), its
// thumbnail from old_thumbnail to new_thumbnail, and in the scrapbook its
// back-reference from old_back_reference to new_back_reference.
void RecordRename(std::string folder, const std::string& old_name, const std::string& new_name,
                  const std::string& old_thumbnail, const std::string& new_thumbnail,
                  const std::string& old_back_reference = {}, const std::string& new_back_reference = {});

// Deletes entry index with its thumbnail (RemoveEntry): the picture goes into the
// desktop's trash and a copy of the thumbnail into the journal, so that both can
// come back. Where no trash can be had the picture is deleted for good and the
// journal notes that this cannot be taken back.
void DeleteEntry(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener);
