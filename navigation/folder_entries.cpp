/*
 * Builds and takes apart the fixed-column lines of the folder chooser and splits its paths. A
 * folder's names are read once for its count and marker, the line is put together from these, and
 * EntryMarker and EntryName later read them back by column, so the builders and readers must agree
 * on the widths. The path functions look for separators through LastSingleByte, which steps over
 * whole double-byte characters.
 */
#include "navigation/folder_entries.h"

#include <algorithm>
#include <cstdio>

#include "folder/picture_name.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"

namespace {

// Keeps the thousands to two digits: 250000 names give 250, cut to 99, and show as "99k".
constexpr int kMaxShownThousands = 99;

// A name counts as the folder's listing counts it: ending in "jpg" (no dot
// needed), or a picture's with another extension.
bool CountsAsJpeg(const std::string& name) {
  if (name.size() >= 3 && win::_stricmp(name.c_str() + name.size() - 3, "jpg") == 0) return true;
  return IsPictureFileName(name);
}

// Byte offsets where each character of s starts.
std::vector<std::size_t> CharacterStarts(const std::string& s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); ++i) {
    starts.push_back(i);
    // A lead byte that ends the string has no trail byte and stands as a character of its own.
    if (win::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  }
  return starts;
}

// The byte offset of the last c of s at or after from (a single-byte character
// only, never a trail byte), or npos.
std::size_t LastSingleByte(const std::string& s, char c, std::size_t from = 0) {
  std::size_t found = std::string::npos;
  for (std::size_t i : CharacterStarts(s))
    if (i >= from && s[i] == c) found = i;
  return found;
}

}  // namespace

FolderCount CountFolder(const std::string& folder) {
  FolderCount count;
  std::vector<win::FolderName> names;
  win::ListFolderNames(folder.c_str(), &names);
  for (const win::FolderName& item : names) {
    // Drops "." and "..", and also other names with a leading dot, from both the count and the
    // marker.
    if (item.name.empty() || item.name[0] == '.') continue;
    if (item.is_folder) count.has_subfolders = true;
    if (CountsAsJpeg(item.name)) ++count.jpegs;
  }
  return count;
}

std::string CountField(int jpegs) {
  char field[8];
  // Blanks of full width, so that the marker and the name keep their columns.
  if (jpegs <= 0) return "   ";
  if (jpegs < 1000)
    std::snprintf(field, sizeof field, "%3d", jpegs);
  else
    std::snprintf(field, sizeof field, "%2dk", std::min(jpegs / 1000, kMaxShownThousands));
  return field;
}

std::string SubFolderEntry(const FolderCount& count, const std::string& name) {
  // 12 JPEGs, sub-folders and the name "cats" give " 12 + cats": marker at column 4, name at
  // column 6.
  return CountField(count.jpegs) + " " + (count.has_subfolders ? '+' : ' ') + " " + name;
}

std::string RootEntry(const FolderCount& root_count) {
  // Column 4 is blank here, so EntryMarker never reports the root line as a folder to enter.
  return CountField(root_count.jpegs) + "   " + "    --- ﾙｰﾄﾃﾞｨﾚｸﾄﾘ ---";
}

char EntryMarker(const std::string& line) { return line.size() > kMarkerColumn ? line[kMarkerColumn] : ' '; }

std::string EntryName(const std::string& line) {
  return line.size() > kNameColumn ? line.substr(kNameColumn) : std::string();
}

std::vector<std::string> ListSubFolderEntries(const std::string& drive, const std::string& relative) {
  const std::string folder = drive + relative;
  std::vector<win::FolderName> names;
  win::ListFolderNames(folder.c_str(), &names);
  struct Line {
    std::string text;
    bool marked;
  };
  std::vector<Line> lines;
  for (const win::FolderName& item : names) {
    if (!item.is_folder || item.name.empty() || item.name[0] == '.') continue;
    // Reads each sub-folder in turn, so a listing costs one more folder reading per line.
    const FolderCount count = CountFolder(folder + "\\" + item.name);
    lines.push_back({SubFolderEntry(count, item.name), count.has_subfolders});
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (a.marked != b.marked) return a.marked;
    // Compared from the name column on, so that the count in front does not affect the order.
    const int by_name = win::_stricmp(a.text.c_str() + kNameColumn, b.text.c_str() + kNameColumn);
    // Names that differ only in case (possible on this disk) keep one fixed order.
    if (by_name != 0) return by_name < 0;
    return a.text.compare(kNameColumn, std::string::npos, b.text, kNameColumn, std::string::npos) < 0;
  });
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (Line& line : lines) texts.push_back(std::move(line.text));
  return texts;
}

ChooserPlace SplitChooserPath(const std::string& path) {
  ChooserPlace place;
  const std::size_t colon = LastSingleByte(path, ':');
  if (colon == std::string::npos) {
    place.drive = path.substr(0, 2);
    return place;
  }
  place.drive = path.substr(0, colon + 1);
  // In "C:\a\b\c" the colon is at 1 and the last "\" at 6, so relative is the 4 bytes "\a\b" and
  // selected is "c". A bare "C:" has no "\" and leaves both empty.
  const std::size_t slash = LastSingleByte(path, '\\', colon + 1);
  if (slash == std::string::npos || slash == 0) return place;
  place.selected = path.substr(slash + 1);
  place.relative = path.substr(colon + 1, slash - colon - 1);
  return place;
}

UpStep SplitRelativeUp(const std::string& relative) {
  // Starting at 1 skips the leading "\": "\a\b" gives "\a" and "b", while "\a" finds none and
  // gives an empty parent and "a".
  const std::size_t slash = LastSingleByte(relative, '\\', 1);
  if (slash == std::string::npos) return {std::string(), relative.empty() ? std::string() : relative.substr(1)};
  return {relative.substr(0, slash), relative.substr(slash + 1)};
}

std::string ParentDisplayText(const std::string& relative) {
  constexpr std::size_t kLongestShown = 28;
  constexpr std::size_t kTailShown = 27;
  if (relative.empty()) return "( Root )";
  const std::vector<std::size_t> starts = CharacterStarts(relative);
  if (starts.size() <= kLongestShown) return relative;
  // Cut where a character starts, never inside a double-byte one: of 29 characters the first 2 are
  // dropped.
  return "～ " + relative.substr(starts[starts.size() - kTailShown]);
}

bool IsPlainFolderName(const std::string& name) {
  if (name == "." || name == "..") return false;
  return LastSingleByte(name, '\\') == std::string::npos && LastSingleByte(name, '/') == std::string::npos;
}
