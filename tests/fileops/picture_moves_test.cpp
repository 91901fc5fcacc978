// The sorting moves outside the program, where a kill can fall anywhere in them.
#include "fileops/picture_moves.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "folder/back_reference.h"
#include "platform/process.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

class SilentListener : public RemoveEntryListener {
 public:
  void ShowEntryAfterRemoval(int) override {}
  void RefreshImageWindowIfShown() override {}
  void SetAutoPlayRange(int, int) override {}
};

// Parks C:\Photos\p.jpg in the scrapbook, as Ctrl+U does.
void ParkPicture() {
  FolderTable table;
  ClearTable(table);
  table.open_folder = "C:\\Photos";
  ImageEntry& entry = table.entries[0];
  std::snprintf(entry.name, sizeof entry.name, "p");
  std::snprintf(entry.tag, sizeof entry.tag, "abc");
  table.count = 1;
  int index = 0;
  SilentListener listener;
  MoveEntryToScrapbook(table, StoreSettings{"C:\\Thumbnails", "C:\\ScrapBook", false}, index, listener);
}

TEST(PictureMovesTest, AParkingKilledAtAnyPointLosesNoPictureAndLeavesNoWrongBackReference) {
  mivu_test::TempConfig config;
  const std::string photos = config.Host("c/Photos"), scrapbook = config.Host("c/ScrapBook");
  std::string picture(1 << 20, '\0');
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 131 >> 7);
  const auto start_parking = [&] {
    fs::remove_all(scrapbook);
    fs::create_directories(scrapbook);
    mivu_test::WriteHostFile(photos + "/p.jpg", picture);
    const pid_t child = fork();
    if (child == 0) {
      ParkPicture();
      _exit(0);
    }
    return child;
  };
  // How long a parking takes until its source is gone: the kills spread over it.
  const win::DWORD began = win::timeGetTime();
  const pid_t timed = start_parking();
  ASSERT_GE(timed, 0);
  while (fs::exists(photos + "/p.jpg")) usleep(100);
  const win::DWORD span_us = (win::timeGetTime() - began + 1) * 1000;
  waitpid(timed, nullptr, 0);
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    SCOPED_TRACE(attempt);
    const pid_t child = start_parking();
    ASSERT_GE(child, 0);
    usleep(span_us * static_cast<win::DWORD>(attempt) / kAttempts);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const bool in_photos = fs::exists(photos + "/p.jpg"), parked = fs::exists(scrapbook + "/p.jpg");
    EXPECT_TRUE(in_photos || parked);
    // Under its own name a picture is whole, wherever it is.
    EXPECT_TRUE(!in_photos || mivu_test::ReadHostFile(photos + "/p.jpg") == picture);
    EXPECT_TRUE(!parked || mivu_test::ReadHostFile(scrapbook + "/p.jpg") == picture);
    const bool referenced = fs::exists(scrapbook + "/p.src");
    // Killed between its creation and its write, a back-reference is empty: no
    // folder, so sending back refuses; never a wrong one.
    const std::string reference = referenced ? mivu_test::ReadHostFile(scrapbook + "/p.src") : "";
    EXPECT_TRUE(reference.empty() || reference == "C:\\Photos") << reference;
  }
}

}  // namespace
