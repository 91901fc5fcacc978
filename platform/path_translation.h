#pragma once
// The translation of program paths ("C:\Photos\a.jpg", code page 932) to host
// paths through the drive map, and back; names go through host_name_form.h.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_name_form.h"

struct stat;

namespace win {

// Program path to host path. Existing components are found case-insensitively;
// "." and ".." never climb above the drive's root. nullopt when the path has no
// mapped drive or a component stands for no host name.
std::optional<std::string> ToHostPath(std::string_view program_path);
// stat() of the host path that ToHostPath gives; false when there is none or stat fails.
bool StatProgramPath(std::string_view program_path, struct stat& st);
// Host path (UTF-8) to program path, through the most specific drive holding it;
// nullopt when no drive holds it.
std::optional<std::string> ToProgramPath(std::string_view host_path);

// Where the last component of a program path starts: after its last "\" or "/"
// (never a trail byte) or after the drive's ":" ("C:*.jpg").
std::size_t LastComponentStart(std::string_view program_path);

}  // namespace win
