// Host names of every kind in the running program: each picture is listed with
// its thumbnail, and moving, renaming, deleting and taking each back reach its
// exact host bytes. Host names are written as hex escapes, which the compiler
// does not convert.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/mivu_doc.h"
#include "fileops/picture_details.h"
#include "platform/drives.h"
#include "platform/gui/messages.h"
#include "platform/profile.h"
#include "res/resource_ids.h"
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the program over a folder with one picture for each row of kNames and a plain.jpg, and
// compares the host files with what the table lists. The table holds program names, so the tests
// look pictures up by host name through EntryOf, and do so again once an action may have changed
// the table. Moves go in as commands, renames and deletes as direct calls, and TakeBack follows
// each one, so that the next step and the next row start from the same folder. The last test makes
// a folder of its own and starts the program twice.
struct NameCase {
  const char* what;
  std::string host;  // without ".jpg"
};

// The control character's literal is split because a hex escape swallows every hex digit after it:
// unsplit, \x01b would be the single byte 0x1B. The é of the "not UTF-8" row is the lone byte E9,
// where the first row has the valid pair C3 A9.
const NameCase kNames[] = {
    {"accented Latin", "caf\xC3\xA9"},
    {"emoji", "\xF0\x9F\x98\x80"},
    {"Hangul", "\xEC\x82\xAC\xEC\xA7\x84"},
    {"Cyrillic beyond code page 932", "\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD0\xB0"},
    {"simplified Chinese", "\xE9\xA3\x8E\xE6\x99\xAF"},
    {"not UTF-8", "caf\xE9"},
    {"backslash", "a\\b"},
    {"colon", "a:b"},
    {"star", "a*b"},
    {"question mark", "a?b"},
    {"quote", "a\"b"},
    {"less than", "a<b"},
    {"greater than", "a>b"},
    {"bar", "a|b"},
    {"control character", "a\x01" "b"},
    {"user-defined area in UTF-8", "\xEE\x80\x80\xEE\x9D\x97"},
};

// Lets DeletePicture run without driving the view; the test then selects an entry itself.
class QuietListener : public RemoveEntryListener {
 public:
  void ShowEntryAfterRemoval(int) override {}
  void RefreshImageWindowIfShown() override {}
  void SetAutoPlayRange(int, int) override {}
};

class HostNamesProgramTest : public mivu_test::ProgramFixture {
 protected:
  // Store, pictures and profile must be in place before Start, which opens the folder from them;
  // the ticks then let the thumbnails be made.
  void StartOnEveryKind() {
    MakeStore();
    config.Host("c/Sorted");
    std::vector<mivu_test::PictureSpec> pictures{{"plain.jpg"}};
    for (const NameCase& c : kNames) pictures.push_back({c.host + ".jpg"});
    MakePictures("c/Photos", pictures);
    WriteStandardProfile();
    win::WriteProfileString("JPEG_DATA", "MOVE_TO", "C:\\Sorted");
    Start();
    TickUntilIdle();
    view->destination_chosen = 1;
  }
  std::string Photos(const std::string& name) const { return config.root() + "/c/Photos/" + name; }
  // The entry whose program name stands for the host name; -1 when none does.
  int EntryOf(const std::string& host) const {
    for (int i = 0; i < table().count; ++i) {
      const std::string name = table().entries[static_cast<std::size_t>(i)].name;
      // Compares in host form, with the extension on both sides, so a name that does not convert
      // back to exactly the same bytes counts as not found.
      if (win::ProgramNameToHostName(name + ".jpg") == host + ".jpg") return i;
    }
    return -1;
  }
  // The path follows the entry's present name, so a test that needs the old one must ask before
  // renaming. A path without a host form comes back empty and fails the checks that the file
  // exists.
  std::string ThumbnailHostPath(int index) const {
    return win::ToHostPath(view->GetDocument()->GetThumbnailPath(table().entries[static_cast<std::size_t>(index)]))
        .value_or("");
  }
  void TakeBack() {
    // Undo runs through the main frame's command, as a user's would, and the ticks let the table
    // settle before the caller looks an entry up again.
    g_main_frame->SendMessage(win::WM_COMMAND, ID_EDIT_UNDO);
    TickUntilIdle();
  }
};

TEST_F(HostNamesProgramTest, EveryNameIsListedWithAThumbnailMadeFromItsOwnBytes) {
  StartOnEveryKind();
  // Sixteen rows and plain.jpg make 17 entries.
  EXPECT_EQ(table().count, static_cast<int>(std::size(kNames)) + 1);
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    const int index = EntryOf(c.host);
    ASSERT_GE(index, 0);
    const ImageEntry& entry = table().entries[static_cast<std::size_t>(index)];
    EXPECT_EQ(entry.thumbnail_made, 1);
    const std::string thumbnail = ThumbnailHostPath(index);
    // The name keeps the host bytes: "a:b" gives "a:b-", the entry's tag and ".bmp".
    EXPECT_EQ(fs::path(thumbnail).filename().string(), c.host + "-" + entry.tag + ".bmp");
    EXPECT_TRUE(fs::is_regular_file(thumbnail));
  }
}

