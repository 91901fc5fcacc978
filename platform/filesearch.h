#pragma once
// The C run-time's file search on program paths, with Windows semantics.
#include <cstdint>
#include <ctime>
#include <string_view>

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
std::intptr_t _findfirst(const char* pattern, _finddata_t* data);
// Returns 0 with the next match, -1 at the end.
int _findnext(std::intptr_t handle, _finddata_t* data);
int _findclose(std::intptr_t handle);

// Whether a search with the pattern (a last component such as "*.jpg") finds a
// file of this name: one search of "*.*" can then serve several patterns.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

}  // namespace win
