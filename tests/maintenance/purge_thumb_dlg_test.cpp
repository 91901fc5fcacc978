#include "maintenance/purge_thumb_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <functional>

#include "platform/gui/messages.h"
#include "res/control_ids.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace maintenance_test {
namespace {

class ScriptedPurgeDlg : public CPurgeThumbDlg {
 public:
  using CPurgeThumbDlg::CPurgeThumbDlg;
  std::function<bool(ScriptedPurgeDlg&)> on_tick;
  int ticks = 0;
  bool press_before_first_tick = false;

  win::BOOL OnInitDialog() override {
    const win::BOOL result = CPurgeThumbDlg::OnInitDialog();
    if (press_before_first_tick) Press(win::IDOK);
    return result;
  }

  void OnTimer(win::UINT_PTR id) override {
    CPurgeThumbDlg::OnTimer(id);
    ++ticks;
    if (on_tick && !on_tick(*this)) on_tick = nullptr;
  }
  void Press(int id) { SendMessage(win::WM_COMMAND, static_cast<win::WPARAM>(id)); }
  bool Visible(int id) const { return GetDlgItem(id)->IsWindowVisible() != 0; }
};

struct PurgeOutcome {
  std::string drive_line;
  std::string invitation;
  int thumbnails = -1;
  int unneeded = -1;
  std::string asked;        // the message after the scan
  bool delete_offered = false;
  std::string last_message;
  std::string progress_text;  // over the progress bar after the scan
  std::vector<std::string> unreadable;
  std::vector<std::string> left_alone;
  int result = 0;
};

class PurgeThumbDlgTest : public MaintenanceTest {
 protected:
  // Opens the purge, scans and, when it is offered and confirm is set, deletes.
  PurgeOutcome RunPurge(bool confirm) {
    ScriptedPurgeDlg dialog(host_);
    dialog.close_delay_ms = 0;
    PurgeOutcome outcome;
    dialog.on_tick = [&](ScriptedPurgeDlg& d) {
      outcome.drive_line = d.GetDlgItemText(IDC_PURGE_DRIVES);
      outcome.invitation = d.message_text();
      d.Press(win::IDOK);  // the scan; closes the dialog when there is nothing to delete
      outcome.thumbnails = d.thumbnail_count();
      outcome.unneeded = d.unneeded_count();
      outcome.asked = d.message_text();
      outcome.progress_text = d.progress_text();
      outcome.unreadable = d.unreadable();
      outcome.left_alone = d.left_alone();
      outcome.delete_offered = d.Visible(win::IDOK) && d.Visible(win::IDCANCEL);
      // Nothing to delete: the dialog has closed itself.
      if (d.Visible(win::IDCANCEL)) d.Press(confirm && outcome.delete_offered ? win::IDOK : win::IDCANCEL);
      outcome.last_message = d.message_text();
      return false;
    };
    outcome.result = dialog.DoModal();
    return outcome;
  }

  // A thumbnail file in the main store at "\c\name".
  void PutThumbnail(const std::string& relative) {
    std::string host = relative;
    std::replace(host.begin(), host.end(), '\\', '/');
    mivu_test::WriteHostFile(config_.Host("c/Thumbs") + host, "thumbnail");
  }
  std::vector<std::string> StoreFiles() { return FilesBelow(config_.Host("c/Thumbs")); }
  static void WriteHostFileAt(const std::string& host_path) {
    mivu_test::WriteHostFile(host_path, "thumbnail");
  }
  static std::string HostForm(std::string relative) {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative.substr(1);
  }
};

TEST_F(PurgeThumbDlgTest, AnEmptyStoreHasNothingToDelete) {
  MakePicture("c/P/a.jpg");
  const PurgeOutcome outcome = RunPurge(true);
  EXPECT_EQ(outcome.drive_line, "対象ハードディスク ： C: ");
  EXPECT_EQ(outcome.invitation, "不要なサムネイルをリストアップします");
  EXPECT_EQ(outcome.thumbnails, 0);
  EXPECT_EQ(outcome.asked, "削除すべきサムネイルはありません");
  EXPECT_FALSE(outcome.delete_offered);
  EXPECT_EQ(outcome.result, win::IDOK);  // closed by itself
}

TEST_F(PurgeThumbDlgTest, TheDriveLineNamesEveryFixedDrive) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "D: fixed " + config_.Host("d"), "E: fixed " + config_.Host("e"),
                     "F: removable " + config_.Host("f"), "G: cdrom " + config_.Host("g")});
  EXPECT_EQ(RunPurge(false).drive_line, "対象ハードディスク ： C: D: E: ");
}

