#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/abandoned_file.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/host_files.h"

namespace win {

namespace {

constexpr const char* kProfileName = "mivu.ini";
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return _mbsicmp(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

// "[name]": the name runs to the last "]", since a double-byte character may
// end in the byte 0x5D.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  return line.substr(1, close - 1);
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// "key=value" with blanks around both removed; a line without "=" is a key
// with an empty value, as Windows reads it.
std::optional<Entry> ParseEntry(std::string_view line) {
  if (Trim(line).empty() || SectionName(line)) return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return Entry{Trim(line), {}};
  return Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// The profile's lines without their line ends, and the line end it uses.
struct Profile {
  std::vector<std::string> lines;
  std::string eol = "\n";

  std::size_t FindSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::optional<std::string_view> section = SectionName(lines[i]);
      if (section && SameName(*section, name)) return i;
    }
    return kNone;
  }
  // One past the last line of the section whose header is at index header.
  std::size_t SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines.size() && !SectionName(lines[i])) ++i;
    return i;
  }
  std::size_t FindKey(std::size_t header, std::string_view key) const {
    for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
      const std::optional<Entry> entry = ParseEntry(lines[i]);
      if (entry && SameName(entry->key, key)) return i;
    }
    return kNone;
  }
  std::optional<std::string_view> Lookup(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == kNone) return std::nullopt;
    const std::size_t line = FindKey(header, key);
    if (line == kNone) return std::nullopt;
    std::string_view value = ParseEntry(lines[line])->value;
    // Windows drops one pair of double or single quotes around a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }

  void Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + "=" + std::string(value);
    std::size_t header = FindSection(section);
    if (header == kNone) {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      // Appended piece by piece: GCC 12 misreads "[" + string as an overlapping copy.
      std::string header_line = "[";
      header_line.append(section).append("]");
      lines.push_back(std::move(header_line));
      lines.push_back(line);
      return;
    }
    if (const std::size_t at = FindKey(header, key); at != kNone) {
      // The key keeps the spelling the file gave it.
      lines[at] = std::string(ParseEntry(lines[at])->key) + "=" + std::string(value);
      return;
    }
    // A new key follows the section's last entry, before any blank lines.
    std::size_t at = SectionEnd(header);
    while (at > header + 1 && Trim(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  }
  void RemoveKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == kNone) return;
    if (const std::size_t at = FindKey(header, key); at != kNone)
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  }
  void RemoveSection(std::string_view section) {
    const std::size_t header = FindSection(section);
    if (header == kNone) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  }

  std::string Serialize() const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + eol;
    return bytes;
  }
};

Profile Parse(std::string_view bytes) {
  Profile profile;
  const std::size_t first_newline = bytes.find('\n');
  if (first_newline != std::string_view::npos && first_newline > 0 && bytes[first_newline - 1] == '\r')
    profile.eol = "\r\n";
  while (!bytes.empty()) {
    std::size_t newline = bytes.find('\n');
    std::string_view line = bytes.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    profile.lines.emplace_back(line);
    bytes = newline == std::string_view::npos ? std::string_view{} : bytes.substr(newline + 1);
  }
  return profile;
}

// What identifies one version of the file, to notice a change made by others.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec mtime = {};

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// A file changed this recently may change again within the same tick of the
// file system's clock, which would leave its identity as it was; it is read
// again rather than trusted.
constexpr long long kRacyNanoseconds = 100'000'000;

bool RecentlyChanged(const struct stat& st) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long age = (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000LL +
                        (now.tv_nsec - st.st_mtim.tv_nsec);
  return age < kRacyNanoseconds;
}

enum class LoadResult { kLoaded, kMissing, kUnreadable };

struct Cache {
  std::mutex mutex;
  std::string path;
  bool valid = false;  // profile may be used while the file keeps this identity
  FileIdentity identity;
  Profile profile;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

void (*g_replace_hook)() = nullptr;

bool ReadWhole(int fd, std::string& bytes) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Brings the cache up to date with the file: read again only when the file
// has changed. The caller holds the cache's mutex.
LoadResult Load(Cache& cache) {
  const std::string path = ConfigFolder() + "/" + kProfileName;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    cache.valid = false;
    cache.profile = Profile{};
    return errno == ENOENT || errno == ENOTDIR ? LoadResult::kMissing : LoadResult::kUnreadable;
  }
  if (cache.valid && cache.path == path && cache.identity == IdentityOf(st)) return LoadResult::kLoaded;
  cache.valid = false;
  cache.profile = Profile{};
  // A named pipe in the profile's place is refused at once, never waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LoadResult::kUnreadable;
  std::string bytes;
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadWhole(fd, bytes);
  ::close(fd);
  if (!read) return LoadResult::kUnreadable;
  cache.path = path;
  cache.identity = IdentityOf(st);
  cache.profile = Parse(bytes);
  cache.valid = !RecentlyChanged(st);
  return LoadResult::kLoaded;
}

