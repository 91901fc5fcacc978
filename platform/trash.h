#pragma once
// The desktop's trash (as freedesktop.org lays it out), so that a deleted
// picture can be restored by this program or by the desktop's file manager.
// $XDG_DATA_HOME/Trash serves files on the home folder's file system; a file on
// another file system goes to that file system's own $topdir/.Trash/$UID (when an
// administrator made $topdir/.Trash, sticky and no link) or $topdir/.Trash-$UID.
#include <optional>
#include <string>

namespace win {

struct TrashedFile {
  std::string file;  // host path of the file in the trash's files/ folder
  std::string info;  // host path of its .trashinfo in info/
};

// Moves the file at program_path into the trash of its file system, with a
// .trashinfo holding its original host path (URI-escaped; relative to $topdir
// in a drive's own trash) and the deletion date, under a name no other trashed
// file has. nullopt when no trash can be had there: the file stays where it was.
std::optional<TrashedFile> MoveToTrash(const char* program_path);

enum class TrashRestore { kRestored, kNotInTrash, kPlaceTaken, kFolderGone, kFailed };

// Puts a trashed file back at program_path, never replacing a file there, and
// removes its .trashinfo.
TrashRestore RestoreFromTrash(const TrashedFile& trashed, const char* program_path);

}  // namespace win
