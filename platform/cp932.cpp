#include "platform/cp932.h"

#include <errno.h>
#include <iconv.h>

namespace win {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

namespace {

// One character of a code page 932 string as a number (lead byte * 256 + trail
// byte for a double-byte character), advancing p. A lead byte at the end of the
// string stands alone, as the C run-time treats it.
unsigned NextChar(const unsigned char*& p) {
  unsigned c = *p++;
  if (IsLeadByte(static_cast<unsigned char>(c)) && *p != 0) c = (c << 8) | *p++;
  return c;
}

unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

int Sign(long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

enum class LetterCase { kExact, kFold };

int CompareCharacters(const char* a, const char* b, LetterCase letter_case) {
  auto* p = reinterpret_cast<const unsigned char*>(a);
  auto* q = reinterpret_cast<const unsigned char*>(b);
  for (;;) {
    unsigned ca = NextChar(p);
    unsigned cb = NextChar(q);
    // Only single-byte letters fold; a double-byte character's trail byte never does.
    if (letter_case == LetterCase::kFold && ca < 0x100) ca = FoldLower(static_cast<unsigned char>(ca));
    if (letter_case == LetterCase::kFold && cb < 0x100) cb = FoldLower(static_cast<unsigned char>(cb));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

}  // namespace

int _mbscmp(const char* a, const char* b) { return CompareCharacters(a, b, LetterCase::kExact); }

int _mbsicmp(const char* a, const char* b) { return CompareCharacters(a, b, LetterCase::kFold); }

// The C library's comparisons are byte-wise and fold to lower case, so "_" sorts
// before letters, as with the Windows run-time.
int _stricmp(const char* a, const char* b) {
  auto* p = reinterpret_cast<const unsigned char*>(a);
  auto* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    int d = FoldLower(*p) - FoldLower(*q);
    if (d != 0 || *p == 0) return Sign(d);
  }
}

int _strnicmp(const char* a, const char* b, std::size_t n) {
  auto* p = reinterpret_cast<const unsigned char*>(a);
  auto* q = reinterpret_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++p, ++q) {
    int d = FoldLower(*p) - FoldLower(*q);
    if (d != 0 || *p == 0) return Sign(d);
  }
  return 0;
}

int toupper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

namespace {

// iconv descriptors carry shift state and are not safe to share between threads,
// so each thread keeps its own pair, opened on first use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; an unconvertible or malformed character ends the conversion
  // (exact) or becomes "?" (lossy). Returns false only in exact mode.
  bool Convert(std::string_view in, std::string& out, bool lossy, bool from_cp932) {
    out.clear();
    if (!ok()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    out.resize(in.size() * 2 + 16);
    size_t used = 0;
    while (src_left > 0) {
      char* dst = out.data() + used;
      size_t dst_left = out.size() - used;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      used = out.size() - dst_left;
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      if (!lossy) return false;
      // EILSEQ or EINVAL (a truncated character at the end): skip one character.
      size_t skip = from_cp932 ? Cp932CharLength(src, src_left) : Utf8CharLength(src, src_left);
      src += skip;
      src_left -= skip;
      if (out.size() - used < 1) out.resize(out.size() * 2);
      out[used++] = '?';
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return true;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  static size_t Cp932CharLength(const char* s, size_t left) {
    auto lead = static_cast<unsigned char>(s[0]);
    if (!IsLeadByte(lead) || left < 2) return 1;
    auto trail = static_cast<unsigned char>(s[1]);
    bool valid_trail = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
    return valid_trail ? 2 : 1;
  }

  static size_t Utf8CharLength(const char* s, size_t left) {
    auto c = static_cast<unsigned char>(s[0]);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence cut short by the end or by a non-continuation byte is one bad character.
    size_t i = 1;
    while (i < n && i < left && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
  }

  iconv_t cd_;
};

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Code page 932 and UTF-8 agree on all of ASCII (glibc's CP932 keeps 0x5C as
// "\" and 0x7E as "~"), so plain ASCII needs no converter.
bool Convert(std::string_view in, std::string& out, bool lossy, bool from_cp932) {
  if (IsAscii(in)) {
    out.assign(in);
    return true;
  }
  if (from_cp932) {
    thread_local Converter to_utf8("UTF-8", "CP932");
    return to_utf8.Convert(in, out, lossy, true);
  }
  thread_local Converter to_cp932("CP932", "UTF-8");
  return to_cp932.Convert(in, out, lossy, false);
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  if (!Convert(cp932, out, false, true)) return std::nullopt;
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  std::string out;
  if (!Convert(utf8, out, false, false)) return std::nullopt;
  return out;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
  std::string out;
  Convert(cp932, out, true, true);
  return out;
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
  std::string out;
  Convert(utf8, out, true, false);
  return out;
}

}  // namespace win
