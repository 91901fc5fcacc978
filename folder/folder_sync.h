#pragma once
// The open folder listed again after another program changed it: pictures
// added, removed, renamed or written over since it was loaded.
#include <string>

#include "folder/folder_table.h"
#include "thumbs/thumbnail_store.h"

// Lists table.open_folder again (in the order given, as LoadFolder does). When
// its pictures are the ones of the table (the same names, sizes and times, in
// any order: the program's own moves have changed the table already), nothing
// changes and the result is false. Otherwise the table becomes the new listing,
// each unchanged picture keeping its entry (its loaded thumbnail, its date
// taken), and *current is the index of current_file_name in it, or -1 when it
// is gone. Pictures are told apart by their whole file names, letter case and
// extension included (a.jpg, a.JPG and a.jpeg are three).
bool SyncFolderWithDisk(FolderTable& table, const StoreSettings& settings, void (*order)(FolderTable& table),
                        const std::string& current_file_name, int* current);
