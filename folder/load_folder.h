#pragma once
// Listing the JPEG files of the open folder into the table, and adding one file.
#include <string>

#include "folder/folder_table.h"
#include "thumbs/thumbnail_store.h"

// What loading asks of the view, the history and the auto-play slider. The view
// fills it in; loading itself only reads the disk and writes the table.
class FolderLoadListener {
 public:
  virtual ~FolderLoadListener() = default;
  // An ordinary folder (not the scrapbook) was listed.
  virtual void AddToHistory(const std::string& folder) = 0;
  // The name the view remembered to select after loading; taking it empties it.
  virtual std::string TakeNameToSelect() = 0;
  // Makes index the view's current entry (the index only).
  virtual void SetCurrentEntry(int index) = 0;
  // SelectEntry without redrawing the cell: the status line, the cell scrolled into view.
  virtual void SelectEntryWithoutRedraw(int index) = 0;
  virtual void ShowArrowCursor() = 0;
  // The auto-play position slider's range; last is count − 1 (−1 for an empty folder).
  virtual void SetAutoPlayRange(int first, int last) = 0;
  // Raises the repaint-all request and invalidates the whole view.
  virtual void RepaintAll() = 0;
};

// Asks nothing of the view: for a listing whose outcome the caller applies itself.
class QuietFolderLoadListener : public FolderLoadListener {
 public:
  void AddToHistory(const std::string&) override {}
  std::string TakeNameToSelect() override { return {}; }
  void SetCurrentEntry(int) override {}
  void SelectEntryWithoutRedraw(int) override {}
  void ShowArrowCursor() override {}
  void SetAutoPlayRange(int, int) override {}
  void RepaintAll() override {}
};

// A picture being moved into a folder is copied under this prefix and eight more
// characters first; no picture search finds it.
inline constexpr char kMoveCopyPrefix[] = ".mivu-move-";
// Removes the copies that moves killed on the way left in the folder; one a
// live move holds stays.
void RemoveAbandonedMoveCopies(const std::string& folder);

// Rebuilds the (cleared) table from table.open_folder: every picture file, in
// case-insensitive order of their names, each with its status, tag and whether its
// thumbnail is current. A file whose status cannot be read is left out.
// order, when given, orders the listed entries before one is selected.
void LoadFolder(FolderTable& table, const StoreSettings& settings, FolderLoadListener& listener,
                void (*order)(FolderTable& table) = nullptr);

// Adds the picture file_name (with its extension) of the open folder at the end
// of the table and makes it current. Returns 0 (and changes nothing) when the
// name is no picture's, is longer than an entry holds or the file's status
// cannot be read.
int AppendEntry(FolderTable& table, const StoreSettings& settings, const char* file_name,
                FolderLoadListener& listener);
