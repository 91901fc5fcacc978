#pragma once
// Every host file name has a program form: its characters in code page 932 where
// they convert exactly both ways, and an escape into the user-defined area for
// the rest (characters code page 932 lacks, bytes that are not UTF-8, characters
// Windows forbids in names). The escape is a run of double-byte characters whose
// lead bytes are 0xF0-0xF9 and whose trail bytes are 0x80-0xFC, so no byte of it
// is ASCII: no byte-wise scan can take part of one for "\", "." or a letter.
// Every user-defined-area character in program text is part of an escape (the
// real user-defined characters of a host name are escaped themselves), and each
// of these characters is one digit 0-1249:
//   0-255      one host byte (a forbidden ASCII character, or a byte that
//              starts no valid UTF-8 sequence)
//   256-1151   one code point U+0080-U+03FF
//   1152-1203  with the digit after it, a code point U+0400-U+FFFF
//   1204       with the two digits after it, a code point U+10000-U+10FFFF
// Digits 1205-1249 are unused. See README.md.
#include <optional>
#include <string>
#include <string_view>

namespace win {

// The program form of a host name; nullopt only for an empty name. A name whose
// characters all convert exactly keeps its code page 932 form.
std::optional<std::string> HostNameToProgramName(std::string_view host_name);
// The host name a program name stands for; nullopt when none does: a forbidden
// character, a broken or unused escape, or a form HostNameToProgramName would
// not give (so that two program names never reach one host file).
std::optional<std::string> ProgramNameToHostName(std::string_view program_name);

// Text the user typed or the host gave (UTF-8) as program text: as a name, but
// ASCII stays as it is ("\" separates, ":" follows a drive letter).
std::string HostTextToProgramText(std::string_view utf8);
// Program text for the screen (UTF-8): escapes show their real characters; a
// byte that is not UTF-8 shows as its Latin-1 reading (U+FFFD for 0x80-0x9F),
// a control character as its control picture (U+2400 ...), and anything else
// without a form as "?".
std::string ProgramTextToScreenText(std::string_view program_text);
// Program text for another program (a command line argument): as for the
// screen, but an escaped byte is that exact byte.
std::string ProgramTextToHostText(std::string_view program_text);

}  // namespace win
