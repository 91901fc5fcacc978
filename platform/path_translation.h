#pragma once
// The translation of program paths ("C:\Photos\a.jpg", code page 932) to host
// paths (UTF-8) through the drive map, and back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace win {

// Program path to host path. Existing components are found case-insensitively;
// "." and ".." never climb above the drive's root. nullopt when the path has no
// mapped drive or a component has no UTF-8 form.
std::optional<std::string> ToHostPath(std::string_view program_path);
// stat() of the host path that ToHostPath gives; false when there is none or stat fails.
bool StatProgramPath(std::string_view program_path, struct stat& st);
// Host path (UTF-8) to program path, through the most specific drive holding it;
// nullopt when no drive holds it or a component has no code page 932 form.
std::optional<std::string> ToProgramPath(std::string_view host_path);

// Where the last component of a program path starts: after its last "\" or "/"
// (never a trail byte) or after the drive's ":" ("C:*.jpg").
std::size_t LastComponentStart(std::string_view program_path);

// The code page 932 form of one host file name, or nullopt when the program must
// not see it: no code page 932 form, or a character Windows forbids in names
// (\ : * ? " < > |). Invisible names are never listed and never matched.
std::optional<std::string> HostNameToProgramName(std::string_view host_name);

}  // namespace win
