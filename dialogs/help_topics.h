#pragma once
// The help file's topics. Each is a title followed by "$$" and a line end, then
// its text followed by "##" and a line end; the k-th title names the k-th text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The topic table's size: further titles and texts are left out.
constexpr std::size_t kMaxHelpTopics = 32;

struct HelpTopics {
  std::vector<std::string> titles;  // for the topic list, in file order
  std::vector<std::string> texts;   // at most kMaxHelpTopics; a title without one shows nothing
};

// Splits a help file (code page 932 bytes). A piece starts two bytes after the
// marker that ends the one before it; a marker's two "$" or "#" are found byte by
// byte, which no trail byte of a double-byte character can fake. Pieces that
// would start past the next marker or the file's end are empty.
HelpTopics SplitHelpFile(std::string_view file);
