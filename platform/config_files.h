#pragma once
// The program's own files in its configuration folder (beside the profile), named
// relative to it ("undo.journal", "undo/a.bmp"). Sub-folders are made on demand,
// private to the user. Every write reaches the disk before it reports success.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

namespace win {

// The whole file, at most limit bytes (a longer file fails); FALSE when it cannot be read.
// A missing file reads as empty with missing set.
BOOL ReadConfigFile(std::string_view name, std::string& bytes, std::size_t limit, bool* missing = nullptr);
// Cuts the file to keep_length bytes (dropping what a torn write left behind),
// appends bytes and flushes. A failed append cuts the file back to keep_length.
BOOL AppendConfigFile(std::string_view name, std::string_view bytes, std::uint64_t keep_length);
// Writes a new file, or replaces one, atomically: a reader sees the old or the new bytes.
BOOL ReplaceConfigFile(std::string_view name, std::string_view bytes);
BOOL RemoveConfigFile(std::string_view name);
// Removes what replacements killed before their rename left behind, in the
// configuration folder and its sub-folders; one a live writer holds stays.
void RemoveAbandonedConfigTemporaries();

// An exclusive lock on a lock file of that name, between processes and threads,
// held for the object's life; locked() is false when the file cannot be made.
class CConfigFileLock {
 public:
  explicit CConfigFileLock(std::string_view name);
  ~CConfigFileLock();
  CConfigFileLock(const CConfigFileLock&) = delete;
  CConfigFileLock& operator=(const CConfigFileLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// For tests: called after an append has written its bytes and before it flushes
// them; and a limit on the bytes each append may write (as a full disk would
// stop it), 0 for none.
void SetConfigAppendHooksForTesting(void (*after_write)(), std::size_t write_limit);

}  // namespace win
