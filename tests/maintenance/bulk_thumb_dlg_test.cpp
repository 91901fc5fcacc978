#include "maintenance/bulk_thumb_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <functional>

#include "folder/picture_name.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/messages.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "res/control_ids.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "thumbs/picture_check.h"
#include "thumbs/thumbnail_batch.h"

namespace maintenance_test {
namespace {

// The dialog driven from its own timer ticks, as a user would between them.
class ScriptedBulkDlg : public CBulkThumbDlg {
 public:
  using CBulkThumbDlg::CBulkThumbDlg;
  // Called after each tick; returns false to end the script.
  std::function<bool(ScriptedBulkDlg&)> on_tick;
  int ticks = 0;

  void OnTimer(win::UINT_PTR id) override {
    CBulkThumbDlg::OnTimer(id);
    ++ticks;
    if (on_tick && !on_tick(*this)) on_tick = nullptr;
  }
  void Press(int id) { SendMessage(win::WM_COMMAND, static_cast<win::WPARAM>(id)); }
  bool Visible(int id) const { return GetDlgItem(id)->IsWindowVisible() != 0; }
  std::string Status() const { return GetDlgItemText(IDC_BULK_STATUS); }
  win::CProgressCtrl* Progress() const { return static_cast<win::CProgressCtrl*>(GetDlgItem(IDC_BULK_PROGRESS)); }
};

struct ScanResult {
  int jpegs = -1;
  int missing = -1;
  bool run_shown = false;
  std::string message;
  std::string status;
};

class BulkThumbDlgTest : public MaintenanceTest {
 protected:
  // Opens the dialog on the target, presses "実行" once and closes it.
  ScanResult ScanOnce(const std::string& target) {
    win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", target.c_str());
    ScriptedBulkDlg dialog(host_);
    dialog.jobs = 2;
    ScanResult result;
    dialog.on_tick = [&](ScriptedBulkDlg& d) {
      d.Press(win::IDOK);
      result = {d.jpeg_count(), d.missing_count(), d.Visible(win::IDOK), d.message_text(), d.Status()};
      d.Press(win::IDCANCEL);
      return false;
    };
    EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
    return result;
  }

  // Makes the thumbnails of the tree as a run would.
  void MakeAllThumbnails(const std::string& target) {
    win::FolderTreeWalk walk(kPictureSearchPattern);
    walk.Walk(target);
    std::vector<win::WalkedFile> pictures = walk.TakeFiles();
    KeepPictureFiles(pictures);
    const auto checks = CheckPictures(pictures, ThumbnailCheckStores(host_.main_store, false), 1);
    MakeThumbnailBatch(checks, {host_.main_store}, 1, nullptr);
  }
};

TEST_F(BulkThumbDlgTest, TheScanCountsPicturesAndMissingThumbnails) {
  config_.Host("c/Empty/sub");
  MakePicture("c/P/a.jpg");
  MakePicture("c/P/a.jpeg");  // pictures too, with thumbnails of their own
  MakePicture("c/P/b.JPE");
  MakePicture("c/P/c.jpx");  // no picture's name
  MakePicture("c/P/RECYCLED/r.jpg");
  MakePicture("c/P/Recycled/q.JPG");

  ScanResult empty = ScanOnce("C:\\Empty");
  EXPECT_EQ(empty.jpegs, 0);
  EXPECT_EQ(empty.missing, 0);
  EXPECT_FALSE(empty.run_shown);
  EXPECT_EQ(empty.message, "JPEGﾌｧｲﾙ数：    0   未作成ｻﾑﾈｲﾙ：    0");

  ScanResult tree = ScanOnce("C:\\P\\");
  EXPECT_EQ(tree.jpegs, 4);  // RECYCLED skipped, Recycled walked
  EXPECT_EQ(tree.missing, 4);
  EXPECT_TRUE(tree.run_shown);
  EXPECT_EQ(tree.status, "ｻﾑﾈｲﾙを作成しますか？");
  EXPECT_EQ(tree.message, "JPEGﾌｧｲﾙ数：    4   未作成ｻﾑﾈｲﾙ：    4");

  MakeAllThumbnails("C:\\P");
  ScanResult current = ScanOnce("C:\\P");
  EXPECT_EQ(current.jpegs, 4);
  EXPECT_EQ(current.missing, 0);
  EXPECT_FALSE(current.run_shown);  // nothing to run
  EXPECT_EQ(current.status, "");
}

// With "USE_LOCAL_FOLDER" on, a removable target's thumbnails are looked for in
// the disk's own store, where the run makes them.
TEST_F(BulkThumbDlgTest, ARemovableTargetIsCheckedAgainstItsOwnStore) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  MakePicture("e/Photos/on_disk.jpg");
  MakePicture("e/Photos/in_main.jpg");
  for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("e/Thumbnails/") + c);
  const struct {
    const char* picture;
    const char* store;
  } made[] = {{"E:\\Photos\\on_disk.jpg", "E:\\Thumbnails"}, {"E:\\Photos\\in_main.jpg", "C:\\Thumbs"}};
  for (const auto& m : made) {
    PictureCheck check{m.picture, RelativeThumbnailName(m.picture), false};
    MakeThumbnailBatch({check}, {m.store}, 1, nullptr);
  }

