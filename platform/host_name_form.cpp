/*
 * Converts names and text between the host's UTF-8 and the program's code page 932 without losing
 * what the code page cannot hold. Such characters, and host bytes that are not valid UTF-8, become
 * escapes: byte pairs from the user-defined area, read as digits in base 1250. Encode writes them;
 * ReadEscape takes them apart for Decode, FoldName and ProgramNameToHostName. Names must convert
 * back to exactly the same bytes or are refused, while text conversion accepts anything and puts
 * "?" for a broken escape.
 */
#include "platform/host_name_form.h"

#include "platform/cp932.h"
#include "platform/cp932_characters.h"
#include "platform/drives_internal.h"

namespace win {

namespace {

constexpr unsigned kLeadFirst = 0xF0;
constexpr unsigned kLeadLast = 0xF9;
// Trail bytes start at 0x80, not at the code page's 0x40, so no byte of an escape can be taken for
// an ASCII character such as "\".
constexpr unsigned kTrailFirst = 0x80;
constexpr unsigned kTrailLast = 0xFC;
constexpr unsigned kTrailsPerLead = kTrailLast - kTrailFirst + 1;            // 125
constexpr unsigned kDigits = (kLeadLast - kLeadFirst + 1) * kTrailsPerLead;  // 1250

// The first digit tells what follows: 0 to 255 is a host byte, 256 to 1151 a code point from
// U+0080 to U+03FF, 1152 to 1203 the first of two digits for the rest below U+10000, and 1204 the
// first of three for those above. Changing a bound changes the program names of existing files.
constexpr unsigned kByteDigits = 256;
constexpr unsigned kSmallFirst = kByteDigits;
constexpr char32_t kSmallCodeFirst = 0x80;
constexpr char32_t kSmallCodeEnd = 0x400;
constexpr unsigned kBmpFirst = kSmallFirst + (kSmallCodeEnd - kSmallCodeFirst);  // 1152
constexpr char32_t kBmpCodeEnd = 0x10000;
constexpr unsigned kBmpDigits = (kBmpCodeEnd - kSmallCodeEnd + kDigits - 1) / kDigits;  // 52
constexpr unsigned kAstral = kBmpFirst + kBmpDigits;                                  // 1204
constexpr char32_t kCodeEnd = 0x110000;
// The highest first digit must fit in one pair, and two digits must cover all code points from
// U+10000 up: 1048576 of them against 1562500 values.
static_assert(kAstral < kDigits);
static_assert((kCodeEnd - kBmpCodeEnd) <= kDigits * kDigits);

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;
constexpr char32_t kDeletePicture = 0x2421;

bool IsEscape(unsigned char lead, unsigned char trail) {
  return lead >= kLeadFirst && lead <= kLeadLast && trail >= kTrailFirst && trail <= kTrailLast;
}

// digit must be below kDigits. The byte of ":" is 58 and gives F0 BA; digit 300 is 2 * 125 + 50
// and gives F2 B2.
void AppendDigit(std::string& out, unsigned digit) {
  out += static_cast<char>(kLeadFirst + digit / kTrailsPerLead);
  out += static_cast<char>(kTrailFirst + digit % kTrailsPerLead);
}

// cp must be at least U+0080, or the subtraction wraps. U+00E9 becomes the single digit 361;
// U+1F600 becomes 1204, 50 and 476, as 0xF600 is 50 * 1250 + 476.
void AppendEscapedCodePoint(std::string& out, char32_t cp) {
  if (cp < kSmallCodeEnd) {
    AppendDigit(out, kSmallFirst + (cp - kSmallCodeFirst));
  } else if (cp < kBmpCodeEnd) {
    const char32_t v = cp - kSmallCodeEnd;
    AppendDigit(out, kBmpFirst + v / kDigits);
    AppendDigit(out, v % kDigits);
  } else {
    const char32_t v = cp - kBmpCodeEnd;
    AppendDigit(out, kAstral);
    AppendDigit(out, v / kDigits);
    AppendDigit(out, v % kDigits);
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF) with its code point, or 0.
std::size_t NextUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t length;
  char32_t min;
  // C0 and C1 could only start overlong forms and F5 upwards only values above U+10FFFF, so they
  // start nothing here.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, min = 0x80, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, min = 0x800, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (t & 0x3F);
  }
  // min catches the longer overlong forms: E0 80 80 would decode to 0, below the 0x800 that three
  // bytes require.
  if (cp < min || cp >= kCodeEnd || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return length;
}

// For names, ASCII characters forbidden in them are escaped; for text, all ASCII stays as it is.
enum class Ascii { kEscapeForbidden, kKeep };

std::string Encode(std::string_view host, Ascii ascii) {
  std::string out;
  out.reserve(host.size() + 8);
  for (std::size_t i = 0; i < host.size();) {
    const auto c = static_cast<unsigned char>(host[i]);
    if (c < 0x80) {
      if (ascii == Ascii::kEscapeForbidden && drives_detail::IsForbiddenInName(c))
        AppendDigit(out, c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t length = NextUtf8(host, i, cp);
    if (length == 0) {
      // Only this one byte is escaped and reading resumes at the next, so a broken sequence loses
      // nothing and a valid character right after it is still found.
      AppendDigit(out, c);
      ++i;
      continue;
    }
    // A result below 0x80 is not used for a character that is not ASCII: it falls through to the
    // escape below.
    const unsigned code = CodePointToCp932Exact(cp);
    // A character of the user-defined area itself is escaped, so that such
    // characters in program text are always escapes.
    if (code > 0xFF && !(code >> 8 >= kLeadFirst && code >> 8 <= kLeadLast)) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else if (code >= 0x80 && code <= 0xFF) {
      out += static_cast<char>(code);  // half-width katakana
    } else {
      AppendEscapedCodePoint(out, cp);
    }
    i += length;
  }
  return out;
}

// One piece of program text: an escape gives a host byte or a code point.
struct Piece {
  enum Kind { kByte, kCodePoint, kBroken } kind;
  char32_t value;
  // A broken escape has length 2 however many digits its first one announced, so the pair after it
  // is read afresh.
  std::size_t length;  // program bytes
};

// The reverse of AppendDigit. The pair at s[i] must be an escape, or the subtractions wrap.
unsigned DigitAt(std::string_view s, std::size_t i) {
  return (static_cast<unsigned char>(s[i]) - kLeadFirst) * kTrailsPerLead +
         (static_cast<unsigned char>(s[i + 1]) - kTrailFirst);
}

// i must be at the start of a character. F0 to F9 are also valid second bytes, so from the middle
// of a character its second byte and the next character's first could pass for an escape.
bool EscapeAt(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && IsEscape(static_cast<unsigned char>(s[i]), static_cast<unsigned char>(s[i + 1]));
}

// The escape that starts at s[i] (EscapeAt(s, i) holds).
Piece ReadEscape(std::string_view s, std::size_t i) {
  const unsigned digit = DigitAt(s, i);
  if (digit < kByteDigits) return {Piece::kByte, digit, 2};
  if (digit < kBmpFirst) return {Piece::kCodePoint, kSmallCodeFirst + (digit - kSmallFirst), 2};
  if (digit < kAstral) {
    if (!EscapeAt(s, i + 2)) return {Piece::kBroken, 0, 2};
    const char32_t cp = kSmallCodeEnd + (digit - kBmpFirst) * kDigits + DigitAt(s, i + 2);
    // Two digits can say more than there is to say: 52 * 1250 is 65000, but only 64512 code points
    // lie in this range. Surrogates are no characters and AppendUtf8 must not get them.
    if (cp >= kBmpCodeEnd || (cp >= 0xD800 && cp < 0xE000)) return {Piece::kBroken, 0, 2};
    return {Piece::kCodePoint, cp, 4};
  }
  if (digit == kAstral) {
    if (!EscapeAt(s, i + 2) || !EscapeAt(s, i + 4)) return {Piece::kBroken, 0, 2};
    const char32_t cp = kBmpCodeEnd + DigitAt(s, i + 2) * kDigits + DigitAt(s, i + 4);
    if (cp >= kCodeEnd) return {Piece::kBroken, 0, 2};
    return {Piece::kCodePoint, cp, 6};
  }
  return {Piece::kBroken, 0, 2};
}

// The length of the code page 932 character at s[i]: two bytes for a lead byte
// with a byte after it.
std::size_t CharLength(std::string_view s, std::size_t i) {
  // A lead byte at the very end counts as one byte, so callers never step past the end.
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// kExact gives back the host byte itself, so the result need not be valid UTF-8; kShown puts a
// visible character in its place.
enum class EscapedByte { kExact, kShown };

void AppendShownByte(std::string& out, unsigned char byte) {
  // Control characters show as their pictures: 0x07 becomes U+2407.
  if (byte < 0x20) {
    AppendUtf8(out, kControlPictures + byte);
  } else if (byte == 0x7F) {
    AppendUtf8(out, kDeletePicture);
  } else if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else {
    // From 0xA0 up the byte is shown as the code point of the same number, E9 as U+00E9. 0x80 to
    // 0x9F would be control characters there and show as the replacement character.
    AppendUtf8(out, byte < 0xA0 ? kReplacement : byte);
  }
}

// Program text to UTF-8: escapes decoded, everything between them as cp932.h's
// lossy conversion gives it.
std::string Decode(std::string_view text, EscapedByte escaped_byte) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t run = 0;  // start of the text not converted yet
  std::size_t i = 0;
  // Converts the text between escapes in one go. It must run before an escape's own output is
  // added, to keep the order, and once more after the loop for the tail.
  auto flush = [&] {
    if (run < i) out += Cp932ToUtf8Lossy(text.substr(run, i - run));
  };
  while (i < text.size()) {
    if (!EscapeAt(text, i)) {
      i += CharLength(text, i);
      continue;
    }
    flush();
    const Piece piece = ReadEscape(text, i);
    if (piece.kind == Piece::kBroken)
      out += '?';
    else if (piece.kind == Piece::kCodePoint)
      AppendUtf8(out, piece.value);
    else if (escaped_byte == EscapedByte::kExact)
      out += static_cast<char>(piece.value);
    else
      AppendShownByte(out, static_cast<unsigned char>(piece.value));
    i += piece.length;
    run = i;
  }
  flush();
  return out;
}

// Names for which this holds are the same in both forms. A forbidden character rules out the
// shortcut, since it has to be escaped in one direction and refused in the other.
bool IsPlainAscii(std::string_view s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || drives_detail::IsForbiddenInName(u)) return false;
  }
  return true;
}

}  // namespace

// Makes a key under which names that differ in ASCII letter case are equal. An escaped character
// folds to its nearest code page character where one is usable, so a name spelled with that
// character gives the same key.
std::string drives_detail::FoldName(std::string_view cp932) {
  std::string folded;
  folded.reserve(cp932.size());
  for (std::size_t i = 0; i < cp932.size();) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    if (EscapeAt(cp932, i)) {
      const Piece piece = ReadEscape(cp932, i);
      const unsigned best_fit = piece.kind == Piece::kCodePoint ? CodePointToCp932BestFit(piece.value) : 0;
      // Not into the user-defined area, whose codes could read as escapes, nor to "\".
      if (best_fit > 0xFF && !(best_fit >> 8 >= kLeadFirst && best_fit >> 8 <= kLeadLast)) {
        folded += static_cast<char>(best_fit >> 8);
        folded += static_cast<char>(best_fit & 0xFF);
      } else if (best_fit == '~') {
        folded += '~';
      } else {
        folded.append(cp932.substr(i, piece.length));
      }
      i += piece.length;
    } else if (IsLeadByte(c) && i + 1 < cp932.size()) {
      // Copied whole, because a second byte may look like a capital: 83 41 is one character and
      // must not turn into 83 61.
      folded.append(cp932.substr(i, 2));
      i += 2;
    } else {
      folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      ++i;
    }
  }
  return folded;
}

