/*
 * Checks the folder rules behind the settings dialog without any window: which names are refused,
 * how the thumbnail store with its folders a to z is created and judged complete, and how a
 * scrapbook folder is checked and created. The fixture maps C: to a temporary folder, so each
 * result can be compared with the real directories. Failures come back as texts, where a null
 * refusal or an empty message means success.
 */
#include "dialogs/setting_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

class SettingFoldersTest : public ::testing::Test {
 protected:
  SettingFoldersTest() { config_.SetDrives({"C: fixed " + config_.Host("c")}); }
  // Gives the host path behind a C: path, for preparing files and looking at results without going
  // through the code under test.
  std::string HostC(const std::string& relative) const { return config_.root() + "/c/" + relative; }

  mivu_test::TempConfig config_;
};

TEST_F(SettingFoldersTest, ThumbnailFolderRefusals) {
  EXPECT_STREQ(ThumbnailFolderRefusal(""), "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ名を入力してください");
  // The refusal goes by length: these names have one to three characters, while C:\T below has
  // four and is accepted.
  for (const char* root : {"C:\\", "C:", "C", "\\"}) {
    EXPECT_STREQ(ThumbnailFolderRefusal(root), "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｻﾑﾈｲﾙﾌｫﾙﾀﾞにできません") << root;
  }
  EXPECT_EQ(ThumbnailFolderRefusal("C:\\T"), nullptr);
  // Two double-byte characters are four bytes but only two characters.
  EXPECT_NE(ThumbnailFolderRefusal("ＡＢ"), nullptr);
}

TEST_F(SettingFoldersTest, CreatesTheStoreWithItsLetterFolders) {
  // A store whose folder does not exist counts as incomplete, not as an error.
  EXPECT_EQ(ThumbnailStoreComplete("C:\\Mivu\\Thumbs"), 0);
  EXPECT_EQ(CreateThumbnailStore("C:\\Mivu\\Thumbs"), "");
  for (char c = 'a'; c <= 'z'; ++c)
    EXPECT_TRUE(fs::is_directory(HostC(std::string("Mivu/Thumbs/") + c))) << c;
  EXPECT_EQ(ThumbnailStoreComplete("C:\\Mivu\\Thumbs"), 1);
  // Again on a complete store: nothing to do, no failure.
  EXPECT_EQ(CreateThumbnailStore("C:\\Mivu\\Thumbs"), "");
}

TEST_F(SettingFoldersTest, FailedCreationReportsTheLastFailure) {
  // A file where the folder should go: nothing of the store can be made.
  mivu_test::WriteHostFile(HostC("blocked"), "x");
  // All 26 letters fail here, and the message kept is that of the last one, z.
  EXPECT_EQ(CreateThumbnailStore("C:\\blocked\\Thumbs"), "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ C:\\blocked\\Thumbs\\z 作成不能");
  // Only one letter blocked: every other letter is still made.
  fs::create_directories(HostC("Store"));
  // A file named m takes the place of one letter folder. The letters after it must still be
  // created, which the check on z proves.
  mivu_test::WriteHostFile(HostC("Store/m"), "x");
  EXPECT_EQ(CreateThumbnailStore("C:\\Store"), "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ C:\\Store\\m 作成不能");
  EXPECT_TRUE(fs::is_directory(HostC("Store/z")));
  // A single missing letter is enough to make the store incomplete.
  EXPECT_EQ(ThumbnailStoreComplete("C:\\Store"), 0);
}

TEST_F(SettingFoldersTest, ScrapbookChecks) {
  fs::create_directories(HostC("Existing"));
  struct Case {
    const char* folder;
    const char* refusal;
    // Becomes 1 only when the folder was not there before the check; a refused name leaves it at
    // 0.
    int newly_set_up;
  } cases[] = {
      {"C:\\Existing", nullptr, 0},
      {"", "ｽｸﾗｯﾌﾟﾌﾞｯｸに使用するﾌｫﾙﾀﾞ名を入力してください", 0},
      {"C:\\", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません", 0},
      {"C:", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません", 0},
      {"C:x", "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません", 0},
      {"C:\\New\\Scrap", nullptr, 1},
  };
  for (const Case& c : cases) {
    // The check is not a mere query: for an acceptable name that does not exist it creates the
    // folder, parents included.
    ScrapbookCheck check = CheckScrapbookFolder(c.folder);
    if (c.refusal) {
      EXPECT_STREQ(check.refusal, c.refusal) << c.folder;
    } else {
      EXPECT_EQ(check.refusal, nullptr) << c.folder;
    }
    EXPECT_EQ(check.newly_set_up, c.newly_set_up) << c.folder;
    EXPECT_EQ(check.fatal_message, "") << c.folder;
  }
  EXPECT_TRUE(fs::is_directory(HostC("New/Scrap")));
  // Made once, it is an existing folder the next time.
  EXPECT_EQ(CheckScrapbookFolder("C:\\New\\Scrap").newly_set_up, 0);
}

TEST_F(SettingFoldersTest, ScrapbookThatCannotBeMadeIsStillNewAndFatal) {
  mivu_test::WriteHostFile(HostC("file"), "x");
  ScrapbookCheck check = CheckScrapbookFolder("C:\\file\\Scrap");
  EXPECT_EQ(check.refusal, nullptr);
  // The flag tells that the folder was missing beforehand, not that creating it worked, so a
  // caller has to read fatal_message as well.
  EXPECT_EQ(check.newly_set_up, 1);
  EXPECT_EQ(check.fatal_message, "ｽｸﾗｯﾌﾟﾌｫﾙﾀﾞ(C:\\file\\Scrap)作成不能");
}

}  // namespace
