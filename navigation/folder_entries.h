#pragma once
// The lines of the folder chooser's list and the path arithmetic of walking the
// folders. A line is "CCC M name": a three-character JPEG count, the "+" marker
// of a folder that has sub-folders, and the name from character 6; the root
// entry has a blank at character 6. Paths are code page 932 and scanned
// character by character, so a trail byte equal to "\" never splits them.
#include <string>
#include <vector>

// Where the marker and the name stand in a line.
constexpr std::size_t kMarkerColumn = 4;
constexpr std::size_t kNameColumn = 6;

struct FolderCount {
  int jpegs = 0;                // names ending in "jpg", ".jpeg" or ".jpe", any case, files and folders alike
  bool has_subfolders = false;  // a sub-folder whose name does not begin with "."
};

// One reading of folder F (no trailing "\"; a bare drive "C:" is its root).
FolderCount CountFolder(const std::string& folder);
// "%3d" up to 999, " 1k" … "99k" above (thousands, at most 99k), blank for none.
std::string CountField(int jpegs);
std::string SubFolderEntry(const FolderCount& count, const std::string& name);
std::string RootEntry(const FolderCount& root_count);

// The marker ('+' or ' ') and the name of a line (empty for a line too short).
char EntryMarker(const std::string& line);
std::string EntryName(const std::string& line);

// The sub-folder lines of drive + relative (relative empty or "\a\b"), counted
// and sorted: folders with sub-folders first, each group in case-insensitive
// name order. Names beginning with "." are left out.
std::vector<std::string> ListSubFolderEntries(const std::string& drive, const std::string& relative);

// A full path split into the chooser's drive ("C:"), relative path ("\a\b") and
// selected name ("c"): C:\a\b\c, C:\a gives C:, "" and "a"; C:\ gives C:, "", "".
struct ChooserPlace {
  std::string drive;
  std::string relative;
  std::string selected;
};
ChooserPlace SplitChooserPath(const std::string& path);

// Going up from a relative path: the parent's relative path and the folder left.
struct UpStep {
  std::string parent;
  std::string left;
};
UpStep SplitRelativeUp(const std::string& relative);

// The parent-folder display: "( Root )", the path itself, or "～ " and its last
// 27 characters when it has 29 or more.
std::string ParentDisplayText(const std::string& relative);

// Whether a typed new name could only rename in place: no path separator and
// neither "." nor ".." (which would move the folder or name another one).
bool IsPlainFolderName(const std::string& name);
