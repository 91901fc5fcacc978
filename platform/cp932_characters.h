#pragma once
// Code page 932 one character at a time, for conversions that must be exact both
// ways (host names). The tables come from the C library's CP932 converter, so a
// character keeps the form the whole-string conversions of cp932.h give it.
namespace win {

// A character's code is its byte, or its lead byte * 256 + its trail byte.
// The code point of a code page 932 character; 0 when the code is none.
char32_t Cp932CharToCodePoint(unsigned code);
// The code of the character that stands for code point cp and converts back to
// exactly cp; 0 when there is none (U+00A5 and U+2014, for example, convert to
// characters that come back as "\" and U+2015).
unsigned CodePointToCp932Exact(char32_t cp);
// The code the C library's converter writes for cp when it is not exact (81 60,
// the form of U+FF5E, for U+301C WAVE DASH); 0 when there is none or it is exact.
unsigned CodePointToCp932BestFit(char32_t cp);

}  // namespace win
