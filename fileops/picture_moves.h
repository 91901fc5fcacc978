#pragma once
// The moves that sort the open folder: each moves the picture of entry index out
// of the open folder with MoveImageFile and, once it arrived, removes the entry
// (its thumbnail stays: the moved file keeps its name and times, so it still maps
// to it). Each returns 1 when the picture moved; a refusal has been told by then.
#include <string>

#include "fileops/file_move.h"

// Into folder.
int MoveEntryToFolder(FolderTable& table, const StoreSettings& settings, int& index, const std::string& folder,
                      RemoveEntryListener& listener);

// Into the scrapbook, leaving a back-reference to the open folder beside it. A
// back-reference that cannot be written is not told: the picture is parked all the same.
int MoveEntryToScrapbook(FolderTable& table, const StoreSettings& settings, int& index,
                         RemoveEntryListener& listener);

// From the scrapbook into the folder behind it; the back-reference goes.
int MoveEntryToFolderBehind(FolderTable& table, const StoreSettings& settings, int& index,
                            RemoveEntryListener& listener);

// From the scrapbook back to the folder its back-reference names; the
// back-reference goes. A missing or unreadable back-reference, or an origin that is
// no longer a folder, is told in the message popup.
int SendEntryBack(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener);
