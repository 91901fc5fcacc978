#pragma once
// The desktop's trash (as freedesktop.org lays it out), so that a deleted
// picture can be restored by this program or by the desktop's file manager.
// $XDG_DATA_HOME/Trash serves files on the home folder's file system; a file on
// another file system goes to that file system's own $topdir/.Trash/$UID (when an
// administrator made $topdir/.Trash, sticky and no link) or $topdir/.Trash-$UID.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {

struct TrashedFile {
  std::string file;  // host path of the file in the trash's files/ folder
  std::string info;  // host path of its .trashinfo in info/
};

// Moves the file named exactly program_path (letter case and all) into the trash
// of its file system, with a .trashinfo holding its original host path
// (URI-escaped; relative to $topdir in a drive's own trash) and the deletion
// date, under a name no other trashed file has. Where that file system has no
// usable trash, the home trash takes a copy, flushed before the original goes
// (as the freedesktop.org rules allow). nullopt when neither can be had: the
// file stays where it was.
std::optional<TrashedFile> MoveToTrash(const char* program_path);

enum class TrashRestore { kRestored, kNotInTrash, kNotTheFile, kPlaceTaken, kFolderGone, kFailed };

// What the deleted file was: a file found at the trash name is only taken back
// when it still has this size and modification time, and its .trashinfo names
// the place it is to go back to.
struct TrashedStatus {
  std::int64_t size = 0;
  std::int64_t modification_time = 0;
};

// The original host path that the text of a .trashinfo read at info_path names:
// its Path unescaped and, in a drive's own trash, joined to that trash's top
// folder. nullopt when the text is no trash info.
std::optional<std::string> TrashInfoOriginalPath(std::string_view text, const std::string& info_path);

// Puts a trashed file back at program_path, never replacing a file of exactly
// that name (one whose name differs only in letter case is the caller's to
// judge), and removes its .trashinfo.
TrashRestore RestoreFromTrash(const TrashedFile& trashed, const TrashedStatus& deleted, const char* program_path);

}  // namespace win
