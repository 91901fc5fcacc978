/*
 * Reads, appends to, replaces and removes files in the configuration folder, each by a relative
 * name that PathFor checks and turns into a host path. An append works in place from a length the
 * caller gives, while a replacement is written in full beside the target and then renamed over it.
 * The temporaries a killed replacement leaves are found by their prefix and swept. None of these
 * functions takes a CConfigFileLock itself, so a read followed by a write excludes other programs
 * only while the caller, like them, holds the same lock across both.
 */
#include "platform/config_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/abandoned_file.h"
#include "platform/drives.h"
#include "platform/host_files.h"

namespace win {

namespace {

// A replacement is written under this name and six more characters first.
constexpr std::string_view kReplacePrefix = ".replace.";
// Counts the top folder too, so at most 63 sub-folders are swept.
constexpr std::size_t kMaxSweptFolders = 64;

void (*g_after_write)() = nullptr;
std::size_t g_write_limit = 0;

// A name of the configuration folder's own: no way out of it, no empty component.
bool ValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  // For "undo/a" the parts are 0 to 4 and 5 to 6; start then becomes 7, past the size, and the
  // loop ends.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // c_str() would end the path at an embedded null, and a different file would be opened.
  return name.find('\0') == std::string_view::npos;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// The host path of name, its folders made; empty for a name that leaves the folder.
std::string PathFor(std::string_view name, bool make_folders) {
  if (!ValidName(name)) return {};
  const std::string path = ConfigFolder() + "/" + std::string(name);
  if (make_folders && !MakeHostFolders(FolderOf(path))) return {};
  return path;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Unlike the destructor it reports a failed close, which can be the first sign of a lost write.
  // fd_ is cleared first so that the destructor does not close the number again.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

// A file that does not exist counts as success with empty bytes; only the missing flag tells it
// from an empty file.
BOOL ReadConfigFile(std::string_view name, std::string& bytes, std::size_t limit, bool* missing) {
  bytes.clear();
  if (missing != nullptr) *missing = false;
  const std::string path = PathFor(name, false);
  if (path.empty()) return FALSE;
  // Not blocking on a named pipe, not following a link put in the file's place.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno != ENOENT) return FALSE;
    if (missing != nullptr) *missing = true;
    return TRUE;
  }
  struct stat st;
  // Checked before the buffer is sized, so an oversized file costs no memory; a size equal to
  // limit is accepted.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > limit)
    return FALSE;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return TRUE;
}

// Bytes past keep_length are dropped first: with 120 bytes on disk and keep_length 100, the new
// record starts at 100.
BOOL AppendConfigFile(std::string_view name, std::string_view bytes, std::uint64_t keep_length) {
  const std::string path = PathFor(name, true);
  if (path.empty()) return FALSE;
  struct stat before;
  // Asked before the open, because O_CREAT hides whether the file was new; a new name needs its
  // folder synced as well.
  const bool existed = ::lstat(path.c_str(), &before) == 0;
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (fd.get() < 0) return FALSE;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
  const off_t keep = static_cast<off_t>(keep_length);
  if (st.st_size != keep && ::ftruncate(fd.get(), keep) != 0) return FALSE;
  if (::lseek(fd.get(), keep, SEEK_SET) != keep) return FALSE;
  // With a limit of 10, a 25-byte record writes 10 bytes, fails the size comparison and is cut off
  // again like a real short write.
  const std::string_view written = g_write_limit != 0 ? bytes.substr(0, g_write_limit) : bytes;
  bool ok = WriteAll(fd.get(), written) && written.size() == bytes.size();
  if (g_after_write != nullptr) g_after_write();
  ok = ok && ::fsync(fd.get()) == 0;
  if (!ok) {
    // No torn record stays behind to be found by the next reader.
    if (::ftruncate(fd.get(), keep) == 0) ::fsync(fd.get());
    return FALSE;
  }
  if (!fd.Close()) return FALSE;
  if (!existed) SyncFolder(FolderOf(path));
  return TRUE;
}

BOOL ReplaceConfigFile(std::string_view name, std::string_view bytes) {
  const std::string path = PathFor(name, true);
  if (path.empty()) return FALSE;
  const std::string folder = FolderOf(path);
  // In the target's own folder, so that the rename stays within one file system and readers find
  // either the old content or the new.
  std::string temporary = folder + "/" + std::string(kReplacePrefix) + "XXXXXX";
  Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return FALSE;
  // Held until renamed, so that another program's sweep at its start leaves it alone.
  bool ok = HoldAgainstSweep(fd.get()) && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  // Close comes first in the condition so that it runs even after a failure; the lock goes with
  // it, after the rename.
  ok = fd.Close() && ok;
  if (!ok) {
    ::unlink(temporary.c_str());
    return FALSE;
  }
  SyncFolder(folder);
  return TRUE;
}

void RemoveAbandonedConfigTemporaries() {
  const std::string top = ConfigFolder();
  std::vector<std::string> folders{top};
  // By index, since the first pass appends to folders and would invalidate an iterator.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    DIR* dir = ::opendir(folders[i].c_str());
    if (dir == nullptr) continue;
    std::vector<std::string> abandoned;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folders[i] + "/" + std::string(name);
      if (name.starts_with(kReplacePrefix)) {
        abandoned.push_back(path);
      } else if (folders.size() < kMaxSweptFolders && i == 0) {
        // The folders the program makes here (undo/) are one level down; never through a link.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(path);
      }
    }
    ::closedir(dir);
    // Removed only after the listing is closed, so the folder does not change while it is being
    // read.
    for (const std::string& path : abandoned) RemoveIfAbandoned(path);
  }
}

BOOL RemoveConfigFile(std::string_view name) {
  const std::string path = PathFor(name, false);
  if (path.empty() || ::unlink(path.c_str()) != 0) return FALSE;
  SyncFolder(FolderOf(path));
  return TRUE;
}

CConfigFileLock::CConfigFileLock(std::string_view name) {
  const std::string path = PathFor(name, true);
  if (path.empty()) return;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) return;
  // Waits until the other holder lets go; a signal only restarts the wait.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

CConfigFileLock::~CConfigFileLock() {
  // Closing releases the lock. The file itself stays, so that later lockers meet on the same one.
  if (fd_ >= 0) ::close(fd_);
}

void SetConfigAppendHooksForTesting(void (*after_write)(), std::size_t write_limit) {
  g_after_write = after_write;
  g_write_limit = write_limit;
}

}  // namespace win
