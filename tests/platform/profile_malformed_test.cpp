#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/test_support.h"

namespace {

struct Key {
  const char* section;
  const char* key;
};

// Keys the program reads, in sections of several kinds: present, cut off, absent.
constexpr Key kKeys[] = {
    {"THUMBNAIL", "FOLDER"},         {"THUMBNAIL", "NORMAL_COLUMNS"}, {"SCRAPBOOK", "FOLDER"},
    {"JPEG_DATA", "FOLDER_TO_OPEN"}, {"SETTINGS", "ABNORMAL_END"},    {"Position", "MainFrame"},
};

std::vector<std::string> ReadKeys() {
  std::vector<std::string> values;
  for (const Key& k : kKeys) {
    values.push_back(win::GetProfileString(k.section, k.key, "(default)"));
    win::GetProfileInt(k.section, k.key, -1);
  }
  return values;
}

// Every file in malformed/ is a damaged profile (another encoding, odd line ends,
// zero bytes, a cut double-byte character, and inputs that once broke the
// profile functions). It must read, and each write must change its own key only.
TEST(ProfileMalformedTest, DamagedProfilesReadAndKeepOtherKeysAcrossWrites) {
  mivu_test::TempConfig config;
  const std::string ini = config.config_folder() + "/mivu.ini";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MIVU_PROFILE_MALFORMED_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    mivu_test::WriteHostFile(ini, mivu_test::ReadHostFile(entry.path().string()));
    std::vector<std::string> expected = ReadKeys();

    ASSERT_TRUE(win::WriteProfileString("MIVU_TEST", "ADDED", "added"));
    EXPECT_EQ(win::GetProfileString("MIVU_TEST", "ADDED"), "added");
    EXPECT_EQ(ReadKeys(), expected);

    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      ASSERT_TRUE(win::WriteProfileString(kKeys[i].section, kKeys[i].key, "written"));
      expected[i] = "written";
      EXPECT_EQ(ReadKeys(), expected) << "after writing " << kKeys[i].section << "/" << kKeys[i].key;
    }
    EXPECT_EQ(win::GetProfileString("MIVU_TEST", "ADDED"), "added");
  }
  EXPECT_GE(files, 4);
}

}  // namespace
