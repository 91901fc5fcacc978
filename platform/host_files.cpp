/*
 * Wraps POSIX calls for renaming, writing, flushing and making folders, so that callers get one
 * plain success or failure. The rename tries the strictest way first and falls back step by step.
 * Two process-wide callbacks, empty unless set, let tests step in at a name check or watch
 * flushes; SyncFolder reports through the same TellFlush that others can call.
 */
#include "platform/host_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace win {

// File systems without RENAME_NOREPLACE get a hard link and unlink (which also
// refuses an existing target); where neither exists the check and the rename are
// separate steps.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these errors mean the flag is not supported; any other is a real failure, an existing
  // target included.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  if (link(from.c_str(), to.c_str()) == 0) {
    if (unlink(from.c_str()) == 0) return 0;
    // The file now has both names. The new one is taken back, and errno kept from being
    // overwritten by that.
    int saved = errno;
    unlink(to.c_str());
    errno = saved;
    return -1;
  }
  if (errno == EEXIST) return -1;
  struct stat st;
  // lstat, so that even a dangling symbolic link counts as an existing target.
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure too, or the loop might never end.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) == 0) TellFlush(fd);
  ::close(fd);
}

namespace {
std::function<void(const std::string&)> name_race_hook;
std::function<void(const std::string&)> flush_observer;
}  // namespace

void SetNameRaceHookForTesting(std::function<void(const std::string&)> hook) { name_race_hook = std::move(hook); }

void RunNameRaceHook(const std::string& host_path) {
  if (name_race_hook) name_race_hook(host_path);
}

void SetFlushObserverForTesting(std::function<void(const std::string&)> observer) {
  flush_observer = std::move(observer);
}

void TellFlush(int fd) {
  if (!flush_observer) return;
  // Only tests ask: the path is found from the descriptor then, not kept by every file.
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  // readlink adds no terminating NUL, so the length comes from n.
  if (n > 0) flush_observer(std::string(target, static_cast<std::size_t>(n)));
}

bool MakeHostFolders(const std::string& folder) {
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) == 0) return !folder.empty() && S_ISDIR(st.st_mode);
  const std::size_t slash = folder.find_last_of('/');
  // Parents first; slash > 0 ends the recursion below the root.
  if (slash != std::string::npos && slash > 0 && !MakeHostFolders(folder.substr(0, slash))) return false;
  // EEXIST is success if someone else made the folder meanwhile, or for "a/b/", where the call for
  // "a/b" just did.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace win
