#pragma once
// Taking back the newest sorting action of the journal: the picture goes back
// where it was with MoveImageFile's guarantees (never overwriting, times kept),
// with its back-reference and its thumbnail as they were.
#include <string>

#include "fileops/file_move.h"
#include "fileops/undo_journal.h"

// What taking back asks of the view.
class TakeBackHost {
 public:
  virtual ~TakeBackHost() = default;
  virtual FolderTable& Table() = 0;
  virtual StoreSettings Settings() = 0;
  virtual RemoveEntryListener& RemovalListener() = 0;
  // The picture came back into the open folder: load it again and make the entry
  // of that file name current.
  virtual void ShowEntryAgain(const std::string& name) = 0;
  // Tells the user why the action of file_name cannot be taken back.
  virtual void TellRefusal(const std::string& file_name, const std::string& reason) = 0;
};

// Takes back the newest open action. 1 when it was taken back; 0 when there was
// none, or when it was refused or a file operation failed: told, and the action
// is given up, so that the one before it is next.
int TakeBackNewestAction(CUndoJournal& journal, TakeBackHost& host);

// 1 when the journal holds an action to take back.
int CanTakeBack(CUndoJournal& journal);
