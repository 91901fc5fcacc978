#pragma once
// Virtual drive letters mapped to host folders, read from the configuration's
// drives file.
#include <optional>
#include <string>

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
// Also kProgramDrive, the folder of the running executable.
std::optional<DriveInfo> GetDriveMapping(char letter);

// The drive of the program's own files ("@:\mivu.exe", "@:\mivu.man") when no
// mapped drive holds the executable: no drive list holds it, as it is no letter.
constexpr char kProgramDrive = '@';
// The host folder of the running executable; empty when it cannot be read.
std::string ExecutableFolder();

}  // namespace win
