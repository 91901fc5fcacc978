#include "platform/trash.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/drives_internal.h"
#include "platform/host_files.h"

namespace win {

namespace {

// A trashed file's name with ".trashinfo" must fit in one host name.
constexpr std::size_t kMaxHostName = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// Names tried before giving up: "a.jpg", "a.2.jpg" … "a.999.jpg".
constexpr int kMaxNameTries = 999;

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

}  // namespace

std::optional<TrashedFile> MoveToTrash(const char* program_path) {
  std::optional<std::string> host = program_path != nullptr ? ToHostPath(program_path) : std::nullopt;
  struct stat st;
  if (!host || ::lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::optional<TrashPlace> place = TrashFor(*host, st.st_dev);
  if (!place) return std::nullopt;
  const std::string files = place->folder + "/files";
  const std::string info = place->folder + "/info";
  if (!UsableTrashFolder(files, true) || !UsableTrashFolder(info, true)) return std::nullopt;

  const std::string text = InfoText(*host, *place);
  const std::string name = NameOf(*host);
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
    FolderNameChange change(*host);
    if (RenameNoReplace(*host, trashed.file) == 0) {
      change.Removed();
      SyncFolder(files);
      SyncFolder(info);
      SyncFolder(FolderOf(*host));
      return trashed;
    }
    const int error = errno;
    ::unlink(trashed.info.c_str());
    if (error != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

TrashRestore RestoreFromTrash(const TrashedFile& trashed, const char* program_path) {
  if (program_path == nullptr) return TrashRestore::kFailed;
  const std::string_view path = program_path;
  const std::size_t name_start = LastComponentStart(path);
  std::optional<std::string> folder = ToHostPath(path.substr(0, name_start));
  struct stat st;
  if (!folder || ::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TrashRestore::kFolderGone;
  if (::lstat(trashed.file.c_str(), &st) != 0) return TrashRestore::kNotInTrash;
  // Any name equal to the old one but for letter case holds the place.
  if (std::optional<std::string> existing = ToHostPath(path); existing && ::lstat(existing->c_str(), &st) == 0)
    return TrashRestore::kPlaceTaken;
  std::optional<std::string> name = ProgramNameToHostName(path.substr(name_start));
  if (!name || name->empty()) return TrashRestore::kFailed;
  const std::string target = (*folder == "/" ? "" : *folder) + "/" + *name;
  FolderNameChange change(target);
  if (RenameNoReplace(trashed.file, target) != 0)
    return errno == EEXIST ? TrashRestore::kPlaceTaken : TrashRestore::kFailed;
  change.Created();
  ::unlink(trashed.info.c_str());
  SyncFolder(*folder);
  SyncFolder(FolderOf(trashed.info));
  return TrashRestore::kRestored;
}

}  // namespace win
