#include "platform/abandoned_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folder_name_change.h"
#include "platform/host_files.h"

namespace win {

bool HoldAgainstSweep(int fd) {
  // A file system without locks (rare) leaves the file unheld: a sweep cannot
  // lock it either, and so treats it as abandoned only where locks work.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // A sweep that saw the file before the lock was taken may have removed it.
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

bool RemoveIfAbandoned(const std::string& host_path) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held, named;
  // The name must still be the file locked: a writer may have renamed it to its
  // final name meanwhile, and another file taken the name.
  const bool abandoned = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (abandoned) RunNameRaceHook(host_path);
  if (abandoned && ::lstat(host_path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino) {
    FolderNameChange change(host_path);
    removed = ::unlink(host_path.c_str()) == 0;
    if (removed) change.Removed();
  }
  ::close(fd);
  return removed;
}

}  // namespace win
