#include "platform/trash.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/abandoned_file.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/drives_internal.h"
#include "platform/folder_name_change.h"
#include "platform/host_files.h"

namespace win {

namespace {

// A trashed file's name with ".trashinfo" must fit in one host name.
constexpr std::size_t kMaxHostName = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// Names tried before giving up: "a.jpg", "a.2.jpg" … "a.999.jpg".
constexpr int kMaxNameTries = 999;
// Copies into and out of the home trash go in blocks of this size.
constexpr std::size_t kCopyBlock = 1 << 20;
// Temporaries are named as the moves name theirs, so that the same sweeps find them.
constexpr char kTemporaryPrefix[] = ".mivu-move-";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string DataHome() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  return drives_detail::HomeFolder() + "/.local/share";
}

// A folder of the trash: a real folder (never a link, which could lead the
// trashed files elsewhere) owned by this user.
bool UsableTrashFolder(const std::string& folder, bool create) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    if (!create || errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0) return false;
    if (::lstat(folder.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

// The top folder of the file system holding folder: the last parent on its device.
std::string MountTop(const std::string& folder, dev_t device) {
  std::string top = folder;
  while (top != "/") {
    const std::string parent = FolderOf(top);
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    top = parent;
  }
  return top;
}

// The device of path, or of its nearest existing parent.
dev_t DeviceOf(std::string path) {
  struct stat st;
  while (::stat(path.c_str(), &st) != 0) {
    if (path == "/" || path.empty()) return 0;
    path = FolderOf(path);
  }
  return st.st_dev;
}

struct TrashPlace {
  std::string folder;       // the trash folder, holding files/ and info/
  std::string path_origin;  // Path values are relative to this folder; empty: absolute
};

std::optional<TrashPlace> TrashFor(const std::string& host_path, dev_t device) {
  const std::string data_home = DataHome();
  const std::string home_trash = data_home + "/Trash";
  // The home file system has the home trash or none: its top (often "/") is no
  // place for another.
  if (DeviceOf(data_home) == device) {
    if (!MakeHostFolders(data_home) || !UsableTrashFolder(home_trash, true)) return std::nullopt;
    return TrashPlace{home_trash, ""};
  }
  struct stat st;
  const std::string top = MountTop(FolderOf(host_path), device);
  const std::string base = top == "/" ? "" : top;
  const std::string uid = std::to_string(getuid());
  // An administrator's shared trash must be sticky and no link, or it is not used.
  const std::string shared = base + "/.Trash";
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
      UsableTrashFolder(shared + "/" + uid, true))
    return TrashPlace{shared + "/" + uid, top};
  const std::string own = base + "/.Trash-" + uid;
  if (UsableTrashFolder(own, true)) return TrashPlace{own, top};
  return std::nullopt;
}

// Percent-escapes every byte but the unreserved ones and "/".
std::string EscapePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string InfoText(const std::string& host_path, const TrashPlace& place) {
  std::string path = host_path;
  if (!place.path_origin.empty()) {
    const std::string prefix = place.path_origin == "/" ? "/" : place.path_origin + "/";
    if (path.starts_with(prefix)) path = path.substr(prefix.size());
  }
  const std::time_t now = std::time(nullptr);
  struct tm local;
  char date[32] = {};
  if (localtime_r(&now, &local) != nullptr) strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + EscapePath(path) + "\nDeletionDate=" + date + "\n";
}

// Drops whole UTF-8 characters from the end of stem until it has at most max bytes.
std::string CutStem(std::string stem, std::size_t max) {
  while (stem.size() > max) {
    stem.pop_back();
    while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
    if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0) stem.pop_back();
  }
  return stem;
}

// The n-th name tried for a file called name: "a.jpg", then "a.2.jpg", cut to fit.
std::string CandidateName(const std::string& name, int n) {
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  const std::string stem = name.substr(0, name.size() - extension.size());
  const std::string number = n == 1 ? "" : "." + std::to_string(n);
  const std::size_t room = kMaxHostName - kInfoSuffix.size() - extension.size() - number.size();
  return CutStem(stem, room) + number + extension;
}

// Copies source, the regular file original stands for, to target in another
// folder, never replacing a file there: the copy is made whole under a temporary
// name (held against sweeps, so a killed copy is swept later) with the source's
// mode and times, flushed, and only then given its name. 0, or -1 with errno.
int CopyFileNoReplace(const std::string& source, const struct stat& original, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return -1;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != original.st_dev ||
      st.st_ino != original.st_ino) {
    ::close(in);
    errno = EINVAL;
    return -1;
  }
  std::string temporary = FolderOf(target) + "/" + kTemporaryPrefix + "XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return -1;
  }
  HoldAgainstSweep(out);
  bool copied = true;
  std::string block(kCopyBlock, '\0');
  for (;;) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) copied = false;
    if (n <= 0) break;
    if (!WriteAll(out, std::string_view(block.data(), static_cast<std::size_t>(n)))) {
      copied = false;
      break;
    }
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  copied = copied && ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0 && ::fsync(out) == 0;
  int error = errno;
  ::close(in);
  if (::close(out) != 0 && copied) {
    copied = false;
    error = errno;
  }
  if (copied && RenameNoReplace(temporary, target) == 0) {
    SyncFolder(FolderOf(target));
    return 0;
  }
  if (copied) error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return -1;
}

