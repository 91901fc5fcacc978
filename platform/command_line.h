#pragma once
// The Windows command-line rules, by which the external editor's command line is
// split into its arguments.
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Splits a command line as the C run-time's start-up code does: the program name
// first, then each argument with the quoting and backslash rules applied. A code
// page 932 double-byte character is one character: its trail byte is never "\"
// or a quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace win
