/*
 * Drives ChooseStartToolbar through files and profile keys in a temporary configuration and checks
 * which start toolbar it returns. The folder toolbar is expected only when ABNORMAL_END is stored
 * as 0, the scrapbook holds no picture and the last folder holds one; the other cases, a missing
 * scrapbook among them, expect the scrapbook toolbar. Files and keys must be in place before the
 * call, since they are its only input.
 */
#include "app/start_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "tests/support/test_support.h"

namespace {

struct StartCase {
  const char* what;
  bool scrapbook_has_jpeg;
  bool folder_has_jpeg;
  int abnormal_end;  // -1: key missing
  int expected;
};

TEST(StartModeTest, ChoosesTheFolderOnlyAfterAnOrderlyEndWithAnEmptyScrapbook) {
  const StartCase cases[] = {
      {"orderly end, empty scrapbook, last folder with pictures", false, true, 0, kToolbarFolder},
      {"killed run", false, true, 1, kToolbarScrapbook},
      {"scrapbook holds pictures", true, true, 0, kToolbarScrapbook},
      {"last folder without pictures", false, false, 0, kToolbarScrapbook},
      {"no marker in the profile", false, true, -1, kToolbarScrapbook},
  };
  for (const StartCase& c : cases) {
    // Built anew for each case: the last case needs ABNORMAL_END to be absent although the earlier
    // ones wrote it.
    mivu_test::TempConfig config;
    const std::string scrap = config.Host("c/Scrap");
    const std::string photos = config.Host("c/Photos");
    if (c.scrapbook_has_jpeg) mivu_test::WriteHostFile(scrap + "/a.jpg", "x");
    // The upper-case extension has to count as a picture too, or the first case would fall back to
    // the scrapbook.
    if (c.folder_has_jpeg) mivu_test::WriteHostFile(photos + "/B.JPG", "x");
    win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\Scrap");
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\Photos");
    if (c.abnormal_end >= 0) win::WriteProfileInt("SETTINGS", "ABNORMAL_END", c.abnormal_end);
    EXPECT_EQ(ChooseStartToolbar(), c.expected) << c.what;
  }
}

TEST(StartModeTest, MissingScrapbookOrFolderStartsOnTheScrapbook) {
  mivu_test::TempConfig config;
  config.Host("c/Photos");
  mivu_test::WriteHostFile(config.Host("c/Photos") + "/a.jpg", "x");
  win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\NoScrap");
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\Photos");
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
  EXPECT_EQ(ChooseStartToolbar(), kToolbarScrapbook);
}

}  // namespace