// Removes the copies into folder that a killed writer left (held by nobody).
void SweepAbandonedCopies(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).starts_with(kTemporaryPrefix)) left.push_back(folder + "/" + entry->d_name);
  ::closedir(dir);
  for (const std::string& path : left) RemoveIfAbandoned(path);
}

// Claims a name in place's info/ with the file's .trashinfo and gives the file that
// name in files/ by put (a rename or a copy: 0, or -1 with errno).
template <typename Put>
std::optional<TrashedFile> PutIntoTrash(const TrashPlace& place, const std::string& host, Put put) {
  const std::string files = place.folder + "/files";
  const std::string info = place.folder + "/info";
  if (!UsableTrashFolder(files, true) || !UsableTrashFolder(info, true)) return std::nullopt;
  const std::string text = InfoText(host, place);
  const std::string name = NameOf(host);
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const std::string candidate = CandidateName(name, n);
    TrashedFile trashed{files + "/" + candidate, info + "/" + candidate + std::string(kInfoSuffix)};
    // The info file claims the name first, as the freedesktop.org rules ask: creating
    // it exclusively is what makes the name this file's own.
    const int fd = ::open(trashed.info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
      ::unlink(trashed.info.c_str());
      return std::nullopt;
    }
    if (put(trashed.file) == 0) {
      SyncFolder(files);
      SyncFolder(info);
      return trashed;
    }
    const int error = errno;
    ::unlink(trashed.info.c_str());
    if (error != EEXIST) {
      errno = error;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The Path of the .trashinfo at info_path, as TrashInfoOriginalPath reads it.
std::optional<std::string> InfoOriginalPath(const std::string& info_path) {
  constexpr std::size_t kMaxInfoBytes = 64 * 1024;
  const int fd = ::open(info_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(kMaxInfoBytes, '\0');
  const ssize_t n = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (n <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return TrashInfoOriginalPath(text, info_path);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<TrashedFile> MoveToTrash(const char* program_path) {
  std::optional<std::string> host = program_path != nullptr ? HostPathWithExactName(program_path) : std::nullopt;
  struct stat st;
  if (!host || ::lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  if (std::optional<TrashPlace> place = TrashFor(*host, st.st_dev)) {
    FolderNameChange change(*host);
    std::optional<TrashedFile> trashed =
        PutIntoTrash(*place, *host, [&](const std::string& target) { return RenameNoReplace(*host, target); });
    if (trashed) {
      change.Removed();
      SyncFolder(FolderOf(*host));
      return trashed;
    }
  }
  // The picture's own file system has no trash to use: the home trash takes a
  // copy, and the original goes only once that copy is on the disk.
  const std::string data_home = DataHome();
  const std::string home_trash = data_home + "/Trash";
  if (!S_ISREG(st.st_mode) || DeviceOf(data_home) == st.st_dev || !MakeHostFolders(data_home) ||
      !UsableTrashFolder(home_trash, true))
    return std::nullopt;
  SweepAbandonedCopies(home_trash + "/files");
  std::optional<TrashedFile> trashed = PutIntoTrash(
      TrashPlace{home_trash, ""}, *host, [&](const std::string& target) { return CopyFileNoReplace(*host, st, target); });
  if (!trashed) return std::nullopt;
  // Only the file that was copied goes: one put at its name since stays.
  struct stat now;
  FolderNameChange change(*host);
  if (::lstat(host->c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
      ::unlink(host->c_str()) == 0) {
    change.Removed();
    SyncFolder(FolderOf(*host));
    return trashed;
  }
  ::unlink(trashed->file.c_str());
  ::unlink(trashed->info.c_str());
  return std::nullopt;
}

std::optional<std::string> TrashInfoOriginalPath(std::string_view text, const std::string& info_path) {
  constexpr std::string_view kHeader = "[Trash Info]\n";
  constexpr std::string_view kKey = "\nPath=";
  const std::size_t key = text.find(kKey);
  if (!text.starts_with(kHeader) || key == std::string_view::npos) return std::nullopt;
  const std::size_t start = key + kKey.size();
  const std::size_t end = text.find('\n', start);
  const std::string_view escaped = text.substr(start, end == std::string_view::npos ? end : end - start);
  std::string path;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      path += escaped[i];
      continue;
    }
    const int high = i + 2 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(escaped[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  if (path.empty()) return std::nullopt;
  if (path.starts_with("/")) return path;
  // A drive's own trash: $topdir/.Trash-$UID or $topdir/.Trash/$UID.
  const std::string trash = FolderOf(FolderOf(info_path));
  const std::string top = NameOf(trash).starts_with(".Trash-") ? FolderOf(trash) : FolderOf(FolderOf(trash));
  return (top == "/" ? "" : top) + "/" + path;
}

TrashRestore RestoreFromTrash(const TrashedFile& trashed, const TrashedStatus& deleted, const char* program_path) {
  if (program_path == nullptr) return TrashRestore::kFailed;
  const std::string_view path = program_path;
  const std::size_t name_start = LastComponentStart(path);
  std::optional<std::string> folder = ToHostPath(path.substr(0, name_start));
  struct stat st;
  if (!folder || ::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TrashRestore::kFolderGone;
  if (::lstat(trashed.file.c_str(), &st) != 0) return TrashRestore::kNotInTrash;
  std::optional<std::string> name = ProgramNameToHostName(path.substr(name_start));
  if (!name || name->empty()) return TrashRestore::kFailed;
  const std::string target = (*folder == "/" ? "" : *folder) + "/" + *name;
  // Only a file of exactly the old name holds the place: the folder may have held
  // a.jpg beside A.JPG, two pictures, and a.jpg comes back beside it.
  if (::lstat(target.c_str(), &st) == 0) return TrashRestore::kPlaceTaken;
  // The trash name may hold another file by now (emptied and filled again, or
  // put there by someone else): only the file deleted from this place comes back.
  struct stat file;
  if (::lstat(trashed.file.c_str(), &file) != 0) return TrashRestore::kNotInTrash;
  struct stat followed = file;
  if (S_ISLNK(file.st_mode) && ::stat(trashed.file.c_str(), &followed) != 0) return TrashRestore::kNotTheFile;
  if (static_cast<std::int64_t>(followed.st_size) != deleted.size ||
      static_cast<std::int64_t>(followed.st_mtim.tv_sec) != deleted.modification_time ||
      InfoOriginalPath(trashed.info) != target)
    return TrashRestore::kNotTheFile;
  FolderNameChange change(target);
  if (RenameNoReplace(trashed.file, target) != 0) {
    if (errno == EEXIST) return TrashRestore::kPlaceTaken;
    // The home trash holds pictures of other file systems as copies: they go back the same way.
    if (errno != EXDEV || !S_ISREG(file.st_mode) || CopyFileNoReplace(trashed.file, file, target) != 0)
      return errno == EEXIST ? TrashRestore::kPlaceTaken : TrashRestore::kFailed;
    ::unlink(trashed.file.c_str());
  }
  change.Created();
  ::unlink(trashed.info.c_str());
  SyncFolder(*folder);
  SyncFolder(FolderOf(trashed.info));
  return TrashRestore::kRestored;
}

}  // namespace win
