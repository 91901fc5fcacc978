#pragma once
// The C run-time's file search on program paths, with Windows semantics.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cfile.h"

namespace win {

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_HIDDEN = 0x02;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

struct _finddata_t {
  unsigned attrib;
  std::time_t time_create;
  std::time_t time_access;
  std::time_t time_write;
  std::uint32_t size;
  char name[260];
};

// Returns a handle, or -1 when nothing matches (or the folder does not exist).
// Only files and folders are found, as in a Windows folder: a named pipe, a
// socket or a device is not (a dangling link is, as a file).
std::intptr_t _findfirst(const char* pattern, _finddata_t* data);
// Returns 0 with the next match, -1 at the end.
int _findnext(std::intptr_t handle, _finddata_t* data);
int _findclose(std::intptr_t handle);

// Whether a search with the pattern (a last component such as "*.jpg") finds a
// file of this name: one search of "*.*" can then serve several patterns.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

// A search (a pattern as _findfirst takes) in one reading of the folder, each
// match with the status CFile::GetStatus reads of it, so that a listing of
// thousands of files looks up no name again: the status is read relative to the
// folder read. A match whose status cannot be read (a dangling link, a file gone
// since the reading) is left out. In the search's order; false, with found
// empty, when the folder cannot be read.
struct FoundFile {
  std::string name;  // code page 932
  CFileStatus status;  // m_szFullName left empty
};
bool FindWithStatus(const char* pattern, std::vector<FoundFile>* found);

// One reading of a folder for callers that need only the names and which of
// them are folders (no sizes, no times): a name's status is looked up only when
// the folder's entry does not tell its type (a symbolic link, a file system
// without types). A link counts as what it points to. "." and "..", a dangling
// link, what is neither a file nor a folder (a named pipe, a socket, a device)
// and the names the program cannot see are left out. Returns false, with names empty, when
// the folder cannot be read.
struct FolderName {
  std::string name;  // code page 932
  bool is_folder = false;
};
bool ListFolderNames(const char* folder, std::vector<FolderName>* names);

}  // namespace win