// A thumbnail is needed when a picture on a fixed drive has its name and tag,
// whatever the letter case; an edited picture's old one, names past the last
// needed one, one in the wrong sub-folder and those of a removable drive's
// pictures are not. Only those go, and only once confirmed.
TEST_F(PurgeThumbDlgTest, DeletesExactlyTheThumbnailsNoPictureNeeds) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  MakePicture("c/P/IMG01.JPG");
  MakePicture("c/P/sub/edited.jpg");
  MakePicture("e/MO/on_mo.jpg");
  std::string kept = RelativeThumbnailName("C:\\P\\IMG01.JPG");
  for (char& c : kept) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // img01-kqb.bmp
  const std::string edited_now = RelativeThumbnailName("C:\\P\\sub\\edited.jpg");
  std::string edited_before = edited_now;
  edited_before[edited_before.size() - 5] = edited_before[edited_before.size() - 5] == 'a' ? 'b' : 'a';
  const std::string wrong_folder = std::string("\\") + (kept[1] == 'a' ? 'b' : 'a') + kept.substr(2);
  const std::string on_mo = RelativeThumbnailName("E:\\MO\\on_mo.jpg");
  const std::string past_the_end = "\\z\\zzzz-zzz.bmp";
  for (const std::string& name : {kept, edited_now, edited_before, wrong_folder, on_mo, past_the_end})
    PutThumbnail(name);
  PutThumbnail("\\k\\marker-abc.bmp.Failed");  // not a thumbnail: never counted

  const PurgeOutcome asked = RunPurge(false);
  EXPECT_EQ(asked.thumbnails, 6);
  EXPECT_EQ(asked.unneeded, 4);
  EXPECT_EQ(asked.asked, "4個の不要ｻﾑﾈｲﾙがあります。削除しますか");
  EXPECT_TRUE(asked.delete_offered);
  EXPECT_EQ(asked.result, win::IDCANCEL);
  EXPECT_EQ(StoreFiles().size(), 7u);  // nothing deleted without the second press

  const PurgeOutcome deleted = RunPurge(true);
  EXPECT_EQ(deleted.last_message, "不要サムネイルの削除が完了しました");
  EXPECT_EQ(deleted.result, win::IDOK);
  std::vector<std::string> expected{HostForm(kept), HostForm(edited_now), "k/marker-abc.bmp.Failed"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(StoreFiles(), expected);
}

