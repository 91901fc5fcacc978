#include "platform/path_translation.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/cp932.h"
#include "platform/drives_internal.h"

namespace win {

namespace drives_detail {

bool IsForbiddenInName(unsigned char c) {
  // Windows forbids control characters in names too; a line break in a folder
  // name would otherwise reach the profile and other line-based files.
  if (c < 0x20) return true;
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

std::string JoinHost(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

std::vector<std::string> HostComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = end + 1;
  }
  return parts;
}

std::string JoinComponents(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

}  // namespace drives_detail

using namespace drives_detail;

namespace {

bool StatFolder(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct ProgramPathParts {
  char letter;
  std::vector<std::string> components;  // code page 932, "." and ".." resolved
};

// "X:", "X:\", "X:\a\b", "X:/a/b"; separators are found character by character,
// so a trail byte 0x5C stays inside its name.
std::optional<ProgramPathParts> ParseProgramPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  char letter = static_cast<char>(toupper(static_cast<unsigned char>(path[0])));
  if ((letter < 'A' || letter > 'Z') && letter != kProgramDrive) return std::nullopt;
  ProgramPathParts parts{letter, {}};
  std::string current;
  auto finish = [&parts, &current] {
    if (current == "..") {
      if (!parts.components.empty()) parts.components.pop_back();
    } else if (!current.empty() && current != ".") {
      parts.components.push_back(current);
    }
    current.clear();
  };
  for (std::size_t i = 2; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      current += path[i];
      current += path[++i];
    } else if (c == '\\' || c == '/') {
      finish();
    } else {
      current += path[i];
    }
  }
  finish();
  return parts;
}

}  // namespace

std::size_t LastComponentStart(std::string_view program_path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < program_path.size(); ++i) {
    auto c = static_cast<unsigned char>(program_path[i]);
    if (IsLeadByte(c) && i + 1 < program_path.size()) {
      ++i;
    } else if (c == '\\' || c == '/' || (c == ':' && i == 1)) {
      start = i + 1;
    }
  }
  return start;
}

namespace {

// A program path parsed, with its components' host (UTF-8) forms.
struct TranslatedPath {
  ProgramPathParts parts;
  std::string drive_folder;
  std::vector<std::string> host_names;
};

std::optional<TranslatedPath> Translate(std::string_view program_path) {
  std::optional<ProgramPathParts> parts = ParseProgramPath(program_path);
  if (!parts) return std::nullopt;
  std::optional<DriveInfo> drive = GetDriveMapping(parts->letter);
  if (!drive) return std::nullopt;
  TranslatedPath path{std::move(*parts), std::move(drive->host_folder), {}};
  path.host_names.reserve(path.parts.components.size());
  for (const std::string& component : path.parts.components) {
    std::optional<std::string> host_name = ProgramNameToHostName(component);
    if (!host_name) return std::nullopt;
    path.host_names.push_back(std::move(*host_name));
  }
  return path;
}

// The host folder of the last component, every folder on the way under its exact name.
std::string ExactParent(const TranslatedPath& path) {
  std::string parent = path.drive_folder;
  for (std::size_t i = 0; i + 1 < path.host_names.size(); ++i) parent = JoinHost(parent, path.host_names[i]);
  return parent;
}

std::string ResolveHostPath(const TranslatedPath& path, const std::string& parent) {
  const std::vector<std::string>& host_names = path.host_names;
  const std::vector<std::string>& components = path.parts.components;
  // Usually every folder on the way exists under its exact name: then only the
  // last component needs looking up, against one stat of its folder.
  struct stat st;
  if (StatFolder(parent, st)) {
    std::optional<std::string> found = FindInFolder(parent, st, host_names.back(), components.back());
    return JoinHost(parent, found ? *found : host_names.back());
  }

  // Otherwise walk from the drive's root; from the first component not found on,
  // names are taken as given (a path about to be created).
  std::string host_path = path.drive_folder;
  bool walking = true;
  for (std::size_t i = 0; i < host_names.size(); ++i) {
    std::optional<std::string> found;
    if (walking && StatFolder(host_path, st))
      found = FindInFolder(host_path, st, host_names[i], components[i]);
    if (!found) walking = false;
    host_path = JoinHost(host_path, found ? *found : host_names[i]);
  }
  return host_path;
}

}  // namespace

std::optional<std::string> ToHostPath(std::string_view program_path) {
  std::optional<TranslatedPath> path = Translate(program_path);
  if (!path) return std::nullopt;
  if (path->host_names.empty()) return path->drive_folder;
  return ResolveHostPath(*path, ExactParent(*path));
}

bool StatProgramPath(std::string_view program_path, struct stat& st) {
  std::optional<TranslatedPath> path = Translate(program_path);
  if (!path) return false;
  if (path->host_names.empty()) return stat(path->drive_folder.c_str(), &st) == 0;
  const std::string parent = ExactParent(*path);
  // A name that exists exactly is what the lookup gives, so its stat answers
  // without validating the folder's scan; the scan, even an old one, only
  // suggests when that is worth a try.
  if (MayExistExactly(parent, path->host_names.back()) &&
      stat(JoinHost(parent, path->host_names.back()).c_str(), &st) == 0)
    return true;
  return stat(ResolveHostPath(*path, parent).c_str(), &st) == 0;
}

std::optional<std::string> ToProgramPath(std::string_view host_path) {
  if (host_path.empty() || host_path[0] != '/') return std::nullopt;
  std::vector<std::string> parts = HostComponents(host_path);

  int best_letter = -1;
  std::size_t best_depth = 0;
  const DriveTable& drives = ThreadDrives();
  for (std::size_t letter = 0; letter < drives.size(); ++letter) {
    if (!drives[letter]) continue;
    std::vector<std::string> root = HostComponents(drives[letter]->host_folder);
    if (root.size() > parts.size()) continue;
    if (best_letter >= 0 && root.size() <= best_depth) continue;
    if (!std::equal(root.begin(), root.end(), parts.begin())) continue;
    best_letter = static_cast<int>(letter);
    best_depth = root.size();
  }
  if (best_letter < 0) return std::nullopt;

  std::string program_path;
  program_path += static_cast<char>('A' + best_letter);
  program_path += ":";
  for (std::size_t i = best_depth; i < parts.size(); ++i) {
    std::optional<std::string> name = HostNameToProgramName(parts[i]);
    if (!name) return std::nullopt;
    program_path += "\\" + *name;
  }
  if (best_depth == parts.size()) program_path += "\\";
  return program_path;
}

}  // namespace win
