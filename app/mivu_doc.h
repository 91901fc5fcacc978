#pragma once
// The document: the settings record read once at construction, and the open
// folder's table. It is not a file: loading a file opens the folder holding it.
#include <memory>
#include <string>

#include "folder/folder_table.h"
#include "platform/gui/app.h"
#include "thumbs/thumbnail_store.h"

class CMivuDoc : public win::CDocument {
 public:
  CMivuDoc();
  ~CMivuDoc() override;

  // Rebuilds the table from the folder at path, sets the caption, notes the
  // scrapbook and the drive's own store, and records an ordinary folder as the
  // one to open at the next start.
  void OpenFolder(std::string path);
  // Adds the open folder's picture file_name (with its extension) at the end of the table, current.
  int AppendEntry(const char* name);
  std::string GetThumbnailPath(ImageEntry& entry);
  StoreSettings store_settings() const;

  // A file named on the command line: its folder is opened once the view is set up.
  void Serialize(win::CArchive& ar) override;
  // The folder of that file, taken (and emptied) by the view's set-up.
  std::string TakeCommandLineFolder();
  // The picture named on the command line (its file name), to be current in its folder.
  std::string TakeCommandLineName();

  FolderTable& table() { return *table_; }

  // The settings record.
  std::string folder_to_open;
  int add_quotation = 0;
  std::string scrapbook_folder;
  std::string image_editor;
  std::string thumbnail_folder;

 private:
  void SetCaption();
  std::unique_ptr<FolderTable> table_;
  std::string command_line_folder_;
  std::string command_line_name_;
};

// The main window's caption for an open folder: the path, or the scrapbook with
// the folder behind it.
std::string FolderCaption(const std::string& path, bool scrapbook, const std::string& folder_behind);
