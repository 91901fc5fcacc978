#pragma once
// Virtual drive letters mapped to host folders, and the translation of program
// paths ("C:\Photos\a.jpg", code page 932) to host paths (UTF-8) and back.
#include <optional>
#include <string>
#include <string_view>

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
  std::string host_folder;  // UTF-8, no trailing "/"
  unsigned type = DRIVE_NO_ROOT_DIR;
};
// The mapping of a letter ('A'-'Z', either case); nullopt for an unmapped letter.
std::optional<DriveInfo> GetDriveMapping(char letter);

// Program path to host path. Existing components are found case-insensitively;
// "." and ".." never climb above the drive's root. nullopt when the path has no
// mapped drive or a component has no UTF-8 form.
std::optional<std::string> ToHostPath(std::string_view program_path);
// Host path (UTF-8) to program path, through the most specific drive holding it;
// nullopt when no drive holds it or a component has no code page 932 form.
std::optional<std::string> ToProgramPath(std::string_view host_path);

}  // namespace win
