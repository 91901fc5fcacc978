#include "platform/cp932_characters.h"

#include <iconv.h>

#include <cstdint>
#include <vector>

#include "platform/cp932.h"

namespace win {

namespace {

constexpr std::size_t kCodes = 0x10000;

// Converts one character with a fresh shift state; the whole input must be used
// and exactly out_size bytes come out.
bool ConvertOne(iconv_t cd, const char* in, std::size_t in_size, unsigned char* out, std::size_t out_size) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  std::size_t src_left = in_size;
  char buffer[8];
  char* dst = buffer;
  std::size_t dst_left = sizeof buffer;
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1) || src_left != 0) return false;
  if (sizeof buffer - dst_left != out_size) return false;
  for (std::size_t i = 0; i < out_size; ++i) out[i] = static_cast<unsigned char>(buffer[i]);
  return true;
}

struct Tables {
  std::vector<char16_t> to_unicode = std::vector<char16_t>(kCodes);         // by code
  std::vector<std::uint16_t> from_unicode = std::vector<std::uint16_t>(kCodes);  // by BMP code point

  Tables() {
    iconv_t decoder = iconv_open("UTF-32LE", "CP932");
    iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    if (decoder != reinterpret_cast<iconv_t>(-1) && encoder != reinterpret_cast<iconv_t>(-1)) {
      for (unsigned code = 0; code < 0x100; ++code)
        if (!IsLeadByte(static_cast<unsigned char>(code))) Add(decoder, encoder, code);
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
          if (trail != 0x7F) Add(decoder, encoder, lead << 8 | trail);
      }
    }
    if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
    if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
  }

  void Add(iconv_t decoder, iconv_t encoder, unsigned code) {
    char bytes[2];
    std::size_t size = 0;
    if (code > 0xFF) bytes[size++] = static_cast<char>(code >> 8);
    bytes[size++] = static_cast<char>(code & 0xFF);
    unsigned char utf32[4];
    if (!ConvertOne(decoder, bytes, size, utf32, 4)) return;
    const char32_t cp = utf32[0] | utf32[1] << 8 | utf32[2] << 16 | static_cast<char32_t>(utf32[3]) << 24;
    // NUL stands for "none" in both tables; code page 932 maps only into the BMP.
    if (cp == 0 || cp >= kCodes) return;
    to_unicode[code] = static_cast<char16_t>(cp);
    // Of several codes for one character (the NEC and IBM duplicates) only the
    // one the converter writes for it converts back.
    unsigned char back[2];
    if (!ConvertOne(encoder, reinterpret_cast<const char*>(utf32), 4, back, size)) return;
    const unsigned back_code = size == 1 ? back[0] : static_cast<unsigned>(back[0]) << 8 | back[1];
    if (back_code == code) from_unicode[cp] = static_cast<std::uint16_t>(code);
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

// The converter's one-way forms, found by converting every BMP code point, once
// and only when a lookup first needs them.
struct BestFits {
  std::vector<std::uint16_t> codes = std::vector<std::uint16_t>(kCodes);

  BestFits() {
    iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    if (encoder == reinterpret_cast<iconv_t>(-1)) return;
    for (char32_t cp = 0x80; cp < kCodes; ++cp) {
      if ((cp >= 0xD800 && cp < 0xE000) || CodePointToCp932Exact(cp) != 0) continue;
      const unsigned char utf32[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8), 0, 0};
      unsigned char out[2];
      if (ConvertOne(encoder, reinterpret_cast<const char*>(utf32), 4, out, 2))
        codes[cp] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
      else if (ConvertOne(encoder, reinterpret_cast<const char*>(utf32), 4, out, 1))
        codes[cp] = out[0];
    }
    iconv_close(encoder);
  }
};

}  // namespace

unsigned CodePointToCp932BestFit(char32_t cp) {
  static const BestFits best_fits;
  return cp < kCodes ? best_fits.codes[cp] : 0;
}

char32_t Cp932CharToCodePoint(unsigned code) { return code < kCodes ? TheTables().to_unicode[code] : 0; }

unsigned CodePointToCp932Exact(char32_t cp) { return cp < kCodes ? TheTables().from_unicode[cp] : 0; }

}  // namespace win
