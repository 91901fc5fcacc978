#pragma once
// Virtual drive letters mapped to host folders, and the translation of program
// paths ("C:\Photos\a.jpg", code page 932) to host paths (UTF-8) and back.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace win {

constexpr unsigned DRIVE_UNKNOWN = 0;
constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_REMOTE = 4;
constexpr unsigned DRIVE_CDROM = 5;

// The platform's configuration folder: $MIVU_CONFIG, else $XDG_CONFIG_HOME/mivu, else ~/.config/mivu.
std::string ConfigFolder();

// Forget the cached drive map and folder scans, so that a changed MIVU_CONFIG or drives file applies.
void ReloadPlatformConfig();

struct DriveInfo {
  std::string host_folder;  // UTF-8, absolute, no trailing "/" (the host's root is "/")
  unsigned type = DRIVE_NO_ROOT_DIR;
};
// The mapping of a letter ('A'-'Z', either case); nullopt for an unmapped letter.
std::optional<DriveInfo> GetDriveMapping(char letter);

// Program path to host path. Existing components are found case-insensitively;
// "." and ".." never climb above the drive's root. nullopt when the path has no
// mapped drive or a component has no UTF-8 form.
std::optional<std::string> ToHostPath(std::string_view program_path);
// stat() of the host path that ToHostPath gives; false when there is none or stat fails.
bool StatProgramPath(std::string_view program_path, struct stat& st);
// Host path (UTF-8) to program path, through the most specific drive holding it;
// nullopt when no drive holds it or a component has no code page 932 form.
std::optional<std::string> ToProgramPath(std::string_view host_path);

// Where the last component of a program path starts: after its last "\" or "/"
// (never a trail byte) or after the drive's ":" ("C:*.jpg").
std::size_t LastComponentStart(std::string_view program_path);

// The code page 932 form of one host file name, or nullopt when the program must
// not see it: no code page 932 form, or a character Windows forbids in names
// (\ : * ? " < > |). Invisible names are never listed and never matched.
std::optional<std::string> HostNameToProgramName(std::string_view host_name);

// An own change of one name in a host folder, made just before the change (it
// reads the folder's time) and told its outcome just after. The folder's cached
// scan then learns the name instead of being dropped, so that a folder the
// program keeps adding to (a thumbnail store of thousands of files) is not read
// again for every new file. A scan the folder changed under since its last check
// is dropped as before. Everything in the platform layer that creates, renames or
// removes a name through program paths does this, right after looking up the
// path (whose reading of the folder's time it then reuses). Own changes to one
// folder go one at a time, and a lookup that finds one under way waits for it
// instead of reading the folder again; a thread makes at most one at a time,
// or two to different folders in the order of their host paths.
struct FolderChangeLock;

class FolderNameChange {
 public:
  explicit FolderNameChange(std::string_view host_path);
  ~FolderNameChange();
  FolderNameChange(const FolderNameChange&) = delete;
  FolderNameChange& operator=(const FolderNameChange&) = delete;

  // host_path exists now (a new file or folder; an existing one changes nothing).
  void Created();
  // Created, and host_path is a folder just made: what it holds is known now.
  void CreatedFolder();
  // host_path exists no longer.
  void Removed();
  // host_path was renamed to new_host_path, in the same folder.
  void RenamedTo(std::string_view new_host_path);

 private:
  void Apply(std::string_view removed_name, std::string_view added_name);

  std::string folder_;
  std::string name_;
  std::shared_ptr<FolderChangeLock> lock_;  // held: own changes to a folder go one at a time
  bool have_time_ = false;
  unsigned long long device_ = 0, inode_ = 0;
  long long mtime_ns_ = 0;
};

}  // namespace win
