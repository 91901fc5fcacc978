#pragma once
// Whether the pictures of a scan have current thumbnails, looked up in the store
// the program would look in for each picture.
#include <array>
#include <string>
#include <vector>

#include "platform/folder_walk.h"

// Where a scan looks for thumbnails, drive by drive: on a removable drive, its
// own store when "USE_LOCAL_FOLDER" is on (new thumbnails go there), else its
// own store when it has one and the thumbnail is there (as folder opening looks),
// else the main store.
class ThumbnailCheckStores {
 public:
  ThumbnailCheckStores(std::string main_store, bool use_local_folder);

  // The thumbnail file whose time decides whether the picture's thumbnail is
  // current; relative_name is "\c\name-tag.bmp".
  std::string ThumbnailFor(const std::string& jpeg_path, const std::string& relative_name) const;
  const std::string& main_store() const { return main_store_; }
  bool use_local_folder() const { return use_local_folder_; }

 private:
  enum class Lookup : unsigned char { kMain, kLocal, kLocalThenMain };
  std::string main_store_;
  bool use_local_folder_;
  std::array<Lookup, 26> by_drive_{};
};

struct PictureCheck {
  std::string jpeg_path;
  std::string relative_name;  // "\c\name-tag.bmp" inside a store
  bool current = false;       // a usable thumbnail within 3 seconds of the JPEG exists
};

// The picture's thumbnail name and whether it is current. A file of the right
// time that the grid could not draw (cut, or another program's) is no thumbnail:
// only its headers are read, and only when its time and length would do.
PictureCheck CheckPicture(const win::WalkedFile& picture, const ThumbnailCheckStores& stores);

// CheckPicture for each picture, in the order given. A check is a status read or
// two and a read of a thumbnail's headers: `jobs` threads share them out, as
// they would otherwise come before any thumbnail is made.
std::vector<PictureCheck> CheckPictures(const std::vector<win::WalkedFile>& pictures,
                                        const ThumbnailCheckStores& stores, int jobs);

// Keeps the first of the pictures that share a thumbnail name (copies of one
// picture in several folders: same name, size and time) and returns how many
// others it removed. Two threads must never make one thumbnail file at once: the
// second would find the first one's ".Failed" marker and write a placeholder.
int RemoveSharedThumbnails(std::vector<PictureCheck>& pictures);
