#pragma once
// Renames between host paths for the platform's own use.
#include <string>

namespace win {

// A rename that never replaces an existing target; 0 or -1 with errno.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace win
