#include "platform/filesearch.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/drives.h"

namespace win {

namespace {

// Characters of a code page 932 name as numbers, single-byte letters folded to
// lower case, so that wildcards step over a double-byte character as one.
std::vector<unsigned> FoldedCharacters(std::string_view s) {
  std::vector<unsigned> chars;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(c) && i + 1 < s.size()) {
      chars.push_back((static_cast<unsigned>(c) << 8) | static_cast<unsigned char>(s[++i]));
    } else {
      chars.push_back((c >= 'A' && c <= 'Z') ? c + 32u : c);
    }
  }
  return chars;
}

bool Matches(const std::vector<unsigned>& name, const std::vector<unsigned>& pattern) {
  std::size_t n = 0, p = 0;
  std::size_t star = std::string::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

// Windows lets a trailing ".*" also match nothing, so "*.*" is every name and
// "IMG*.*" finds "IMG01" as well as "IMG01.JPG".
bool MatchesSearchPattern(std::string_view name, std::string_view pattern) {
  std::vector<unsigned> folded_name = FoldedCharacters(name);
  std::vector<unsigned> folded_pattern = FoldedCharacters(pattern);
  if (Matches(folded_name, folded_pattern)) return true;
  std::size_t size = folded_pattern.size();
  if (size >= 2 && folded_pattern[size - 2] == '.' && folded_pattern[size - 1] == '*') {
    folded_pattern.resize(size - 2);
    return Matches(folded_name, folded_pattern);
  }
  return false;
}

namespace {

struct Candidate {
  std::string host_path;  // absolute, or a name in the searched folder
  std::string program_name;
};

struct Search {
  Search() = default;
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (folder_fd >= 0) close(folder_fd);
  }

  // The searched folder stays open, so that each name is looked up in it alone
  // rather than along its whole path.
  int folder_fd = -1;
  std::vector<Candidate> candidates;
  std::size_t next = 0;
};

struct SearchTable {
  std::mutex mutex;
  std::intptr_t last_handle = 0;
  std::map<std::intptr_t, std::unique_ptr<Search>> searches;
};

SearchTable& Searches() {
  static SearchTable table;
  return table;
}

std::string ParentHostFolder(const std::string& folder) {
  std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

// What a Windows folder can hold: a file or a folder. A named pipe, a socket or
// a device is none of them, and opening one to read it could wait for ever.
bool IsFileOrFolder(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// Fills data from the host file; false when it vanished, its name does not fit,
// or it is neither a file nor a folder (a dangling link counts as a file).
bool Describe(int folder_fd, const Candidate& candidate, _finddata_t* data) {
  if (candidate.program_name.size() >= sizeof(data->name)) return false;
  struct stat st;
  const char* path = candidate.host_path.c_str();
  if (fstatat(folder_fd, path, &st, 0) == 0) {
    if (!IsFileOrFolder(st)) return false;
  } else if (fstatat(folder_fd, path, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  const std::string& name = candidate.program_name;
  unsigned attrib = 0;
  if (S_ISDIR(st.st_mode)) {
    attrib |= _A_SUBDIR;
  } else {
    attrib |= _A_ARCH;
  }
  if ((st.st_mode & S_IWUSR) == 0) attrib |= _A_RDONLY;
  if (name[0] == '.' && name != "." && name != "..") attrib |= _A_HIDDEN;
  data->attrib = attrib;
  // The creation time is the modification time rounded down to an even second
  // (see README.md, "File times").
  data->time_write = st.st_mtim.tv_sec;
  data->time_create = st.st_mtim.tv_sec - (((st.st_mtim.tv_sec % 2) + 2) % 2);
  data->time_access = st.st_atim.tv_sec;
  std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data->size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
  std::memcpy(data->name, name.c_str(), name.size() + 1);
  return true;
}

bool DeliverNext(Search& search, _finddata_t* data) {
  while (search.next < search.candidates.size()) {
    if (Describe(search.folder_fd, search.candidates[search.next++], data)) return true;
  }
  return false;
}

}  // namespace

namespace {

// Reads the folder of a search pattern ("C:\\Photos\\*.jpg") once: the matches, with the
// folder kept open. Null when the folder is missing, unmapped or unreadable.
std::unique_ptr<Search> StartSearch(const char* pattern) {
  // The wildcard is the last component; the folder before it is an ordinary path.
  std::string_view text = pattern;
  std::size_t name_start = LastComponentStart(text);
  std::string_view wanted = text.substr(name_start);
  std::optional<std::string> folder = ToHostPath(text.substr(0, name_start));
  std::optional<DriveInfo> drive = text.empty() ? std::nullopt : GetDriveMapping(text[0]);
  if (wanted.empty() || !folder || !drive) return nullptr;

  DIR* dir = opendir(folder->c_str());
  if (dir == nullptr) return nullptr;
  auto search = std::make_unique<Search>();
  search->folder_fd = fcntl(dirfd(dir), F_DUPFD_CLOEXEC, 0);
  if (search->folder_fd < 0) {
    closedir(dir);
    return nullptr;
  }
  // Windows lists "." and ".." first, in every folder but a drive's root.
  if (*folder != drive->host_folder) {
    if (MatchesSearchPattern(".", wanted)) search->candidates.push_back({*folder, "."});
    if (MatchesSearchPattern("..", wanted)) search->candidates.push_back({ParentHostFolder(*folder), ".."});
  }
  while (const dirent* entry = readdir(dir)) {
    std::string_view host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    std::optional<std::string> name = HostNameToProgramName(host_name);
    if (!name || !MatchesSearchPattern(*name, wanted)) continue;
    search->candidates.push_back({std::string(host_name), std::move(*name)});
  }
  closedir(dir);
  return search;
}

}  // namespace

std::intptr_t _findfirst(const char* pattern, _finddata_t* data) {
  if (pattern == nullptr || data == nullptr) {
    errno = EINVAL;
    return -1;
  }
  std::unique_ptr<Search> search = StartSearch(pattern);
  if (!search) {
    errno = ENOENT;
    return -1;
  }
  if (!DeliverNext(*search, data)) {
    errno = ENOENT;
    return -1;
  }
  SearchTable& table = Searches();
  std::lock_guard lock(table.mutex);
  std::intptr_t handle = ++table.last_handle;
  table.searches.emplace(handle, std::move(search));
  return handle;
}

int _findnext(std::intptr_t handle, _finddata_t* data) {
  SearchTable& table = Searches();
  std::lock_guard lock(table.mutex);
  auto it = table.searches.find(handle);
  if (it == table.searches.end() || data == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!DeliverNext(*it->second, data)) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

int _findclose(std::intptr_t handle) {
  SearchTable& table = Searches();
  std::lock_guard lock(table.mutex);
  if (table.searches.erase(handle) == 0) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

bool FindWithStatus(const char* pattern, std::vector<FoundFile>* found) {
  found->clear();
  if (pattern == nullptr) return false;
  std::unique_ptr<Search> search = StartSearch(pattern);
  if (!search) return false;
  found->reserve(search->candidates.size());
  for (Candidate& candidate : search->candidates) {
    // As _findfirst: a name longer than its buffer is not found.
    if (candidate.program_name.size() >= sizeof(_finddata_t::name)) continue;
    struct stat st;
    if (fstatat(search->folder_fd, candidate.host_path.c_str(), &st, 0) != 0 || !IsFileOrFolder(st)) continue;
    FoundFile& file = found->emplace_back();
    file.name = std::move(candidate.program_name);
    StatusFromHostStat(st, file.status);
  }
  return true;
}

bool ListFolderNames(const char* folder, std::vector<FolderName>* names) {
  names->clear();
  if (folder == nullptr) return false;
  std::optional<std::string> host = ToHostPath(folder);
  if (!host) return false;
  DIR* dir = opendir(host->c_str());
  if (dir == nullptr) return false;
  const int fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    std::string_view host_name = entry->d_name;
    if (host_name == "." || host_name == "..") continue;
    std::optional<std::string> name = HostNameToProgramName(host_name);
    if (!name) continue;
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(fd, entry->d_name, &st, 0) != 0 || !IsFileOrFolder(st)) continue;
      is_folder = S_ISDIR(st.st_mode);
    } else if (entry->d_type != DT_REG && entry->d_type != DT_DIR) {
      continue;
    }
    names->push_back({std::move(*name), is_folder});
  }
  closedir(dir);
  return true;
}

}  // namespace win
