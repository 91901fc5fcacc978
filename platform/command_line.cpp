#include "platform/command_line.h"

#include <cstddef>

#include "platform/cp932.h"

namespace win {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Copies one character at p (two bytes for a code page 932 lead byte, so that a
// trail byte 0x5C or 0x22 is never taken for "\" or a quote); returns its length.
std::size_t CopyCharacter(std::string_view line, std::size_t p, std::string& out) {
  std::size_t length = IsLeadByte(static_cast<unsigned char>(line[p])) && p + 1 < line.size() ? 2 : 1;
  out.append(line.substr(p, length));
  return length;
}

}  // namespace

// Splits a command line as the C run-time's start-up code does. The program
// name ends at the first blank outside quotes and knows no backslash escapes;
// in later arguments 2n backslashes before a quote give n backslashes and the
// quote opens or closes quoting, 2n+1 give n backslashes and a literal quote,
// and "" inside quotes gives a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t p = 0;

  std::string name;
  bool quoted = false;
  while (p < line.size() && (quoted || !IsBlank(line[p]))) {
    if (line[p] == '"') {
      quoted = !quoted;
      ++p;
    } else {
      p += CopyCharacter(line, p, name);
    }
  }
  args.push_back(std::move(name));

  for (;;) {
    while (p < line.size() && IsBlank(line[p])) ++p;
    if (p >= line.size()) break;
    std::string arg;
    quoted = false;
    while (p < line.size()) {
      std::size_t backslashes = 0;
      while (p < line.size() && line[p] == '\\') {
        ++backslashes;
        ++p;
      }
      bool literal = true;
      if (p < line.size() && line[p] == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && p + 1 < line.size() && line[p + 1] == '"') {
            ++p;
          } else {
            literal = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      arg.append(backslashes, '\\');
      if (p >= line.size() || (!quoted && IsBlank(line[p]))) break;
      if (literal) {
        p += CopyCharacter(line, p, arg);
      } else {
        ++p;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace win
