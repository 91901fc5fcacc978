// The input as a host file name and as program text: every host name has a
// program form that comes back to exactly its bytes, is made of whole code page
// 932 characters with no forbidden single byte, and is the only program name
// that reaches it; whatever the program text, its screen form is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/host_name_form.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

using mivu_fuzz::Check;

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || s.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const auto second = static_cast<unsigned char>(length > 1 ? s[i + 1] : 0);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
        (c == 0xF4 && second >= 0x90))
      return false;
    i += length;
  }
  return true;
}

bool IsWholeAndPermitted(std::string_view program) {
  for (std::size_t i = 0; i < program.size(); ++i) {
    const auto c = static_cast<unsigned char>(program[i]);
    if (win::IsLeadByte(c)) {
      if (i + 1 >= program.size()) return false;
      const auto trail = static_cast<unsigned char>(program[i + 1]);
      if (c >= 0xF0 && c <= 0xF9 && trail < 0x80) return false;  // an escape is never ASCII
      ++i;
    } else if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

void CheckHostName(std::string_view host) {
  const std::optional<std::string> program = win::HostNameToProgramName(host);
  Check(program.has_value(), "a host name without a program form");
  Check(IsWholeAndPermitted(*program), "a program form with a broken character or a forbidden byte");
  Check(win::ProgramNameToHostName(*program) == host, "the program form does not come back to the name");
  Check(win::ProgramTextToHostText(*program) == host, "the program form gives another program other bytes");
  Check(IsValidUtf8(win::ProgramTextToScreenText(*program)), "the screen form is not UTF-8");
}

void CheckProgramText(std::string_view text) {
  Check(IsValidUtf8(win::ProgramTextToScreenText(text)), "the screen form is not UTF-8");
  if (const std::optional<std::string> host = win::ProgramNameToHostName(text))
    Check(win::HostNameToProgramName(*host) == text, "a second program name reaches a host name");
  Check(win::ProgramTextToHostText(win::HostTextToProgramText(text)) == text, "typed text does not come back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Text reaches the platform as C strings, and "/" separates host names.
  if (input.find('\0') != std::string_view::npos) return 0;
  CheckProgramText(input);
  if (!input.empty() && input.find('/') == std::string_view::npos) CheckHostName(input);
  return 0;
}
