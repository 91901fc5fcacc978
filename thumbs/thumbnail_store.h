#pragma once
// Where thumbnails live: the main store and the local stores of removable drives,
// each with sub-folders a … z holding "name-tag.bmp" files.
#include <cstdint>
#include <ctime>
#include <string>

#include "folder/folder_table.h"

// Thresholds of the local store of a removable drive, in bytes.
constexpr std::uint64_t kLocalStoreMinFreeToChoose = 100'000;
constexpr std::uint64_t kLocalStoreMinFreeToKeep = 16'384;
constexpr std::uint64_t kLocalStoreMinCapacity = 100'000'000;
// A thumbnail is current when its modification time is less than this many
// seconds away from its JPEG's (FAT keeps times in 2-second steps).
constexpr std::time_t kThumbnailTimeTolerance = 3;

// What a thumbnail lookup needs of the document and the view.
struct StoreSettings {
  std::string main_store;        // "THUMBNAIL" / "FOLDER"
  std::string scrapbook_folder;  // "SCRAPBOOK" / "FOLDER"
  bool scrapbook_shown = false;  // the open folder is the scrapbook
};

// "X:\Thumbnails": the local store of the removable drive X.
std::string LocalStoreFolder(char drive_letter);

// "\c\name-tag.bmp": the thumbnail's name inside a store, for a "*.jpg" picture.
// Another picture's adds its extension, "\c\name-tag.jpeg.bmp", which no "*.jpg"
// picture's name can give (those end in a dash and three small letters).
std::string ThumbnailRelativeName(const char* name, const char* tag,
                                  PictureExtension extension = PictureExtension::kJpg);
std::string ThumbnailRelativeName(const ImageEntry& entry);

// 1 when the file at thumbnail_path exists, has a length a thumbnail can have,
// and its modification time is within the tolerance of jpeg_mtime. exact_name:
// only a file of exactly that name counts (the entry is a case twin).
int IsThumbnailCurrent(const std::string& thumbnail_path, std::time_t jpeg_mtime, bool exact_name = false);

// The full path of the entry's thumbnail: its origin's local store when the
// scrapbook is shown, else the open folder's local store, else the main store.
// Always a path, also when no file exists. Sets the entry's removable-store flag.
std::string GetThumbnailPath(const FolderTable& table, const StoreSettings& settings, ImageEntry& entry);

// The thumbnail creator's choice of the store for a new thumbnail. The state lives
// for the run: the decision about a local store is taken again only when a picture
// on another drive letter comes.
class ThumbnailStoreChoice {
 public:
  // jpeg_path: the picture's full program path. use_local_folder: "USE_LOCAL_FOLDER".
  // local_store_flag: the document's flag, raised when a local store is created
  // (may be null). Returns the store folder to write into.
  std::string ChooseStore(const char* jpeg_path, const std::string& main_store, bool use_local_folder,
                          int* local_store_flag);

  const std::string& last_drive_root() const { return last_drive_root_; }
  const std::string& chosen_local_store() const { return chosen_local_store_; }

 private:
  std::string last_drive_root_ = " ";  // a blank matches no drive letter
  std::string chosen_local_store_;
};
