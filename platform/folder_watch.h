#pragma once
// Tells when pictures of one folder change on the disk, by another program too
// (a file manager, a camera import, a restore from the trash): the kernel's
// file-system notification, read without waiting. A folder whose file system
// gives no notifications (some network file systems) is never reported changed.
#include <string>

namespace win {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the folder at a program path instead of the one watched before;
  // false (and nothing watched) when it cannot be watched.
  bool Watch(const std::string& program_folder);
  void Stop();
  // True when, since the last call, a file whose name ends in ".jpg", ".jpeg"
  // or ".jpe" (any case) was written and closed, removed, or moved in or out.
  bool TakeChange();

 private:
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace win
