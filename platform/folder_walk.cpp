#include "platform/folder_walk.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/cfile.h"
#include "platform/drives.h"
#include "platform/filesearch.h"

namespace win {

namespace {

// File systems of the kernel's own state: endless, changing and of no pictures.
bool IsPseudoType(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "proc",     "sysfs",     "devtmpfs", "devpts",   "cgroup",      "cgroup2", "debugfs",
      "tracefs",  "securityfs", "pstore",  "bpf",      "configfs",    "fusectl", "mqueue",
      "efivarfs", "binfmt_misc", "nsfs",   "hugetlbfs", "rpc_pipefs", "autofs",
  };
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// The same by the magic number statfs gives, for a mount the table does not show
// (a folder whose device number differs from its parent's). devtmpfs answers as
// tmpfs and is known by the mount table alone.
bool IsPseudoMagic(long magic) {
  static constexpr long kMagics[] = {
      0x9fa0,      // proc
      0x62656572,  // sysfs
      0x1cd1,      // devpts
      0x27e0eb,    // cgroup
      0x63677270,  // cgroup2
      0x64626720,  // debugfs
      0x74726163,  // tracefs
      0x73636673,  // securityfs
      0x6165676c,  // pstore
      0xcafe4a11,  // bpf
      0x62656570,  // configfs
      0x65735543,  // fusectl
      0x19800202,  // mqueue
      0xde5e81e4,  // efivarfs
      0x42494e4d,  // binfmt_misc
      0x6e736673,  // nsfs
  };
  return std::find(std::begin(kMagics), std::end(kMagics), magic) != std::end(kMagics);
}

// Device numbers of the pseudo file systems mounted now, from the mount table
// ("36 35 98:0 /root /mount options ... - type source options").
std::set<unsigned long long> PseudoDevices() {
  std::set<unsigned long long> devices;
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    const std::size_t separator = line.find(" - ");
    const std::size_t colon = numbers.find(':');
    if (separator == std::string::npos || colon == std::string::npos) continue;
    std::istringstream rest(line.substr(separator + 3));
    std::string type;
    rest >> type;
    if (!IsPseudoType(type)) continue;
    const unsigned major_number = static_cast<unsigned>(std::strtoul(numbers.c_str(), nullptr, 10));
    const unsigned minor_number = static_cast<unsigned>(std::strtoul(numbers.c_str() + colon + 1, nullptr, 10));
    devices.insert(makedev(major_number, minor_number));
  }
  return devices;
}

std::string JoinHost(const std::string& folder, const char* name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

std::string WithoutTrailingBackslash(std::string_view path) {
  // Only a whole "\" counts; a trail byte 0x5C belongs to its character.
  if (!path.empty() && path.back() == '\\' && LastComponentStart(path) == path.size()) path.remove_suffix(1);
  return std::string(path);
}

// Errors that mean the folder is no longer there rather than unreadable.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }

// The real folders from the one open at fd up to the host's root, by device and
// inode. ".." is the real parent whatever path led here, so a link to any of these
// leads back up. O_PATH climbs through folders that may be searched but not read.
std::vector<std::pair<unsigned long long, unsigned long long>> RealAncestry(int fd, const struct stat& self) {
  constexpr int kMaxDepth = 4096;
  std::vector<std::pair<unsigned long long, unsigned long long>> chain{{self.st_dev, self.st_ino}};
  int current = fd;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const int parent = openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current != fd) close(current);
    if (parent < 0) return chain;
    struct stat st;
    if (fstat(parent, &st) != 0 || (st.st_dev == chain.back().first && st.st_ino == chain.back().second)) {
      close(parent);
      return chain;
    }
    chain.emplace_back(st.st_dev, st.st_ino);
    current = parent;
  }
  if (current != fd) close(current);
  return chain;
}

}  // namespace

FolderTreeWalk::FolderTreeWalk(std::string pattern) : pattern_(std::move(pattern)), pseudo_devices_(PseudoDevices()) {}

bool FolderTreeWalk::Walk(std::string_view root, const std::function<void(const std::string&)>& on_folder) {
  return WalkTree(root, true, on_folder);
}

void FolderTreeWalk::ListFolder(std::string_view folder) { WalkTree(folder, false, {}); }

