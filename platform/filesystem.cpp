/*
 * Carries out Windows-style file, folder and drive calls on the host's file system. A program path
 * is first turned into a host path, either by the lookup in ToHostPath or with its last component
 * taken letter for letter, and then handed to POSIX calls whose results become 0/-1 or TRUE/FALSE.
 * Making, deleting, renaming and replacing names each begin a FolderNameChange before the host
 * call and tell it the outcome only after success, so that the cached folder scans stay in step.
 * The free-space functions share one query, which consults a mutex-guarded table of test overrides
 * before asking the host.
 */
#include "platform/filesystem.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/abandoned_file.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/host_files.h"

namespace win {

namespace {

constexpr DWORD kBytesPerSector = 512;
// The cluster size reported when the host's block size is unknown or overridden.
constexpr std::uint64_t kDefaultClusterBytes = 4096;
// Windows 95 reports at most this much, in 32 KB clusters, for larger disks.
constexpr DWORD kClampedSectorsPerCluster = 64;
constexpr std::uint64_t kClampedClusterBytes = kClampedSectorsPerCluster * kBytesPerSector;
constexpr std::uint64_t kClampedMaxClusters = 65535;
// 32,768 * 65,535 = 2,147,450,880 bytes, just under 2^31, so the product of the clamped figures
// fits even a signed 32-bit number.
constexpr std::uint64_t kClampBytes = kClampedClusterBytes * kClampedMaxClusters;

using FreeSpace = std::pair<std::uint64_t, std::uint64_t>;

struct FreeSpaceOverrides {
  std::mutex mutex;
  // Indexed by upper-case letter minus 'A'; an empty slot means the host's real figures are used.
  std::array<std::optional<FreeSpace>, 26> bytes;
};

FreeSpaceOverrides& Overrides() {
  static FreeSpaceOverrides overrides;
  return overrides;
}

std::optional<std::string> HostPathOf(const char* path) {
  if (path == nullptr) return std::nullopt;
  return ToHostPath(path);
}

// The drive letter of a root "X:", "X:\" or "X:/"; nullopt for anything else.
std::optional<char> RootLetter(const char* root) {
  if (root == nullptr) return std::nullopt;
  std::string_view text = root;
  if (text.size() < 2 || text.size() > 3 || text[1] != ':') return std::nullopt;
  if (text.size() == 3 && text[2] != '\\' && text[2] != '/') return std::nullopt;
  // The cast matters because toupper is undefined for negative values, which a byte above 0x7F can
  // be as a plain char.
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

}  // namespace

// Only the folder part goes through ToHostPath; the last component is merely converted, so it is
// not swapped for an existing name that differs in letter case. The result may therefore name
// nothing that exists. An empty name, "." and ".." are refused because they name no entry of the
// folder.
std::optional<std::string> HostPathWithExactName(std::string_view program_path) {
  std::size_t name_start = LastComponentStart(program_path);
  std::string_view name = program_path.substr(name_start);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::optional<std::string> folder = ToHostPath(program_path.substr(0, name_start));
  std::optional<std::string> host_name = ProgramNameToHostName(name);
  if (!folder || !host_name) return std::nullopt;
  // The root already ends in a slash, so it is dropped here: "/" and "a" give "/a", not "//a".
  return (*folder == "/" ? "" : *folder) + "/" + *host_name;
}

namespace {

std::optional<std::string> HostPathAsGiven(std::string_view program_path) {
  return HostPathWithExactName(program_path);
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string_view LastComponent(std::string_view host_path) {
  return host_path.substr(host_path.find_last_of('/') + 1);
}

std::string_view FolderOf(std::string_view host_path) {
  return host_path.substr(0, host_path.find_last_of('/'));
}

// Device and inode together identify a file, so two hard links to it also count as the same file.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Compares the code page 932 forms, as the program sees the names. A name with no such form equals
// nothing.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  std::optional<std::string> ca = HostNameToProgramName(a), cb = HostNameToProgramName(b);
  return ca && cb && _mbsicmp(ca->c_str(), cb->c_str()) == 0;
}

struct DiskSpace {
  std::uint64_t free_bytes = 0;
  std::uint64_t total_bytes = 0;
  std::uint64_t cluster_bytes = kDefaultClusterBytes;
};

std::optional<DiskSpace> QueryDiskSpace(const char* root) {
  std::optional<char> letter = RootLetter(root);
  if (!letter) return std::nullopt;
  // The mapping is checked before the overrides, so an override has no effect on a letter that has
  // no drive.
  std::optional<DriveInfo> drive = GetDriveMapping(*letter);
  if (!drive) return std::nullopt;
  {
    FreeSpaceOverrides& overrides = Overrides();
    std::lock_guard lock(overrides.mutex);
    if (const std::optional<FreeSpace>& bytes = overrides.bytes[static_cast<std::size_t>(*letter - 'A')])
      return DiskSpace{bytes->first, bytes->second, kDefaultClusterBytes};
  }
  struct statvfs vfs;
  if (statvfs(drive->host_folder.c_str(), &vfs) != 0) return std::nullopt;
  DiskSpace space;
  // Free space as the user may use it: blocks reserved for root do not count.
  space.free_bytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  // The total does include the blocks reserved for root, so free space can be below total even on
  // an empty disk.
  space.total_bytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  // Other sizes keep the 4096 default, so that the later division by 512 leaves no remainder and
  // the cluster size cannot be zero.
  if (vfs.f_frsize >= kBytesPerSector && vfs.f_frsize % kBytesPerSector == 0) space.cluster_bytes = vfs.f_frsize;
  return space;
}

}  // namespace

int _access(const char* path, int mode) {
  // 6 is 2 | 4, so it passes through both permission checks below.
  if (mode != 0 && mode != 2 && mode != 4 && mode != 6) {
    errno = EINVAL;
    return -1;
  }
  std::optional<std::string> host = HostPathOf(path);
  struct stat st;
  if (!host || stat(host->c_str(), &st) != 0) {
    errno = ENOENT;
    return -1;
  }
  // Writable means the read-only attribute is clear (the owner's write bit), which
  // also holds when running as root, and that this process may write.
  if ((mode & 2) && ((st.st_mode & S_IWUSR) == 0 || access(host->c_str(), W_OK) != 0)) {
    errno = EACCES;
    return -1;
  }
  if ((mode & 4) && access(host->c_str(), R_OK) != 0) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int _mkdir(const char* path) {
  std::optional<std::string> host = HostPathOf(path);
  if (!host) {
    errno = ENOENT;
    return -1;
  }
  // Must come before mkdir: the constructor takes the folder's change lock and reads the folder's
  // time, against which the cached scan is checked afterwards. If mkdir fails, the destructor
  // gives the lock back and the scan is left as it was.
  FolderNameChange change(*host);
  if (mkdir(host->c_str(), 0777) != 0) return -1;
  change.CreatedFolder();
  return 0;
}

namespace {

// lstat judges a symbolic link itself, so the link is removed and its target stays. Links skip the
// write-bit test, as their own mode bits do not express a read-only attribute.
int UnlinkHostFile(const std::optional<std::string>& host) {
  struct stat st;
  if (!host || lstat(host->c_str(), &st) != 0) {
    errno = ENOENT;
    return -1;
  }
  // Windows deletes neither folders nor read-only files this way.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)) {
    errno = EACCES;
    return -1;
  }
  FolderNameChange change(*host);
  if (unlink(host->c_str()) != 0) return -1;
  change.Removed();
  return 0;
}

}  // namespace

int _unlink(const char* path) { return UnlinkHostFile(HostPathOf(path)); }

int UnlinkExactName(const char* path) {
  // Null is caught here because a string_view cannot be built from a null pointer; it then fails
  // with ENOENT.
  return UnlinkHostFile(path != nullptr ? HostPathWithExactName(path) : std::nullopt);
}

int AccessExactName(const char* path) {
  std::optional<std::string> host = path != nullptr ? HostPathWithExactName(path) : std::nullopt;
  struct stat st;
  // lstat makes a dangling link count as existing, whereas _access follows the link and reports it
  // missing.
  return host && lstat(host->c_str(), &st) == 0 ? 0 : -1;
}

namespace {

// any_case: a name equal to new_name but for letter case holds the place, as on Windows.
int RenameNoReplacing(const char* old_name, const char* new_name, bool any_case) {
  std::optional<std::string> from = HostPathOf(old_name);
  // The source may be found under another letter case, but the target is taken exactly as given,
  // so that the new name gets the case asked for.
  std::optional<std::string> to = new_name ? HostPathAsGiven(new_name) : std::nullopt;
  struct stat from_stat;
  if (!from || lstat(from->c_str(), &from_stat) != 0) {
    errno = ENOENT;
    return -1;
  }
  if (!to) {
    errno = EINVAL;
    return -1;
  }
  // Comes after the source check, so renaming a missing file to itself still fails with ENOENT.
  if (*from == *to) return 0;
  // The target as Windows sees it: any name equal to it but for letter case.
  std::optional<std::string> existing = any_case ? ToHostPath(new_name) : std::nullopt;
  // Within one folder a single FolderNameChange serves both names; a second one would lock the
  // same folder mutex again in this thread and hang.
  const bool same_folder = FolderOf(*from) == FolderOf(*to);
  // Two folders' changes are begun in the order of their paths, so that two
  // renames crossing each other cannot wait for each other.
  std::optional<FolderNameChange> from_change, to_change;
  // For example, /a/x to /b/y and /b/z to /a/w both lock /a first and /b second.
  if (same_folder || FolderOf(*from) < FolderOf(*to)) {
    from_change.emplace(*from);
    if (!same_folder) to_change.emplace(*to);
  } else {
    to_change.emplace(*to);
    from_change.emplace(*from);
  }
  struct stat existing_stat;
  if (existing && lstat(existing->c_str(), &existing_stat) == 0) {
    // Renaming "a.jpg" to "A.JPG" finds "a.jpg" itself as the existing name: same inode, same
    // folder, equal but for case, so it goes ahead. A hard link under a different name has the
    // same inode too, but fails the name comparison and gives EEXIST.
    bool case_change = SameFile(from_stat, existing_stat) && FolderOf(*from) == FolderOf(*existing) &&
                       EqualIgnoringCase(LastComponent(*from), LastComponent(*to));
    if (!case_change) {
      errno = EEXIST;
      return -1;
    }
    // The only name that exists is the file itself: a plain rename loses nothing.
    if (::rename(from->c_str(), to->c_str()) != 0) return -1;
  } else {
    RunNameRaceHook(*to);
    // With any_case false no existing name was looked up, so this call alone decides whether the
    // target is taken.
    if (RenameNoReplace(*from, *to) != 0) return -1;
  }
  if (same_folder) {
    from_change->RenamedTo(*to);
  } else {
    // Each folder has its own scan, so the old one is told of the loss and the new one of the
    // gain.
    from_change->Removed();
    to_change->Created();
  }
  return 0;
}

}  // namespace

int rename(const char* old_name, const char* new_name) { return RenameNoReplacing(old_name, new_name, true); }

int RenameExactName(const char* old_name, const char* new_name) {
  return RenameNoReplacing(old_name, new_name, false);
}

BOOL ReplaceFileA(const char* replaced, const char* replacement) {
  std::optional<std::string> target = HostPathOf(replaced);
  std::optional<std::string> source = HostPathOf(replacement);
  struct stat target_stat, source_stat;
  if (!target || !source || lstat(target->c_str(), &target_stat) != 0 || lstat(source->c_str(), &source_stat) != 0) {
    errno = ENOENT;
    return FALSE;
  }
  // One folder is required because a single change object covers the step. Two hard links to one
  // file are refused because POSIX rename then does nothing and would leave both names in place.
  if (!S_ISREG(target_stat.st_mode) || !S_ISREG(source_stat.st_mode) || FolderOf(*target) != FolderOf(*source) ||
      SameFile(target_stat, source_stat)) {
    errno = EINVAL;
    return FALSE;
  }
  FolderNameChange change(*source);
  if (::rename(source->c_str(), target->c_str()) != 0) return FALSE;
  // The target's name was there before and still is, so only the source's name leaves the scan.
  change.Removed();
  return TRUE;
}

BOOL FlushFolder(const char* folder) {
  std::optional<std::string> host = HostPathOf(folder);
  if (!host) return FALSE;
  const int fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FALSE;
  // Some file systems cannot flush a folder (they keep names in order by
  // themselves): only an input/output error means the names may be lost.
  const bool synced = fsync(fd) == 0;
  // errno is read before TellFlush and close, either of which could overwrite it. A refusal such
  // as EINVAL thus still returns TRUE.
  const bool failed = !synced && errno == EIO;
  if (synced) TellFlush(fd);
  close(fd);
  return failed ? FALSE : TRUE;
}

int RemoveAbandonedFile(const char* path) {
  std::optional<std::string> host = HostPathOf(path);
  return host && RemoveIfAbandoned(*host) ? 0 : -1;
}

BOOL IsFolderInPlace(const char* path) {
  std::optional<std::string> host = HostPathOf(path);
  struct stat st;
  return host && lstat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

namespace {

std::optional<std::string> RealPath(const std::string& host) {
  char* real = ::realpath(host.c_str(), nullptr);
  // errno is left as realpath set it, since StaysOnDrive reads it to tell a missing name from
  // other failures.
  if (real == nullptr) return std::nullopt;
  std::string result = real;
  ::free(real);
  return result;
}

}  // namespace

BOOL StaysOnDrive(const char* path) {
  std::optional<std::string> host = HostPathOf(path);
  if (!host || host->empty()) return FALSE;
  std::optional<DriveInfo> drive = GetDriveMapping(path[0]);
  if (!drive) return FALSE;
  // The drive's folder may itself be reached through a link, so both sides are compared in
  // resolved form.
  const std::optional<std::string> drive_real = RealPath(drive->host_folder);
  if (!drive_real) return FALSE;
  std::string existing = *host;
  std::optional<std::string> real = RealPath(existing);
  // A name not made yet: its folder, or the one above that, decides.
  while (!real && errno == ENOENT) {
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return FALSE;
    // Cuts one component per round: with only /d existing, /d/new/a.jpg becomes /d/new and then
    // /d, which resolves. An error other than ENOENT ends the loop and yields FALSE.
    existing.resize(slash);
    real = RealPath(existing);
  }
  if (!real) return FALSE;
  // A drive mapped to "/" holds every path; the prefix test below would wrongly look for a second
  // slash at index 1.
  if (*drive_real == "/" || *real == *drive_real) return TRUE;
  // The slash after the prefix is needed so that /mnt/disk2 does not pass as lying inside
  // /mnt/disk.
  return real->size() > drive_real->size() && real->compare(0, drive_real->size(), *drive_real) == 0 &&
                 (*real)[drive_real->size()] == '/'
             ? TRUE
             : FALSE;
}

BOOL StaysOnRemovableDrive(const char* path) {
  if (path == nullptr || path[0] == '\0') return FALSE;
  const char root[] = {path[0], ':', '\0'};
  // StaysOnDrive, which resolves paths on the host, runs only when the drive is removable.
  return GetDriveTypeA(root) != DRIVE_REMOVABLE || StaysOnDrive(path) ? TRUE : FALSE;
}

UINT GetDriveTypeA(const char* root) {
  std::optional<char> letter = RootLetter(root);
  if (!letter) return DRIVE_NO_ROOT_DIR;
  std::optional<DriveInfo> drive = GetDriveMapping(*letter);
  return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceBytes(const char* root, std::uint64_t* free_bytes, std::uint64_t* total_bytes) {
  std::optional<DiskSpace> space = QueryDiskSpace(root);
  if (!space) return FALSE;
  // Either pointer may be null when the caller does not need that figure; on failure neither is
  // written.
  if (free_bytes) *free_bytes = space->free_bytes;
  if (total_bytes) *total_bytes = space->total_bytes;
  return TRUE;
}

BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectors_per_cluster, DWORD* bytes_per_sector, DWORD* free_clusters,
                       DWORD* total_clusters) {
  std::optional<DiskSpace> space = QueryDiskSpace(root);
  if (!space) return FALSE;
  std::uint64_t cluster_bytes = space->cluster_bytes;
  std::uint64_t free_bytes = space->free_bytes, total_bytes = space->total_bytes;
  // A 100 GB disk with 500,000,000 bytes free reports 64 sectors per cluster, 65,535 clusters in
  // total and 15,258 free, the part cluster being dropped. A 1 GiB disk with 4096-byte clusters
  // stays as it is: 8 sectors and 262,144 clusters.
  if (total_bytes > kClampBytes) {
    cluster_bytes = kClampedClusterBytes;
    total_bytes = kClampBytes;
    // Free space is capped as well, so it cannot exceed the clamped total.
    free_bytes = std::min(free_bytes, kClampBytes);
  }
  if (sectors_per_cluster) *sectors_per_cluster = static_cast<DWORD>(cluster_bytes / kBytesPerSector);
  if (bytes_per_sector) *bytes_per_sector = kBytesPerSector;
  if (free_clusters) *free_clusters = static_cast<DWORD>(free_bytes / cluster_bytes);
  if (total_clusters) *total_clusters = static_cast<DWORD>(total_bytes / cluster_bytes);
  return TRUE;
}

void SetDiskFreeSpaceOverrideForTesting(char letter, std::optional<std::pair<std::uint64_t, std::uint64_t>> bytes) {
  letter = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
  // Anything but a letter is ignored, which keeps the index below within the 26 slots.
  if (letter < 'A' || letter > 'Z') return;
  FreeSpaceOverrides& overrides = Overrides();
  std::lock_guard lock(overrides.mutex);
  overrides.bytes[static_cast<std::size_t>(letter - 'A')] = bytes;
}

}  // namespace win