  host_.use_local_folder = true;
  ScanResult local = ScanOnce("E:\\Photos");
  EXPECT_EQ(local.jpegs, 2);
  EXPECT_EQ(local.missing, 1);  // the main store's copy does not count
  host_.use_local_folder = false;
  EXPECT_EQ(ScanOnce("E:\\Photos").missing, 0);  // as folder opening finds them
}

// A run of 3 counts 1 / 3 to 3 / 3 on a bar of 0 … 2, with the program's windows
// hidden, then closes by itself and shows the main window; the next scan finds
// every thumbnail.
TEST_F(BulkThumbDlgTest, ARunMakesTheMissingThumbnailsAndClosesItself) {
  for (const char* name : {"c/P/a.jpg", "c/P/b.jpg", "c/P/sub/c.jpg"}) MakePicture(name, 320, 240);
  win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", "C:\\P");
  ScriptedBulkDlg dialog(host_);
  dialog.jobs = 2;
  std::vector<std::string> statuses;
  int lower = -1, upper = -1;
  bool windows_hidden_while_running = false, progress_shown = false;
  dialog.on_tick = [&](ScriptedBulkDlg& d) {
    if (d.ticks == 1) {
      d.Press(win::IDOK);  // the scan
      EXPECT_EQ(d.missing_count(), 3);
      d.Press(win::IDOK);  // the run
      return true;
    }
    if (d.ticks == 2) {
      d.Progress()->GetRange(lower, upper);
      progress_shown = d.Visible(IDC_BULK_PROGRESS) && !d.Visible(IDC_BULK_MESSAGE) && !d.Visible(IDC_BULK_CHANGE) &&
                       !d.Visible(win::IDOK);
      windows_hidden_while_running = host_.hidden == 1 && host_.shown == 0;
    }
    if (!d.Status().empty() && (statuses.empty() || statuses.back() != d.Status())) statuses.push_back(d.Status());
    return d.ticks < 600;  // a minute at most
  };
  EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 2);
  EXPECT_TRUE(progress_shown);
  EXPECT_TRUE(windows_hidden_while_running);
  EXPECT_EQ(host_.shown, 1);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), "作成中 ...     3 /    3");
  for (std::size_t i = 1; i < statuses.size(); ++i) EXPECT_LT(statuses[i - 1], statuses[i]);
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "FOLDER_OF_ROOT", ""), "C:\\P");
  EXPECT_EQ(host_.broken_pictures, 0);
  EXPECT_EQ(FilesBelow(config_.Host("c/Thumbs")).size(), 3u);

  EXPECT_EQ(ScanOnce("C:\\P").missing, 0);
}

