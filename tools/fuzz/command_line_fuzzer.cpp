// The input as the editor's arguments, one a line: quoted by the Windows rules
// and split again, every argument must come back byte for byte; and any input,
// split as a command line, gives the program name and never more bytes than it has.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/cp932.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

// A lead byte with nothing after it would take the closing quote as its trail.
bool EndsInLoneLeadByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (win::IsLeadByte(static_cast<unsigned char>(text[i])) && ++i == text.size()) return true;
  }
  return false;
}

// Quotes one argument so that the splitter gives it back: 2n+1 backslashes before
// a quote, 2n before the closing quote, other backslashes as they are.
void AppendQuoted(std::string_view arg, std::string& line) {
  line += '"';
  std::size_t backslashes = 0;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char c = arg[i];
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
    if (win::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < arg.size()) line += arg[++i];
  }
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> split = win::SplitCommandLine(input);
  mivu_fuzz::Check(!split.empty(), "a command line always has a program name");
  std::size_t bytes = 0;
  for (const std::string& arg : split) bytes += arg.size();
  mivu_fuzz::Check(bytes <= size, "splitting made bytes up");

  std::vector<std::string> args;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\n', start);
    args.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The program name knows no escapes: it cannot hold a quote.
  std::erase(args[0], '"');
  for (const std::string& arg : args) {
    if (EndsInLoneLeadByte(arg)) return 0;
  }
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    if (i == 0) {
      line += '"' + args[0] + '"';
    } else {
      AppendQuoted(args[i], line);
    }
  }
  mivu_fuzz::Check(win::SplitCommandLine(line) == args, "quoted arguments did not come back as they were");
  return 0;
}
