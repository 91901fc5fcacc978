/*
 * Creates new files under a prefix and spread-out hexadecimal digits, and sweeps leftovers by
 * listing that prefix, so both functions need the same folder and prefix to meet.
 */
#include "platform/temporary_files.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/filesearch.h"
#include "platform/filesystem.h"
#include "platform/process.h"

namespace win {

bool CreateTemporaryFile(const std::string& folder, const char* prefix, CFile& file, std::string& path) {
  // Threads make temporaries side by side (the thumbnail tool's jobs).
  static std::atomic<unsigned> counter{timeGetTime()};
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char digits[16];
    // The multiplier is odd, so distinct counter values give distinct digits until the 32-bit
    // counter wraps; a retry therefore tries another name.
    std::snprintf(digits, sizeof digits, "%08X", (counter.fetch_add(1) + 1) * 2654435761u);
    path = folder + "\\" + prefix + digits;
    if (file.Open(path.c_str(), CFile::modeCreate | CFile::modeCreateExclusive | CFile::modeWrite | CFile::typeBinary))
      return true;
    if (_access(path.c_str(), 0) != 0) return false;  // not a name taken: the folder refuses
  }
  return false;
}

void RemoveAbandonedTemporaryFiles(const std::string& folder, const char* prefix) {
  const std::string pattern = folder + "\\" + prefix + "*";
  _finddata_t found;
  const std::intptr_t search = _findfirst(pattern.c_str(), &found);
  if (search == -1) return;
  // Names are gathered first and removed only after the search is closed, so deletions cannot
  // disturb the listing; subfolders matching the prefix are left out.
  std::vector<std::string> names;
  do {
    if (!(found.attrib & _A_SUBDIR)) names.emplace_back(found.name);
  } while (_findnext(search, &found) == 0);
  _findclose(search);
  for (const std::string& name : names) RemoveAbandonedFile((folder + "\\" + name).c_str());
}

}  // namespace win
