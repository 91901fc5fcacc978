// This folder is compiled as UTF-8; code page 932 bytes are written as escapes.
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(Cp932, LeadBytesAreTheTwoDoubleByteRanges) {
  struct Case {
    unsigned char byte;
    bool lead;
  } cases[] = {{0x41, false}, {0x5C, false}, {0x80, false}, {0x81, true},  {0x95, true},  {0x9F, true},
               {0xA0, false}, {0xA6, false}, {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false}};
  for (const Case& c : cases) EXPECT_EQ(win::IsLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
}

TEST(Cp932, ComparisonsFoldOnlySingleByteLetters) {
  struct Case {
    const char* a;
    const char* b;
    int mbscmp, mbsicmp, stricmp;
  } cases[] = {
      {"abc", "abc", 0, 0, 0},
      {"IMG_01.jpg", "img_01.JPG", -1, 0, 0},
      {"a", "ab", -1, -1, -1},
      // The C library folds to lower case: "_" sorts before letters.
      {"_", "A", 1, -1, -1},
      // Two katakana (83 41 and 83 61) differ only in a trail byte that looks like
      // a letter: the byte-wise _stricmp folds it, the multibyte comparison never does.
      {"\x83\x41", "\x83\x61", -1, -1, 0},
      // Full-width "Ａ" and "ａ" are different characters.
      {"\x82\x60", "\x82\x81", -1, -1, -1},
      // A double-byte character compares as one number: half-width "ｱ" (B1) sorts
      // before "　" (81 40), although its byte is larger.
      {"\xB1", "\x81\x40", -1, -1, 1},
      // "表\" against "表a": the 0x5C trail byte belongs to the character.
      {"\x95\x5C" "a", "\x95\x5C" "A", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Sign(win::_mbscmp(c.a, c.b)), c.mbscmp);
    EXPECT_EQ(Sign(win::_mbscmp(c.b, c.a)), -c.mbscmp);
    EXPECT_EQ(Sign(win::_mbsicmp(c.a, c.b)), c.mbsicmp);
    EXPECT_EQ(Sign(win::_stricmp(c.a, c.b)), c.stricmp);
  }
}

TEST(Cp932, BoundedComparisonAndUpperCase) {
  EXPECT_EQ(win::_strnicmp("abcX", "ABCy", 3), 0);
  EXPECT_LT(win::_strnicmp("abcX", "ABCy", 4), 0);
  EXPECT_LT(win::_strnicmp("ab", "abc", 10), 0);
  EXPECT_EQ(win::_strnicmp("x", "y", 0), 0);
  EXPECT_EQ(win::toupper('a'), 'A');
  EXPECT_EQ(win::toupper('z'), 'Z');
  EXPECT_EQ(win::toupper('{'), '{');
  EXPECT_EQ(win::toupper('A'), 'A');
  EXPECT_EQ(win::toupper(0xE0), 0xE0);
}

TEST(Cp932, ExactConversionRoundTrips) {
  struct Case {
    std::string cp932, utf8;
  } cases[] = {
      {"C:\\Photos\\a~b.jpg", "C:\\Photos\\a~b.jpg"},  // ASCII, including 5C and 7E, stays as it is
      {"\x95\x5C", "\xE8\xA1\xA8"},                      // 表: trail byte 5C
      {"\x83\x5C", "\xE3\x82\xBD"},                      // ソ: trail byte 5C
      {"\xA6", "\xEF\xBD\xA6"},                          // half-width ｦ
      {"\x82\xA0\x82\xA2", "\xE3\x81\x82\xE3\x81\x84"},  // あい
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(win::Utf8ToCp932(c.utf8), c.cp932);
    EXPECT_EQ(win::Cp932ToUtf8Lossy(c.cp932), c.utf8);
    EXPECT_EQ(win::Utf8ToCp932Lossy(c.utf8), c.cp932);
  }
}

TEST(Cp932, UnconvertibleCharactersFailExactlyAndBecomeQuestionMarks) {
  struct Case {
    std::string from;
    bool from_cp932;
    std::string lossy;
  } cases[] = {
      {"a\x85\x40" "b", true, "a?b"},                  // unassigned double-byte code
      {"x\x95", true, "x?"},                            // lead byte cut off at the end
      {"\x81\x20z", true, "?\x20z"},                    // lead byte with an invalid trail byte
      {"a\xF0\x9F\x98\x80" "b", false, "a?b"},          // an emoji has no code page 932 form
      {"\xFFz", false, "?z"},                           // not UTF-8
      {"\xE8\xA1\xA8\xE8\xA1", false, "\x95\x5C?"},     // truncated UTF-8 sequence
  };
  for (const Case& c : cases) {
    if (c.from_cp932) {
      EXPECT_EQ(win::Cp932ToUtf8(c.from), std::nullopt);
      EXPECT_EQ(win::Cp932ToUtf8Lossy(c.from), c.lossy);
    } else {
      EXPECT_EQ(win::Utf8ToCp932(c.from), std::nullopt);
      EXPECT_EQ(win::Utf8ToCp932Lossy(c.from), c.lossy);
    }
  }
}

TEST(Cp932, ConversionsOnManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        std::string cp932 = "\x95\x5C" + std::to_string(t * 10000 + i) + "\x83\x5C";
        std::optional<std::string> utf8 = win::Cp932ToUtf8(cp932);
        if (!utf8 || win::Utf8ToCp932(*utf8) != cp932) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
