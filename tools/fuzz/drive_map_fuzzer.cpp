// The input as a drives file, then (after its first zero byte) program paths, one
// a line: each path that translates must stay inside its drive's host folder,
// and the host path's program form must too, whatever "..", separators and
// double-byte characters the path holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

// Whether host_path is folder itself or lies below it, component by component.
bool Inside(const std::string& host_path, const std::string& folder) {
  if (folder == "/") return !host_path.empty() && host_path[0] == '/';
  return host_path == folder || (host_path.starts_with(folder) && host_path[folder.size()] == '/');
}

bool HasDotComponent(std::string_view host_path) {
  for (std::size_t i = 0; i < host_path.size();) {
    std::size_t end = host_path.find('/', i);
    if (end == std::string_view::npos) end = host_path.size();
    const std::string_view part = host_path.substr(i, end - i);
    if (part == "." || part == "..") return true;
    i = end + 1;
  }
  return false;
}

// The translation of one program path, checked against the drive it names.
void CheckPath(std::string_view path) {
  using mivu_fuzz::Check;
  Check(win::LastComponentStart(path) <= path.size(), "last component beyond the path");
  const std::optional<std::string> host = win::ToHostPath(path);
  if (!host) return;
  Check(path.size() >= 2, "a path without a drive translated");
  const std::optional<win::DriveInfo> drive = win::GetDriveMapping(path[0]);
  Check(drive.has_value(), "a path on an unmapped drive translated");
  Check(Inside(*host, drive->host_folder), "a translated path left its drive");
  Check(!HasDotComponent(*host), "a translated path kept . or ..");
  const std::optional<std::string> back = win::ToProgramPath(*host);
  if (!back) return;
  const std::optional<win::DriveInfo> back_drive = win::GetDriveMapping((*back)[0]);
  Check(back_drive.has_value() && Inside(*host, back_drive->host_folder), "the program form names another drive");
  const std::optional<std::string> again = win::ToHostPath(*back);
  Check(again.has_value() && Inside(*again, back_drive->host_folder), "the program form's translation left its drive");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mivu_fuzz::SetUpDriveC();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view drives = input.substr(0, split);
  std::string_view paths = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  mivu_fuzz::WriteHostFile(mivu_fuzz::ConfigFolder() + "/drives", reinterpret_cast<const std::uint8_t*>(drives.data()),
                           drives.size());
  win::ReloadPlatformConfig();
  while (!paths.empty()) {
    const std::size_t newline = paths.find('\n');
    const std::string_view path = paths.substr(0, newline);
    // Paths reach the platform as C strings: a zero byte ends one.
    if (path.find('\0') == std::string_view::npos) CheckPath(path);
    paths = newline == std::string_view::npos ? std::string_view{} : paths.substr(newline + 1);
  }
  return 0;
}
