// This folder is compiled as UTF-8; code page 932 bytes are written as escapes.
#include "platform/host_name_form.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/cp932.h"

namespace {

// Checks that host file names, which may hold bytes that are no valid UTF-8, convert to code page
// 932 program names and back without loss. Text without an exact code page 932 form travels as
// escapes, double-byte codes with lead bytes 0xF0 to 0xF9. Examples with expected screen text come
// first, then pinned bytes, a sweep over code points and random byte strings. The last tests cover
// program names that must be refused and typed text, whose ASCII is left alone.
std::string Utf8(char32_t cp) {
  std::string s;
  // Surrogates are not rejected here, so callers must skip them. Shifts bind tighter than & and |:
  // U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, the bytes E2 82 AC.
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// What every program form must be: whole characters, no single-byte forbidden
// character, no user-defined-area character but an escape.
void ExpectWellFormed(const std::string& program) {
  for (std::size_t i = 0; i < program.size(); ++i) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and miss the range checks
    // below.
    const auto c = static_cast<unsigned char>(program[i]);
    if (win::IsLeadByte(c)) {
      ASSERT_LT(i + 1, program.size()) << "a lead byte at the end";
      const auto t = static_cast<unsigned char>(program[i + 1]);
      if (c >= 0xF0 && c <= 0xF9) {
        EXPECT_GE(t, 0x80) << "an escape holds no ASCII byte";
      }
      // The trail byte is skipped because ordinary characters may end in an ASCII value: 表 is 0x95
      // 0x5C, and its second byte would count as a forbidden backslash.
      ++i;
    } else {
      EXPECT_EQ(std::string("\\/:*?\"<>|").find(static_cast<char>(c)), std::string::npos) << c;
      EXPECT_GE(c, 0x20);
    }
  }
}

TEST(HostNameForm, NamesWithAnExactCodePage932FormKeepIt) {
  for (const std::string name : {"IMG_0001.JPG", "写真.jpg", "表ソ.jpg", "ｶﾀｶﾅ.jpg", "Привет.jpg", "①Ⅱ.jpg",
                                  "髙橋.jpg", "～と―.jpg", "a~b.jpg", "del\x7F.jpg"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> program = win::HostNameToProgramName(name);
    EXPECT_EQ(program, win::Utf8ToCp932(name));
    // Two empty optionals compare equal above, so this makes sure there is a value before it is
    // dereferenced.
    ASSERT_TRUE(program);
    EXPECT_EQ(win::ProgramNameToHostName(*program), name);
    EXPECT_EQ(win::ProgramTextToScreenText(*program), name);
  }
}

TEST(HostNameForm, EveryOtherNameIsEscapedComesBackExactlyAndShowsItsCharacters) {
  struct Case {
    const char* what;
    std::string host;
    // Screen text is for reading and may differ from the host name. A stray byte shows as its
    // Latin-1 character, or as U+FFFD if that would be a C1 control: E3 81 shows as ã and U+FFFD.
    // Control characters show as their picture symbols.
    std::string shown;
  };
  const Case cases[] = {
      {"accented Latin", "café.jpg", "café.jpg"},
      {"a folder", "Zoë", "Zoë"},
      {"emoji", "😀🎉.jpg", "😀🎉.jpg"},
      {"Hangul", "사진.jpg", "사진.jpg"},
      {"Cyrillic beyond code page 932", "Україна.jpg", "Україна.jpg"},
      {"simplified Chinese", "风景.jpg", "风景.jpg"},
      {"combining accent", "e\xCC\x81.jpg", "e\xCC\x81.jpg"},
      {"Latin-1 bytes", "caf\xE9.jpg", "café.jpg"},
      {"C1 byte", "a\x85.jpg", "a\xEF\xBF\xBD.jpg"},
      {"cut sequence", "\xE3\x81.jpg", "\xC3\xA3\xEF\xBF\xBD.jpg"},
      {"overlong slash", "\xC0\xAF.jpg", "\xC3\x80\xC2\xAF.jpg"},
      {"surrogate", "\xED\xA0\x80.jpg", "\xC3\xAD\xC2\xA0\xEF\xBF\xBD.jpg"},
      {"backslash", "a\\b.jpg", "a\\b.jpg"},
      {"colon", "a:b.jpg", "a:b.jpg"},
      {"star", "a*b.jpg", "a*b.jpg"},
      {"question mark", "a?b.jpg", "a?b.jpg"},
      {"quote", "a\"b.jpg", "a\"b.jpg"},
      {"less than", "a<b.jpg", "a<b.jpg"},
      {"greater than", "a>b.jpg", "a>b.jpg"},
      {"bar", "a|b.jpg", "a|b.jpg"},
      {"line break", "a\nb.jpg", "a␊b.jpg"},
      {"tab", "\t.jpg", "␉.jpg"},
      {"yen, which converts to a backslash", "a¥.jpg", "a¥.jpg"},
      {"wave dash, which comes back as U+FF5E", "a〜b.jpg", "a〜b.jpg"},
      {"em dash, which comes back as U+2015", "a—b.jpg", "a—b.jpg"},
      {"user-defined area", "\xEE\x80\x80\xEE\x9D\x97.jpg", "\xEE\x80\x80\xEE\x9D\x97.jpg"},
      {"private use beyond it", "\xEF\xA3\xBF.jpg", "\xEF\xA3\xBF.jpg"},
  };
  std::map<std::string, std::string> hosts_by_program;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> program = win::HostNameToProgramName(c.host);
    ASSERT_TRUE(program);
    // Holds both when the plain conversion has no result and when it has one that would not
    // convert back, as with the yen sign.
    EXPECT_NE(program, win::Utf8ToCp932(c.host));
    ExpectWellFormed(*program);
    EXPECT_EQ(program->ends_with(".jpg"), c.host.ends_with(".jpg")) << "the extension stays";
    EXPECT_EQ(win::ProgramNameToHostName(*program), c.host);
    // Within a message of code page 932 text.
    const std::string open = *win::Utf8ToCp932("「"), close = *win::Utf8ToCp932("」を削除");
    EXPECT_EQ(win::ProgramTextToScreenText(open + *program + close), "「" + c.shown + "」を削除");
    EXPECT_EQ(win::ProgramTextToHostText(*program), c.host);
    // emplace reports false if an earlier case already produced the same program name.
    EXPECT_TRUE(hosts_by_program.emplace(*program, c.host).second) << "shared with " << hosts_by_program[*program];
  }
}

TEST(HostNameForm, TheFormIsFixed) {
  // Thumbnail names, profiles and journals hold these bytes: they never change.
  struct Case {
    std::string host;
    std::string program;
  };
  // A digit is (lead - 0xF0) * 125 + (trail - 0x80), so there are 1250 of them. F2 EF is 2 * 125 +
  // 111 = 361, which is 256 + 0xE9 - 0x80. For U+1F600 the last two digits are 50 and 476, and 50
  // * 1250 + 476 = 62976 = 0x1F600 - 0x10000.
  const Case cases[] = {
      {"é", "\xF2\xEF"},                    // digit 256 + 0xE9 - 0x80
      {"a?", "a\xF0\xBF"},                  // digit 0x3F: the byte itself
      {"\xFF", "\xF2\x85"},                 // digit 0xFF
      {"사", "\xF9\xC1\xF6\xB2"},           // U+C0AC in two digits
      {"😀", "\xF9\xCF\xF0\xB2\xF3\xE5"},  // U+1F600 in three
  };
  for (const Case& c : cases) EXPECT_EQ(win::HostNameToProgramName(c.host), c.program) << c.host;
}

TEST(HostNameForm, TheRoundTripIsExactForEveryCodePoint) {
  int failures = 0;
  // Each code point up to U+FFFF is tried; beyond that, one in 97 keeps the run short.
  for (char32_t cp = 1; cp < 0x110000; cp += cp < 0x10000 ? 1 : 97) {
    // Surrogates have no valid UTF-8 form, and a slash cannot be part of a host file name.
    if ((cp >= 0xD800 && cp < 0xE000) || cp == '/') continue;
    const std::string host = "x" + Utf8(cp) + ".jpg";
    const std::optional<std::string> program = win::HostNameToProgramName(host);
    // The empty check must come first, since the later terms dereference the result. Screen text
    // is not compared for ASCII controls, which need not show as themselves.
    if (!program || win::ProgramNameToHostName(*program) != host || (cp >= 0x20 && cp != 0x7F &&
                                                                     win::ProgramTextToScreenText(*program) != host)) {
      // Only the first four failures are printed, but all are counted.
      if (++failures < 5) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(HostNameForm, ArbitraryBytesComeBackExactlyAndNoTwoNamesShareAForm) {
  // Bytes around the edges of UTF-8 and of code page 932.
  const unsigned char alphabet[] = {'a', '.', '?', '\\', 0x01, 0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xBF, 0xC2, 0xC3,
                                    0xE0, 0xE3, 0xED, 0xEE, 0xF0, 0xF4, 0xF5, 0xFF};
  // A fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 random(24);
  std::map<std::string, std::string> hosts_by_program;
  for (int n = 0; n < 20'000; ++n) {
    std::string host;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) host += static_cast<char>(alphabet[random() % sizeof alphabet]);
    const std::optional<std::string> program = win::HostNameToProgramName(host);
    ASSERT_TRUE(program);
    ASSERT_EQ(win::ProgramNameToHostName(*program), host);
    auto [it, added] = hosts_by_program.emplace(*program, host);
    // Short names are drawn repeatedly, so an existing entry is fine as long as it came from the
    // same host name.
    ASSERT_TRUE(added || it->second == host) << "two names share a form";
  }
}

TEST(HostNameForm, ProgramNamesThatNoHostNameGivesAreRefused) {
  const struct {
    const char* what;
    std::string program;
  } cases[] = {
      {"empty", ""},
      {"a forbidden character", "a?b"},
      {"an escaped letter", "\xF0\xE1"},
      {"escaped bytes that make a character", "\xF1\xC6\xF1\xAC"},
      {"an escaped character with a plain form", "\xF9\xA4\xF0\xD0"},
      {"an escaped slash", "a\xF0\xAF"},
      {"an escaped NUL", "a\xF0\x80"},
      {"a user-defined character with an ASCII trail", "\xF0\x40"},
      {"an unused digit", "\xF9\xFC"},
      {"a BMP escape without its second digit", "\xF9\xB8"},
      {"an astral escape beyond U+10FFFF", "\xF9\xCF\xF9\xFC\xF9\xFC"},
      {"an IBM duplicate of an NEC character", "\xEE\xF9"},
      {"a lead byte at the end", "a\x81"},
  };
  // Decoding accepts only the form that encoding would produce; otherwise two program names could
  // mean one file. F1 C6 F1 AC holds the digits 195 and 169, the bytes C3 A9, but those make é,
  // whose form is F2 EF.
  for (const auto& c : cases) EXPECT_EQ(win::ProgramNameToHostName(c.program), std::nullopt) << c.what;
}

TEST(HostNameForm, TypedTextKeepsItsAsciiAndTakesTheNamesFormForTheRest) {
  struct Case {
    std::string typed;
    std::string program;
  };
  // A typed question mark or backslash stays plain here, while HostNameToProgramName would escape
  // it as part of a name.
  const Case cases[] = {
      {"C:\\Photos\\a?b", "C:\\Photos\\a?b"},
      {"写真", *win::Utf8ToCp932("写真")},
      {"Zoë", *win::HostNameToProgramName("Zoë")},
      {"a—b", *win::HostNameToProgramName("a—b")},
      {"C:\\Zoë\\😀", "C:\\" + *win::HostNameToProgramName("Zoë") + "\\" + *win::HostNameToProgramName("😀")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::HostTextToProgramText(c.typed), c.program) << c.typed;
    EXPECT_EQ(win::ProgramTextToScreenText(c.program), c.typed);
  }
  // A broken escape shows as "?", as other text without a form does.
  EXPECT_EQ(win::ProgramTextToScreenText("a\xF9\xB8" "b\xF9\xFC"), "a?b?");
  // A double-byte code without a character gives one question mark, not one for each byte.
  EXPECT_EQ(win::ProgramTextToScreenText("\x85\x40"), "?");
}

}  // namespace
