/*
 * Turns the drives file into a table of 26 optional entries and answers lookups by letter from it.
 * One shared table is filled on first demand under a mutex, and each thread works from its own
 * copy, renewed when a generation number has moved on. A reload only marks the shared table stale
 * and raises that number, so the file is read again at the next letter lookup, not during the
 * reload.
 */
#include "platform/drive_map.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/drives_internal.h"

namespace win {

namespace drives_detail {

// A relative HOME is passed over in favour of the user database, since drive folders have to be
// absolute.
std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "/";
}

}  // namespace drives_detail

using namespace drives_detail;

namespace {

// The mutex guards drives_loaded and drives; only the generation is also read without it.
struct DriveState {
  std::mutex mutex;
  // Raised by every reload: each thread keeps its own copy of the drive table,
  // taken again when this has moved on.
  std::atomic<unsigned> drives_generation{1};
  bool drives_loaded = false;
  DriveTable drives;
};

DriveState& State() {
  static DriveState state;
  return state;
}

std::optional<unsigned> ParseDriveType(std::string_view word) {
  if (word == "removable") return DRIVE_REMOVABLE;
  if (word == "fixed") return DRIVE_FIXED;
  if (word == "remote") return DRIVE_REMOTE;
  if (word == "cdrom") return DRIVE_CDROM;
  return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the drives file, "X: TYPE HOST-FOLDER"; a malformed line is skipped.
void ParseDriveLine(std::string_view line, DriveTable& drives) {
  while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r' || line.back() == '\n'))
    line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  line.remove_prefix(i);
  if (line.empty() || line[0] == '#') return;
  if (line.size() < 2 || line[1] != ':') return;
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(line[0])));
  if (letter < 'A' || letter > 'Z') return;
  line.remove_prefix(2);
  // A blank must follow the colon, so "C:fixed /x" is dropped. The folder is the whole rest of the
  // line and may contain blanks: "d: cdrom /mnt//my disc/" puts "/mnt/my disc" in slot 3.
  if (line.empty() || !IsBlank(line[0])) return;
  while (!line.empty() && IsBlank(line[0])) line.remove_prefix(1);
  std::size_t type_end = 0;
  while (type_end < line.size() && !IsBlank(line[type_end])) ++type_end;
  std::optional<unsigned> type = ParseDriveType(line.substr(0, type_end));
  if (!type) return;
  line.remove_prefix(type_end);
  while (!line.empty() && IsBlank(line[0])) line.remove_prefix(1);
  std::string folder(line);
  // Only the user's own "~" is expanded; "~name/x" stays as it is and fails the absolute path test
  // below.
  if (folder == "~" || folder.starts_with("~/")) folder = HomeFolder() + folder.substr(1);
  if (folder.empty() || folder[0] != '/') return;
  // A later line for the same letter replaces an earlier one.
  drives[static_cast<std::size_t>(letter - 'A')] = DriveInfo{JoinComponents(HostComponents(folder)), *type};
}

DriveTable LoadDrives() {
  DriveTable drives;
  std::string file = ConfigFolder() + "/drives";
  // A named pipe in the file's place is no drive map, and never waited on.
  FILE* in = nullptr;
  if (const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) in = ::fdopen(fd, "rb");
    // Without a stream nothing else owns the descriptor; otherwise fclose closes it.
    if (in == nullptr) ::close(fd);
  }
  // These defaults stand in only for a file that cannot be opened as a regular one. A readable but
  // empty file maps no drives at all.
  if (in == nullptr) {
    drives['C' - 'A'] = DriveInfo{JoinComponents(HostComponents(HomeFolder())), DRIVE_FIXED};
    drives['Z' - 'A'] = DriveInfo{"/", DRIVE_REMOTE};
    return drives;
  }
  std::string line;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c == '\n') {
      ParseDriveLine(line, drives);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // The last line may lack a newline; if it had one, this passes an empty line, which is ignored.
  ParseDriveLine(line, drives);
  std::fclose(in);
  return drives;
}

// Call with the mutex held, and use the reference only while holding it.
const DriveTable& Drives(DriveState& state) {
  if (!state.drives_loaded) {
    state.drives = LoadDrives();
    state.drives_loaded = true;
  }
  return state.drives;
}

}  // namespace

// Every path a thread translates asks for its drive: from the thread's own copy
// of the table, without the lock the lookups share.
const DriveTable& drives_detail::ThreadDrives() {
  // Starts at 0 while the shared number starts at 1, so a thread's first call copies the table.
  thread_local unsigned copied_generation = 0;
  thread_local DriveTable copy;
  DriveState& state = State();
  if (copied_generation != state.drives_generation.load(std::memory_order_acquire)) {
    std::lock_guard lock(state.mutex);
    copy = Drives(state);
    // Relaxed order is enough here: reloads raise the number under this same mutex, so it belongs
    // to the table just copied.
    copied_generation = state.drives_generation.load(std::memory_order_relaxed);
  }
  return copy;
}

// MIVU_CONFIG is taken as given, even if relative, while a relative XDG_CONFIG_HOME is ignored.
std::string ConfigFolder() {
  if (const char* config = getenv("MIVU_CONFIG"); config != nullptr && config[0] != '\0') return config;
  if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    return std::string(xdg) + "/mivu";
  return JoinHost(HomeFolder(), ".config/mivu");
}

void ReloadPlatformConfig() {
  {
    DriveState& state = State();
    std::lock_guard lock(state.mutex);
    state.drives_loaded = false;
    state.drives_generation.fetch_add(1, std::memory_order_release);
  }
  ForgetFolderScans();
}

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string();
}

std::optional<DriveInfo> GetDriveMapping(char letter) {
  // Tested before the range check, which would reject "@"; this mapping does not depend on the
  // drives file.
  if (letter == kProgramDrive) {
    std::string folder = ExecutableFolder();
    if (folder.empty()) return std::nullopt;
    return DriveInfo{std::move(folder), DRIVE_FIXED};
  }
  letter = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return ThreadDrives()[static_cast<std::size_t>(letter - 'A')];
}

}  // namespace win
