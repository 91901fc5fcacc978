#pragma once
// The command line of mivu-thumbs.
#include <string>
#include <vector>

constexpr int kMaxJobs = 256;

struct ToolOptions {
  bool help = false;
  bool list_only = false;
  int jobs = 1;
  std::vector<std::string> folders;  // as given (UTF-8)
  std::string error;                 // not empty when the command line is wrong
};

ToolOptions ParseToolOptions(int argc, const char* const* argv);

// A folder argument as a program path (code page 932, no trailing "\" except
// after a bare drive): "X:\…" is taken as a program path, anything else as a host
// path, made absolute and translated through the drive map. Empty with *error
// set when it names no folder of a mapped drive.
std::string FolderArgumentToProgramPath(const std::string& argument, std::string* error);

extern const char kToolUsage[];
