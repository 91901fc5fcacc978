#pragma once
// Small helpers on host paths for the platform's own files.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// The host path of a program path whose folder is looked up as usual and whose
// last component is taken exactly as given, never another name by letter case.
std::optional<std::string> HostPathWithExactName(std::string_view program_path);
// A rename that never replaces an existing target; 0 or -1 with errno.
int RenameNoReplace(const std::string& from, const std::string& to);
// Writes all of bytes, retrying short writes; false at the first failure.
bool WriteAll(int fd, std::string_view bytes);
// Flushes a folder's entries (a new or renamed name in it) to the disk.
void SyncFolder(const std::string& folder);
// Makes the folder and its missing parents, private to the user; true when it is a folder.
bool MakeHostFolders(const std::string& folder);

// For tests: hook(host_path) runs at the moment between a check on a name (free
// for a rename, still the file found for a sweep) and the step relying on it, so
// that a test can make the name appear or change just then. Null: nothing runs.
void SetNameRaceHookForTesting(std::function<void(const std::string& host_path)> hook);
void RunNameRaceHook(const std::string& host_path);
// For tests: observer(host_path) learns of every flush of a file (CFile::Flush)
// or a folder (FlushFolder, SyncFolder) that succeeded. Null: nobody is told.
void SetFlushObserverForTesting(std::function<void(const std::string& host_path)> observer);
// Tells the observer, if any, that the file or folder open as fd was flushed.
void TellFlush(int fd);

}  // namespace win