// "戻る" during a run lets the pictures in progress finish (one per thread) and
// keeps every thumbnail made so far, each whole; a broken picture gets its
// placeholder, and the view is told of it once the dialog has closed.
TEST_F(BulkThumbDlgTest, BackDuringARunKeepsWhatWasMade) {
  constexpr int kPictures = 30;
  for (int i = 0; i < kPictures; ++i) MakePicture("c/P/p" + std::to_string(i + 10) + ".jpg", 640, 480);
  mivu_test::WriteHostFile(config_.Host("c/P") + "/p00.jpg", "not a JPEG file");
  const std::string store = config_.Host("c/Thumbs");
  win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", "C:\\P");
  // (A picture's marker comes and goes before its thumbnail.)
  auto thumbnails = [&] {
    const std::vector<std::string> files = FilesBelow(store);
    return static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".bmp"); }));
  };
  auto expect_whole = [&] {
    for (const std::string& file : FilesBelow(store)) {
      if (!file.ends_with(".Failed")) {
        EXPECT_EQ(fs::file_size(store + "/" + file), 15798u) << file;
      }
    }
  };
  // Scans, starts the run and presses "戻る" at the first tick of the run, after
  // wait_for_thumbnail has come true.
  std::string summary;
  auto run_and_stop = [&](const std::function<bool()>& wait_for_thumbnail) {
    ScriptedBulkDlg dialog(host_);
    dialog.jobs = 1;
    dialog.on_tick = [&](ScriptedBulkDlg& d) {
      if (d.ticks == 1) {
        d.Press(win::IDOK);
        d.Press(win::IDOK);
        return true;
      }
      // The run's thread started at this tick.
      for (int wait = 0; wait < 20'000 && !wait_for_thumbnail(); ++wait) win::Sleep(1);
      d.Press(win::IDCANCEL);
      return false;
    };
    EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
    summary = dialog.run_summary();
  };

  run_and_stop([] { return true; });
  EXPECT_LE(thumbnails(), 1u);  // at most the one picture in progress
  {
    // The picture in progress may have been the broken one, which got its placeholder.
    int made = -1, unreadable = -1, left = -1;
    const std::string stopped = "ｻﾑﾈｲﾙ一括作成 中止：作成 ";
    ASSERT_EQ(summary.rfind(stopped, 0), 0u) << summary;
    const std::string numbers = "%d  " + std::string("読めない画像") + " %d";
    ASSERT_EQ(std::sscanf(summary.c_str() + stopped.size(), numbers.c_str(), &made, &unreadable), 2) << summary;
    const std::string not_started = "未作成 ";
    const std::size_t at = summary.find(not_started);
    ASSERT_NE(at, std::string::npos) << summary;
    left = std::atoi(summary.c_str() + at + not_started.size());
    EXPECT_EQ(static_cast<std::size_t>(made + unreadable), thumbnails());
    EXPECT_EQ(made + unreadable + left, kPictures + 1);
  }
  expect_whole();
  EXPECT_EQ(host_.shown, 1);
  const std::size_t before = thumbnails();
  run_and_stop([&] { return thumbnails() > before; });
  const std::size_t kept = thumbnails();
  EXPECT_GT(kept, before);
  expect_whole();

  // The rest, with the broken picture among them.
  ScriptedBulkDlg rest(host_);
  int rest_missing = 0;
  rest.on_tick = [&](ScriptedBulkDlg& d) {
    if (d.ticks == 1) {
      d.Press(win::IDOK);
      EXPECT_EQ(d.jpeg_count(), kPictures + 1);
      EXPECT_EQ(d.missing_count() + static_cast<int>(kept), kPictures + 1);
      rest_missing = d.missing_count();
      d.Press(win::IDOK);
    }
    return d.ticks < 600;
  };
  EXPECT_EQ(rest.DoModal(), win::IDCANCEL);
  EXPECT_EQ(host_.broken_pictures, 1);
  EXPECT_EQ(host_.broken_path, "C:\\P\\p00.jpg");
  EXPECT_EQ(rest.run_summary(),
            "ｻﾑﾈｲﾙ一括作成 終了：作成 " + std::to_string(rest_missing - 1) + "  読めない画像 1（C:\\P\\p00.jpg）");
  // Every thumbnail, the broken picture's a placeholder, and no marker.
  EXPECT_EQ(thumbnails(), static_cast<std::size_t>(kPictures + 1));
  EXPECT_EQ(FilesBelow(store).size(), static_cast<std::size_t>(kPictures + 1));
}

TEST_F(BulkThumbDlgTest, ChangeTakesTheFolderChosenInTheBrowser) {
  MakePicture("c/Chosen/x.jpg");
  win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", "C:\\P");
  std::string browser_title, browser_folder;
  win::SetCommonDialogHook([&](win::CommonDialogDriver& driver) {
    browser_title = driver.Title();
    browser_folder = driver.CurrentHostFolder();
    driver.ChooseHostFolder(config_.Host("c/Chosen"));
  });
  ScriptedBulkDlg dialog(host_);
  std::string shown, message;
  int jpegs = -1;
  dialog.on_tick = [&](ScriptedBulkDlg& d) {
    d.Press(IDC_BULK_CHANGE);
    shown = d.GetDlgItemText(IDC_BULK_TARGET);
    message = d.message_text();
    d.Press(win::IDOK);
    jpegs = d.jpeg_count();
    d.Press(win::IDCANCEL);
    return false;
  };
  dialog.DoModal();
  win::SetCommonDialogHook(nullptr);
  EXPECT_EQ(browser_title, "サムネイル作成対象JPEGフォルダを指定してください");
  EXPECT_EQ(shown, "C:\\Chosen");
  EXPECT_EQ(dialog.target_folder(), "C:\\Chosen");
  EXPECT_EQ(message, "このﾃﾞｨﾚｸﾄﾘ以下をｽｷｬﾝします");
  EXPECT_EQ(jpegs, 1);
}

}  // namespace
}  // namespace maintenance_test