std::optional<std::string> HostNameToProgramName(std::string_view host_name) {
  if (host_name.empty()) return std::nullopt;
  if (IsPlainAscii(host_name)) return std::string(host_name);
  return Encode(host_name, Ascii::kEscapeForbidden);
}

// Gives nothing for a name that no host file could be listed under. F0 C1, an escaped "A", decodes
// well but encodes back as plain "A", so it is refused.
std::optional<std::string> ProgramNameToHostName(std::string_view program_name) {
  if (program_name.empty()) return std::nullopt;
  if (IsPlainAscii(program_name)) return std::string(program_name);
  std::string host;
  host.reserve(program_name.size());
  for (std::size_t i = 0; i < program_name.size();) {
    const auto c = static_cast<unsigned char>(program_name[i]);
    if (c < 0x80) {
      // In the listed form this character would be an escape, so a bare one cannot be part of a
      // name.
      if (drives_detail::IsForbiddenInName(c)) return std::nullopt;
      host += static_cast<char>(c);
      ++i;
    } else if (EscapeAt(program_name, i)) {
      const Piece piece = ReadEscape(program_name, i);
      if (piece.kind == Piece::kBroken) return std::nullopt;
      // "/" and NUL can be in no host name.
      if (piece.kind == Piece::kByte && (piece.value == '/' || piece.value == 0)) return std::nullopt;
      if (piece.kind == Piece::kByte)
        host += static_cast<char>(piece.value);
      else
        AppendUtf8(host, piece.value);
      i += piece.length;
    } else {
      const std::size_t length = CharLength(program_name, i);
      const unsigned code = length == 2 ? c << 8 | static_cast<unsigned char>(program_name[i + 1]) : c;
      const char32_t cp = Cp932CharToCodePoint(code);
      // The code page has no character for this code, so no host name can match.
      if (cp == 0) return std::nullopt;
      AppendUtf8(host, cp);
      i += length;
    }
  }
  // Only the form the listing gives stands for the name: an escape of a
  // character that has a plain form, escaped bytes that make a valid UTF-8
  // character, or one of the NEC and IBM duplicate codes would otherwise be a
  // second program name for the same host file.
  if (Encode(host, Ascii::kEscapeForbidden) != program_name) return std::nullopt;
  return host;
}

// Unlike the name conversions this cannot fail, and an empty text gives an empty one.
std::string HostTextToProgramText(std::string_view utf8) { return Encode(utf8, Ascii::kKeep); }

std::string ProgramTextToScreenText(std::string_view program_text) {
  return Decode(program_text, EscapedByte::kShown);
}

// Gives back the original bytes of text made by HostTextToProgramText, invalid UTF-8 included.
std::string ProgramTextToHostText(std::string_view program_text) {
  return Decode(program_text, EscapedByte::kExact);
}

}  // namespace win
