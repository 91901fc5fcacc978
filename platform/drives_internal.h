#pragma once
// What the drive map, the path translation and the lookup cache share inside the
// platform layer.
#include <time.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

struct stat;

namespace win::drives_detail {

using DriveTable = std::array<std::optional<DriveInfo>, 26>;
// The drive table as the calling thread last copied it, copied again after a reload.
const DriveTable& ThreadDrives();
std::string HomeFolder();

bool IsForbiddenInName(unsigned char c);
// The form in which names are compared case-insensitively: single-byte A-Z
// folded, double-byte characters as they are, and the escape of a character that
// code page 932 holds only by a best fit as that code (U+301C WAVE DASH as 81 60,
// which is U+FF5E), so that a name kept in that form before such characters
// were escaped still finds its file (host_name_form.cpp).
std::string FoldName(std::string_view cp932);
std::string JoinHost(const std::string& folder, std::string_view name);
// "/a//b/./c/" to "/a/b/c"; ".." at the root stays at the root.
std::vector<std::string> HostComponents(std::string_view path);
std::string JoinComponents(const std::vector<std::string>& parts);

inline long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The host name in folder that a program name stands for: the exact name when it
// exists, else the first name equal to it but for letter case, else nullopt.
std::optional<std::string> FindInFolder(const std::string& folder, const struct stat& stat_given,
                                        const std::string& host_name, const std::string& program_name);
// Whether name may exist exactly in folder: its last scan, current or not,
// listed it, or the folder has no scan (a lookup there tries the exact name
// before scanning).
bool MayExistExactly(const std::string& folder, const std::string& name);
// Drops every cached folder scan.
void ForgetFolderScans();
// How many times a folder's names have been read for the cache so far, for tests.
unsigned long long FolderReadingsForTesting();

}  // namespace win::drives_detail