// Temporary profiles are named so, with six more characters.
constexpr std::string_view kTemporaryPrefix = ".mivu.ini.";

// Removes the temporary profiles that writers killed before their rename left
// behind; one a live writer holds stays.
void RemoveAbandonedTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix)) names.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) RemoveIfAbandoned(folder + "/" + name);
}

// Writes the new profile beside the old one, flushes it and renames it over
// the old one, so that at every moment the file is either the old or the new
// profile. A profile that is a symbolic link is replaced where it points.
bool ReplaceProfile(const std::string& bytes, struct stat& written) {
  const std::string folder = ConfigFolder();
  if (!MakeHostFolders(folder)) return false;
  std::string path = folder + "/" + kProfileName;
  struct stat st;
  mode_t mode = 0600;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* target = ::realpath(path.c_str(), nullptr);
    if (target == nullptr) return false;
    path = target;
    ::free(target);
  }
  if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const std::string target_folder = path.substr(0, path.find_last_of('/'));

  RemoveAbandonedTemporaries(target_folder);
  std::string temporary = target_folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // Held until renamed, so that another writer's sweep leaves it alone.
  bool ok = HoldAgainstSweep(fd) && WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0 &&
            ::fstat(fd, &written) == 0;
  if (ok && g_replace_hook != nullptr) g_replace_hook();
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target_folder);
  return true;
}

// A line break inside a name or value would let it add lines of its own to
// the profile; no such write is made.
bool FitsOnOneLine(const char* text) {
  return text == nullptr || std::strpbrk(text, "\r\n") == nullptr;
}

enum class Change { kSet, kRemoveKey, kRemoveSection };

BOOL Update(const char* section, const char* key, const char* value, Change change) {
  if (section == nullptr || !FitsOnOneLine(section) || !FitsOnOneLine(key) || !FitsOnOneLine(value)) return FALSE;
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  // An existing profile that cannot be read is never replaced by one without its contents.
  if (Load(cache) == LoadResult::kUnreadable) return FALSE;
  Profile profile = cache.profile;
  switch (change) {
    case Change::kSet:
      profile.Set(section, key, value);
      break;
    case Change::kRemoveKey:
      profile.RemoveKey(section, key);
      break;
    case Change::kRemoveSection:
      profile.RemoveSection(section);
      break;
  }
  struct stat written;
  if (!ReplaceProfile(profile.Serialize(), written)) return FALSE;
  cache.path = ConfigFolder() + "/" + kProfileName;
  cache.identity = IdentityOf(written);
  cache.profile = std::move(profile);
  cache.valid = !RecentlyChanged(written);
  return TRUE;
}

// As Windows reads integers: blanks, an optional sign, then decimal digits, or
// hexadecimal ones after "0x" or "0X", up to the first other character, wrapping
// at 32 bits; "abc" is 0.
UINT ParseProfileInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size(); ++i) {
      const char c = text[i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      value = value * 16u + static_cast<std::uint32_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  return negative ? 0u - value : value;
}

}  // namespace

std::string GetProfileString(const char* section, const char* key, const char* default_value) {
  // Windows drops trailing blanks of the default.
  std::string fallback = default_value != nullptr ? default_value : "";
  fallback.erase(fallback.find_last_not_of(' ') + 1);
  if (section == nullptr || key == nullptr) return fallback;
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  Load(cache);
  const std::optional<std::string_view> value = cache.profile.Lookup(section, key);
  return value ? std::string(*value) : fallback;
}

UINT GetProfileInt(const char* section, const char* key, int default_value) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(default_value);
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  Load(cache);
  const std::optional<std::string_view> value = cache.profile.Lookup(section, key);
  // Windows gives the default for an empty value as for a missing one.
  if (!value || value->empty()) return static_cast<UINT>(default_value);
  return ParseProfileInt(*value);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
  if (key == nullptr) return Update(section, key, value, Change::kRemoveSection);
  if (value == nullptr) return Update(section, key, value, Change::kRemoveKey);
  return Update(section, key, value, Change::kSet);
}

BOOL WriteProfileInt(const char* section, const char* key, int value) {
  if (key == nullptr) return FALSE;
  return Update(section, key, std::to_string(value).c_str(), Change::kSet);
}

void SetProfileReplaceHook(void (*hook)()) { g_replace_hook = hook; }

}  // namespace win
