#pragma once
// Tells when pictures of a folder change on the disk, by another program too
// (a file manager, a camera import, a restore from the trash): the kernel's
// file-system notification, read without waiting. A folder whose file system
// gives no notifications (some network file systems) is never reported changed.
#include <string>
#include <unordered_map>

namespace win {

enum class WatchFor {
  kPictures,            // files named "*.jpg", "*.jpeg", "*.jpe" (any case)
  kPicturesAndFolders,  // those, and the sub-folders made, removed or renamed
};

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the folder at a program path instead of those watched before;
  // false (and nothing watched) when it cannot be watched.
  bool Watch(const std::string& program_folder, WatchFor what = WatchFor::kPictures);
  // Watches one more folder; false when it cannot be watched.
  bool Add(const std::string& program_folder, WatchFor what);
  void Stop();
  // True when, since the last call, a picture was written and closed, removed,
  // or moved in or out of a folder watched (or a sub-folder changed, where that
  // is watched for), or a folder watched went.
  bool TakeChange();

 private:
  int fd_ = -1;
  std::unordered_map<int, WatchFor> watches_;
};

}  // namespace win
