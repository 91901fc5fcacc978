#include <string>

#include "platform/shell_paths.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"
#include "platform/filesystem.h"

namespace {

// Positions of the last whole-character occurrences of two bytes; a trail byte
// of a double-byte character never counts, even when it equals "\".
struct LastMarks {
  std::string::size_type first = std::string::npos;
  std::string::size_type second = std::string::npos;
};

LastMarks FindLastMarks(const std::string& text, char first, char second) {
  LastMarks marks;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (win::IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (text[i] == first) marks.first = i;
    if (text[i] == second) marks.second = i;
  }
  return marks;
}

// True when the last character of the text is a whole "\" (not a trail byte).
bool EndsWithBackslash(const std::string& text) {
  return !text.empty() && FindLastMarks(text, '\\', '\0').first == text.size() - 1;
}

}  // namespace

void SplitPath(const std::string& path, std::string* folder, std::string* base) {
  LastMarks marks = FindLastMarks(path, '\\', '.');
  std::string::size_type base_begin = marks.first == std::string::npos ? 0 : marks.first + 1;
  if (folder) *folder = marks.first == std::string::npos ? std::string() : path.substr(0, marks.first);
  if (base) {
    // A name without an extension (no "." after the last "\") keeps its whole name.
    std::string::size_type base_end =
        marks.second == std::string::npos || marks.second < base_begin ? path.size() : marks.second;
    *base = path.substr(base_begin, base_end - base_begin);
  }
}

void SplitDrivePath(const std::string& path, std::string* drive, std::string* middle, std::string* last) {
  LastMarks marks = FindLastMarks(path, ':', '\\');
  std::string::size_type after_drive = marks.first == std::string::npos ? 0 : marks.first + 1;
  if (drive) *drive = path.substr(0, after_drive);
  if (marks.second == std::string::npos || marks.second == 0 || marks.second < after_drive) {
    if (middle) middle->clear();
    if (last) last->clear();
    return;
  }
  if (middle) *middle = path.substr(after_drive, marks.second - after_drive);
  if (last) *last = path.substr(marks.second + 1);
}

int FolderExists(const std::string& path, int bare_drive_answer) {
  std::string folder = path;
  if (EndsWithBackslash(folder)) folder.pop_back();
  if (folder.size() == 2) return bare_drive_answer;
  win::_finddata_t found;
  std::intptr_t handle = win::_findfirst(folder.c_str(), &found);
  if (handle == -1) return 0;
  win::_findclose(handle);
  return (found.attrib & win::_A_SUBDIR) ? 1 : 0;
}

int MakeFolders(const std::string& path) {
  if (path.size() < 3) return 0;
  for (std::string::size_type i = 3; i < path.size(); ++i) {
    bool lead = win::IsLeadByte(static_cast<unsigned char>(path[i]));
    if (lead) ++i;  // a double-byte character; its trail byte is never a separator
    bool at_end = i + 1 >= path.size();
    bool separator = !lead && path[i] == '\\';
    if (!separator && !at_end) continue;
    std::string prefix = at_end ? path : path.substr(0, i);
    if (FolderExists(prefix, 0) == 0 && win::_mkdir(prefix.c_str()) != 0) return 0;
  }
  return 1;
}
