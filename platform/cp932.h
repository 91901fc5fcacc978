#pragma once
// Program strings are code page 932 (Shift-JIS) bytes; these are the scans and
// comparisons the program relies on, and the conversions at the host boundary.
#include <optional>
#include <string>
#include <string_view>

namespace win {

// A lead byte and the byte after it form one character; the trail byte may be 0x5C.
bool IsLeadByte(unsigned char c);

int _mbscmp(const char* a, const char* b);
// Case-insensitive, multibyte-aware: only single-byte A-Z fold, double-byte characters compare exactly.
int _mbsicmp(const char* a, const char* b);
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t n);
int toupper(int c);

// Exact conversion; nullopt when a character has no form in the other encoding.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// For text shown on screen or put on the clipboard: unrepresentable characters become "?".
std::string Cp932ToUtf8Lossy(std::string_view cp932);
std::string Utf8ToCp932Lossy(std::string_view utf8);

}  // namespace win