// A "*.jpeg" or "*.jpe" picture needs its own thumbnail, "name-tag.jpeg.bmp";
// the same name for another kind, or without a picture, is not needed.
TEST_F(PurgeThumbDlgTest, JpegAndJpePicturesKeepTheirThumbnails) {
  MakePicture("c/P/a.jpeg");
  MakePicture("c/P/b.JPE");
  const std::string jpg_form = RelativeThumbnailName("C:\\P\\a.jpeg");   // cuts 4 bytes: "a.-tag.bmp"
  const std::string tag_part = jpg_form.substr(jpg_form.size() - 8, 4);  // "-tag"
  const std::string a_jpeg = jpg_form.substr(0, 3) + "a" + tag_part + ".jpeg.bmp";
  const std::string a_jpg = jpg_form.substr(0, 3) + "a" + tag_part + ".bmp";
  const std::string b_form = RelativeThumbnailName("C:\\P\\b.JPE");  // "b-tag.bmp"
  const std::string b_jpe = b_form.substr(0, b_form.size() - 4) + ".jpe.bmp";
  const std::string b_jpeg = b_form.substr(0, b_form.size() - 4) + ".jpeg.bmp";
  for (const std::string& name : {a_jpeg, a_jpg, b_jpe, b_jpeg}) PutThumbnail(name);

  const PurgeOutcome deleted = RunPurge(true);
  EXPECT_EQ(deleted.thumbnails, 4);
  EXPECT_EQ(deleted.unneeded, 2);
  std::vector<std::string> expected{HostForm(a_jpeg), HostForm(b_jpe)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(StoreFiles(), expected);
}

// "実行" pressed before the first tick: the count it asks about stays on the
// screen, not the invitation, so the second press deletes what was shown.
TEST_F(PurgeThumbDlgTest, APressBeforeTheFirstTickKeepsTheCountShown) {
  MakePicture("c/P/a.jpg");
  PutThumbnail("\\q\\orphan-qqq.bmp");
  ScriptedPurgeDlg dialog(host_);
  dialog.press_before_first_tick = true;
  std::string shown, drive_line;
  dialog.on_tick = [&](ScriptedPurgeDlg& d) {
    shown = d.message_text();
    drive_line = d.GetDlgItemText(IDC_PURGE_DRIVES);
    d.Press(win::IDCANCEL);
    return false;
  };
  EXPECT_EQ(dialog.DoModal(), win::IDCANCEL);
  EXPECT_EQ(shown, "1個の不要ｻﾑﾈｲﾙがあります。削除しますか");
  EXPECT_EQ(drive_line, "対象ハードディスク ： C: ");
  EXPECT_EQ(StoreFiles().size(), 1u);
}

// A store typed with a trailing "\\" in the settings names the same thumbnails.
TEST_F(PurgeThumbDlgTest, AStoreWithATrailingBackslashKeepsWhatIsNeeded) {
  host_.main_store = "C:\\Thumbs\\";
  MakePicture("c/P/a.jpg");
  const std::string needed = RelativeThumbnailName("C:\\P\\a.jpg");
  PutThumbnail(needed);
  PutThumbnail("\\q\\gone-qqq.bmp");
  const PurgeOutcome outcome = RunPurge(true);
  EXPECT_EQ(outcome.thumbnails, 2);
  EXPECT_EQ(outcome.unneeded, 1);
  EXPECT_EQ(StoreFiles(), std::vector<std::string>{HostForm(needed)});
}

// Beyond 2,048 folders (where a fixed list would stop) a picture still protects its thumbnail.
TEST_F(PurgeThumbDlgTest, PicturesBeyondTwoThousandFoldersStillCount) {
  const std::string many = config_.Host("c/Many");
  for (int i = 0; i < 2'100; ++i) ASSERT_EQ(mkdir((many + "/f" + std::to_string(i)).c_str(), 0700), 0);
  MakePicture("c/Many/f2099/last.jpg");
  const std::string needed = RelativeThumbnailName("C:\\Many\\f2099\\last.jpg");
  PutThumbnail(needed);
  PutThumbnail("\\q\\gone-qqq.bmp");
  const PurgeOutcome outcome = RunPurge(true);
  EXPECT_EQ(outcome.unneeded, 1);
  EXPECT_EQ(StoreFiles(), std::vector<std::string>{HostForm(needed)});
}

// A folder that cannot be read may hold the picture of any thumbnail: the purge
// says how many could not be read and deletes nothing. Links that loop are
// walked once and stop nothing.
TEST_F(PurgeThumbDlgTest, AnUnreadableFolderDeletesNothingAndLoopsAreWalkedOnce) {
  const std::string p = config_.Host("c/P");
  ASSERT_EQ(symlink(".", (p + "/self").c_str()), 0);
  ASSERT_EQ(symlink("..", (p + "/up").c_str()), 0);
  ASSERT_EQ(symlink(config_.Host("c").c_str(), (p + "/root").c_str()), 0);
  MakePicture("c/P/a.jpg");
  const std::string needed = RelativeThumbnailName("C:\\P\\a.jpg");
  PutThumbnail(needed);
  PutThumbnail("\\q\\orphan-qqq.bmp");
  PurgeOutcome outcome = RunPurge(false);
  EXPECT_EQ(outcome.unneeded, 1);
  EXPECT_EQ(outcome.asked, "1個の不要ｻﾑﾈｲﾙがあります。削除しますか");

  // Deeper than the host's path limit: the walk cannot read it.
  const std::string long_name = mivu_test::MakeFoldersBeyondPathLimit(p);
  outcome = RunPurge(true);
  EXPECT_EQ(outcome.asked, "1個のﾌｫﾙﾀﾞが読めないので削除しません");
  ASSERT_EQ(outcome.unreadable.size(), 1u);
  EXPECT_EQ(outcome.progress_text, "読めないﾌｫﾙﾀﾞ： " + outcome.unreadable[0]);
  EXPECT_TRUE(outcome.unreadable[0].starts_with("C:\\P\\" + long_name)) << outcome.unreadable[0];
  EXPECT_FALSE(outcome.delete_offered);
  EXPECT_EQ(outcome.unneeded, 0);
  EXPECT_EQ(outcome.result, win::IDCANCEL);
  EXPECT_EQ(StoreFiles().size(), 2u);

  mivu_test::RemoveDeepFolders(p, long_name);
}

// A fixed drive whose folder is missing (a disk unplugged, a mount point not
// mounted) or cannot be read may hold the picture of any thumbnail: nothing is
// deleted, and the refusal names the drive.
TEST_F(PurgeThumbDlgTest, AFixedDriveWithoutItsFolderDeletesNothingAndIsNamed) {
  MakePicture("c/P/a.jpg");
  PutThumbnail("\\q\\orphan-qqq.bmp");
  const struct {
    const char* name;
    std::string drive_line;
    const char* first;
  } cases[] = {
      {"missing", "D: fixed " + config_.root() + "/unplugged", "D:\\"},
      {"a file", "D: fixed " + config_.root() + "/config/drives", "D:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_.SetDrives({"C: fixed " + config_.Host("c"), c.drive_line});
    const PurgeOutcome outcome = RunPurge(true);
    EXPECT_EQ(outcome.asked, "1個のﾌｫﾙﾀﾞが読めないので削除しません");
    EXPECT_EQ(outcome.progress_text, std::string("読めないﾌｫﾙﾀﾞ： ") + c.first);
    EXPECT_FALSE(outcome.delete_offered);
    EXPECT_EQ(StoreFiles().size(), 1u);
  }
  if (geteuid() != 0) {  // permissions do not stop the superuser
    const std::string locked = config_.Host("locked");
    config_.SetDrives({"C: fixed " + config_.Host("c"), "E: fixed " + locked});
    chmod(locked.c_str(), 0);
    const PurgeOutcome outcome = RunPurge(true);
    chmod(locked.c_str(), 0700);
    EXPECT_EQ(outcome.asked, "1個のﾌｫﾙﾀﾞが読めないので削除しません");
    EXPECT_EQ(outcome.progress_text, "読めないﾌｫﾙﾀﾞ： E:\\");
    EXPECT_EQ(StoreFiles().size(), 1u);
  }
}

// A store sub-folder that is a link leads out of the store, or to another
// letter's thumbnails: nothing in it is deleted, and it is named. The rest of
// the store is purged as usual, and swept of killed writers' temporaries.
TEST_F(PurgeThumbDlgTest, AStoreSubFolderThatIsALinkIsLeftAlone) {
  const std::string store = config_.Host("c/Thumbs");
  const std::string outside = config_.Host("outside");
  for (const char* name : {"/one-aaa.bmp", "/two-bbb.bmp", "/three-ccc.bmp"}) WriteHostFileAt(outside + name);
  fs::remove(store + "/q");
  ASSERT_EQ(symlink(outside.c_str(), (store + "/q").c_str()), 0);
  MakePicture("c/P/a.jpg");
  const std::string needed = RelativeThumbnailName("C:\\P\\a.jpg");
  const char letter = needed[1];
  // Another letter's folder reached through a link names its thumbnails wrongly.
  const char linked_letter = letter == 'x' ? 'y' : 'x';
  fs::remove(store + "/" + linked_letter);
  ASSERT_EQ(symlink((store + "/" + letter).c_str(), (store + "/" + linked_letter).c_str()), 0);
  PutThumbnail(needed);
  PutThumbnail("\\m\\orphan-mmm.bmp");
  // Killed writers' temporaries go with the scan, but only inside the store.
  PutThumbnail("\\m\\.mivu-info-0BADF00D");
  PutThumbnail("\\m\\.mivu-thumb-0BADF00D");
  WriteHostFileAt(outside + "/.mivu-info-0BADF00D");

  const PurgeOutcome outcome = RunPurge(true);
  std::vector<std::string> left_alone = outcome.left_alone;
  std::sort(left_alone.begin(), left_alone.end());
  std::vector<std::string> expected_left{"C:\\Thumbs\\q", std::string("C:\\Thumbs\\") + linked_letter};
  std::sort(expected_left.begin(), expected_left.end());
  EXPECT_EQ(left_alone, expected_left);
  EXPECT_EQ(outcome.asked, "1個の不要ｻﾑﾈｲﾙがあります。削除しますか");
  EXPECT_EQ(outcome.progress_text, "ﾘﾝｸのﾌｫﾙﾀﾞは除外： " + outcome.left_alone.front());
  EXPECT_EQ(FilesBelow(outside).size(), 4u);
  EXPECT_TRUE(fs::exists(store + HostForm(needed).insert(0, "/")));
  EXPECT_EQ(FilesBelow(store + "/m"), std::vector<std::string>{});
}

}  // namespace
}  // namespace maintenance_test