bool FolderTreeWalk::WalkTree(std::string_view root, bool descend,
                              const std::function<void(const std::string&)>& on_folder) {
  Pending top;
  top.program = WithoutTrailingBackslash(root);
  // "C:" alone is the drive's root, as the search reads "C:\*.*".
  const std::optional<std::string> host = ToHostPath(top.program.size() == 2 ? top.program + "\\" : top.program);
  if (!host) {
    ++vanished_;
    return false;
  }
  top.host = *host;
  // Depth first without recursion: a tree of any depth needs no stack of the walk's own.
  std::vector<Pending> pending;
  const int vanished_before = vanished_;
  const std::size_t unreadable_before = unreadable_.size();
  WalkFolder(top, descend ? &pending : nullptr, on_folder);
  const bool read = vanished_ == vanished_before && unreadable_.size() == unreadable_before;
  while (!pending.empty()) {
    Pending folder = std::move(pending.back());
    pending.pop_back();
    WalkFolder(folder, descend ? &pending : nullptr, on_folder);
  }
  return read;
}

bool FolderTreeWalk::IsPseudoFileSystem(int fd, unsigned long long device, unsigned long long parent_device) {
  if (pseudo_devices_.contains(device)) return true;
  if (device == parent_device) return false;
  struct statfs fs;
  return fstatfs(fd, &fs) == 0 && IsPseudoMagic(static_cast<long>(fs.f_type));
}

void FolderTreeWalk::WalkFolder(const Pending& folder, std::vector<Pending>* pending,
                                const std::function<void(const std::string&)>& on_folder) {
  // Non-blocking: a folder on a dead network mount should fail, not hang (as far
  // as the kernel allows).
  const int fd = open(folder.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (IsGone(errno))
      ++vanished_;
    else
      unreadable_.push_back(folder.program);
    return;
  }
  struct stat folder_stat;
  if (fstat(fd, &folder_stat) != 0) {
    unreadable_.push_back(folder.program);
    close(fd);
    return;
  }
  const unsigned long long device = folder_stat.st_dev;
  if (!walked_.emplace(device, folder_stat.st_ino).second ||
      IsPseudoFileSystem(fd, device, folder.parent_device)) {
    close(fd);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    unreadable_.push_back(folder.program);
    close(fd);
    return;
  }
  folders_.push_back(folder.program);
  if (on_folder) on_folder(folder.program);

  std::vector<Pending> children;
  std::vector<std::pair<unsigned long long, unsigned long long>>
      ancestry;  // made at the first link to a folder
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) unreadable_.push_back(folder.program);
      break;
    }
    const std::string_view host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    const unsigned char type = entry->d_type;
    if (type != DT_DIR && type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
    std::optional<std::string> name = HostNameToProgramName(host_name);
    if (!name) continue;  // invisible to the program

    bool is_folder = type == DT_DIR;
    bool via_link = type == DT_LNK;
    struct stat st;
    if (!is_folder) {
      const bool may_match = MatchesSearchPattern(*name, pattern_);
      if (type == DT_REG && !may_match) continue;
      if (type == DT_UNKNOWN && fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        via_link = S_ISLNK(st.st_mode);
      // A link counts as what it points to; a dangling one is nothing.
      if (fstatat(fd, entry->d_name, &st, 0) != 0) continue;
      is_folder = S_ISDIR(st.st_mode);
      if (!is_folder && !(may_match && S_ISREG(st.st_mode))) continue;
    }
    std::string program = folder.program + "\\" + *name;
    if (is_folder) {
      if (pending == nullptr || *name == "RECYCLED") continue;
      // A link back to this folder or one above it (".", "..", "/") would walk
      // the tree again from higher up, or the whole host.
      if (via_link) {
        if (ancestry.empty()) ancestry = RealAncestry(fd, folder_stat);
        if (std::find(ancestry.begin(), ancestry.end(),
                      std::pair<unsigned long long, unsigned long long>(st.st_dev, st.st_ino)) !=
            ancestry.end())
          continue;
      }
      children.push_back(Pending{JoinHost(folder.host, entry->d_name), std::move(program), device});
      continue;
    }
    CFileStatus status;
    StatusFromHostStat(st, status);
    WalkedFile file;
    file.name_start = folder.program.size() + 1;
    file.path = std::move(program);
    file.size = status.m_size;
    file.ctime = status.m_ctime;
    file.mtime = status.m_mtime;
    files_.push_back(std::move(file));
  }
  closedir(dir);
  // The first child is taken next: the folder list comes out as a recursive walk's.
  if (pending != nullptr) std::move(children.rbegin(), children.rend(), std::back_inserter(*pending));
}

}  // namespace win