TEST_F(HostNamesProgramTest, MovesRenamesAndDeletesReachTheExactBytesAndAreTakenBack) {
  StartOnEveryKind();
  const std::string sorted = config.root() + "/c/Sorted/";
  const std::string trash = config.data_home() + "/Trash/files/";
  const StoreSettings store = view->GetDocument()->store_settings();
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    const std::string file = c.host + ".jpg";
    const std::string bytes = mivu_test::ReadHostFile(Photos(file));
    int index = EntryOf(c.host);
    ASSERT_GE(index, 0);

    view->SelectEntry(index, 1);
    g_main_frame->SendMessage(win::WM_COMMAND, ID_MOVE_TO_DESTINATION);
    EXPECT_EQ(mivu_test::ReadHostFile(sorted + file), bytes);
    EXPECT_FALSE(fs::exists(Photos(file)));
    EXPECT_EQ(EntryOf(c.host), -1);
    TakeBack();
    EXPECT_EQ(mivu_test::ReadHostFile(Photos(file)), bytes);
    EXPECT_FALSE(fs::exists(sorted + file));

    // A new name of another kind: the old one with "~ë" added.
    index = EntryOf(c.host);
    // Taking back puts the entry into the table again, so its index is looked up afresh.
    ASSERT_GE(index, 0);
    // Kept from before the rename: the same path must exist again after the rename, and later the
    // delete, is taken back.
    const std::string old_thumbnail = ThumbnailHostPath(index);
    const std::string renamed = c.host + "~\xC3\xAB";
    // RenamePicture takes the program form without an extension. For the "not UTF-8" row the new
    // name mixes the stray byte E9 with a valid ë.
    const std::string new_name = *win::HostNameToProgramName(renamed);
    ASSERT_EQ(RenamePicture(table(), store, index, new_name), RenameOutcome::kRenamed);
    EXPECT_EQ(mivu_test::ReadHostFile(Photos(renamed + ".jpg")), bytes);
    EXPECT_FALSE(fs::exists(Photos(file)));
    EXPECT_TRUE(fs::exists(ThumbnailHostPath(index)));
    // A result of 0 from rfind at position 0 means the file name begins with the new name; the tag
    // after the hyphen is left open.
    EXPECT_EQ(fs::path(ThumbnailHostPath(index)).filename().string().rfind(renamed + "-", 0), 0u);
    TakeBack();
    EXPECT_EQ(mivu_test::ReadHostFile(Photos(file)), bytes);
    EXPECT_FALSE(fs::exists(Photos(renamed + ".jpg")));
    EXPECT_TRUE(fs::exists(old_thumbnail));

    index = EntryOf(c.host);
    ASSERT_GE(index, 0);
    QuietListener listener;
    DeletePicture(table(), store, index, listener);
    view->SelectEntry(0, 1);
    // The trash holds the picture under its own name, with no number added, since each row's
    // delete is taken back before the next.
    EXPECT_EQ(mivu_test::ReadHostFile(trash + file), bytes);
    EXPECT_FALSE(fs::exists(Photos(file)));
    EXPECT_FALSE(fs::exists(old_thumbnail));
    TakeBack();
    EXPECT_EQ(mivu_test::ReadHostFile(Photos(file)), bytes);
    EXPECT_FALSE(fs::exists(trash + file));
    EXPECT_TRUE(fs::exists(old_thumbnail));
    EXPECT_GE(EntryOf(c.host), 0);
  }
}

// A folder whose name code page 932 lacks: the profile holds its program form
// from run to run, and a picture parked in the scrapbook from it goes back there
// through its back-reference.
TEST_F(HostNamesProgramTest, AnEscapedFolderIsReopenedAndGotBackToFromTheScrapbook) {
  MakeStore();
  MakePictures("c/Zo\xC3\xAB", {{"caf\xC3\xA9.jpg"}, {"b.jpg"}});
  const std::string zoe = "C:\\" + *win::HostNameToProgramName("Zo\xC3\xAB");
  WriteStandardProfile();
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", zoe.c_str());
  Start();
  TickUntilIdle();
  ASSERT_EQ(table().open_folder, zoe);
  ASSERT_EQ(table().count, 2);

  const std::string scrapbook = config.root() + "/c/ScrapBook/";
  view->SelectEntry(EntryOf("caf\xC3\xA9"), 1);
  g_main_frame->SendMessage(win::WM_COMMAND, ID_FOLDER_SCRAPBOOK_MOVE);  // park
  EXPECT_TRUE(fs::exists(scrapbook + "caf\xC3\xA9.jpg"));
  // The back-reference takes the picture's name with .src for .jpg, and holds the folder in
  // program form, not host bytes.
  EXPECT_EQ(mivu_test::ReadHostFile(scrapbook + "caf\xC3\xA9.src"), zoe);
  g_main_frame->SendMessage(win::WM_COMMAND, ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  // The same command parks or sends back depending on the folder shown, so the scrapbook must be
  // showing before it is sent again.
  ASSERT_EQ(view->scrapbook_shown, 1);
  view->SelectEntry(EntryOf("caf\xC3\xA9"), 1);
  g_main_frame->SendMessage(win::WM_COMMAND, ID_FOLDER_SCRAPBOOK_MOVE);  // send back
  EXPECT_TRUE(fs::exists(config.root() + "/c/Zo\xC3\xAB/caf\xC3\xA9.jpg"));
  EXPECT_FALSE(fs::exists(scrapbook + "caf\xC3\xA9.src"));
  g_main_frame->SendMessage(win::WM_COMMAND, ID_TOGGLE_SCRAPBOOK);
  TickUntilIdle();
  Stop();

  Start();  // the last folder again, found by the form the profile kept
  TickUntilIdle();
  EXPECT_EQ(table().open_folder, zoe);
  // Both pictures are listed, so the one sent back is there beside b.jpg.
  EXPECT_EQ(table().count, 2);
  EXPECT_GE(EntryOf("caf\xC3\xA9"), 0);
}

}  // namespace
