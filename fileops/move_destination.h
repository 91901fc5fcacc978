#pragma once
// The move destination: one folder kept in the profile ("JPEG_DATA" / "MOVE_TO"),
// chosen with the folder browser, into which pictures are sorted with one key.
#include <string>

#include "fileops/file_move.h"

namespace win {
class CWnd;
}

// Opens the folder browser over owner at the last destination (or "C:"). When a
// folder is picked it is written to the profile, *chosen gets it and 1 is returned;
// cancelling changes nothing and returns 0.
int ChooseMoveDestination(win::CWnd* owner, std::string* chosen);

// The destination in the profile; empty when none was ever chosen.
std::string MoveDestination();

// Moves the picture of entry index to the destination and removes the entry. A
// destination equal to the open folder is told in a message box; a destination
// that is no folder refuses silently. 1 when the picture moved.
int MoveEntryToDestination(FolderTable& table, const StoreSettings& settings, int& index,
                           RemoveEntryListener& listener);

// Copies the picture of entry index to the destination with the guarantees of a
// move (never over another file, under a temporary name until whole, flushed,
// times kept) and leaves it, and its entry, in place; recorded for undo. Refused
// as the move is. 1 when the copy is there.
int CopyEntryToDestination(const FolderTable& table, int index);
