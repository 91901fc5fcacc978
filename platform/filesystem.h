#pragma once
// Kernel and run-time file functions on program paths, with Windows semantics.
#include <cstdint>

#include "platform/wintypes.h"

namespace win {

int _access(const char* path, int mode);  // 0 when it exists (mode 0), else -1
int _mkdir(const char* path);             // 0 or -1
int _unlink(const char* path);            // 0 or -1
// Fails (non-zero) when new_name exists, unless both name the same file (a change of letter case).
int rename(const char* old_name, const char* new_name);

UINT GetDriveTypeA(const char* root);  // root "X:\"
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectors_per_cluster, DWORD* bytes_per_sector,
                       DWORD* free_clusters, DWORD* total_clusters);
// The same in bytes, for disks larger than 4 GB.
BOOL GetDiskFreeSpaceBytes(const char* root, std::uint64_t* free_bytes, std::uint64_t* total_bytes);

}  // namespace win
