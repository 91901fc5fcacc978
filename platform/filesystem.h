#pragma once
// Kernel and run-time file functions on program paths, with Windows semantics.
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/wintypes.h"

namespace win {

// mode 0: exists; 2: writable (not read-only); 4: readable; 6: both. 0 or -1.
int _access(const char* path, int mode);
int _mkdir(const char* path);             // 0 or -1
int _unlink(const char* path);            // files only, not read-only ones; 0 or -1
// _unlink of the file named exactly so, letter case and all: a name that differs
// only in case ("A.JPG" for "a.jpg") is another picture and stays.
int UnlinkExactName(const char* path);
// _access mode 0 for the name exactly so: 0 when it exists, else -1.
int AccessExactName(const char* path);
// rename, refused only by a file of exactly new_name: one whose name differs only
// in letter case is another file and stays beside it.
int RenameExactName(const char* old_name, const char* new_name);
// Fails (non-zero) when new_name exists, unless both name the same file (a change of letter case).
int rename(const char* old_name, const char* new_name);

// Our extensions for files written under a temporary name first.
// Flushes the folder's names to the disk (after a file was given its final name);
// FALSE when the folder cannot be opened or the disk reports an error.
BOOL FlushFolder(const char* folder);
// Removes a file that a writer left behind when it died: one created with
// CFile::modeCreateExclusive that no open CFile holds any more. A file still being
// written, a symbolic link or anything but a regular file stays. 0 when removed.
int RemoveAbandonedFile(const char* path);
// Puts replacement in the place of replaced in one step, as ReplaceFile does
// without a backup: replaced keeps its name (its letter case too) and gets
// replacement's content and status; replacement's name is gone. Both are regular
// files in one folder (never a link replaced or followed). FALSE otherwise, or
// when the host refuses; nothing changed then.
BOOL ReplaceFileA(const char* replaced, const char* replacement);

// Where a change may reach: whether path is a folder in a place of its own (not
// a symbolic link itself; the folders above it may be), so that what lies in it
// lies in its parent's real place.
BOOL IsFolderInPlace(const char* path);
// Whether the real place of path (of the deepest folder above it that exists,
// for a name not made yet) lies inside its drive's host folder: no link in a
// folder component, nor path itself as a link, leads off the drive.
BOOL StaysOnDrive(const char* path);
// StaysOnDrive for a path on a removable drive, a disk someone else may have
// prepared with links; TRUE for any other drive, whose links are the user's own.
BOOL StaysOnRemovableDrive(const char* path);

UINT GetDriveTypeA(const char* root);  // root "X:\" or "X:"
// Bytes per sector are 512. Above 2 GB the answer is clamped as Windows 95 does
// (64 sectors per cluster, at most 65,535 clusters), so that a caller multiplying
// the three 32-bit numbers never overflows; use GetDiskFreeSpaceBytes for the truth.
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectors_per_cluster, DWORD* bytes_per_sector,
                       DWORD* free_clusters, DWORD* total_clusters);
// The same in bytes, for disks larger than 4 GB.
BOOL GetDiskFreeSpaceBytes(const char* root, std::uint64_t* free_bytes, std::uint64_t* total_bytes);

// Makes both free-space functions answer {free bytes, total bytes} for the drive,
// as a small or full disk would; nullopt restores the real answer.
void SetDiskFreeSpaceOverrideForTesting(char letter, std::optional<std::pair<std::uint64_t, std::uint64_t>> bytes);

}  // namespace win
