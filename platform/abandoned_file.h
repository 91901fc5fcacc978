#pragma once
// Temporary files whose writer died: a writer holds an exclusive lock on its
// temporary file for as long as it lives, so that a later sweep can tell a file
// still being written from one left behind by a killed process.
#include <string>

namespace win {

// Takes the writer's lock on a file it has just created (fd open). False when
// the file was swept away before the lock was taken.
bool HoldAgainstSweep(int fd);

// Removes host_path when it is a regular file whose writer is gone (nobody holds
// its lock). A symbolic link, another kind of file or a file still held stays.
bool RemoveIfAbandoned(const std::string& host_path);

}  // namespace win
