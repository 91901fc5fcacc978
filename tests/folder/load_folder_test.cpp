/*
 * Runs LoadFolder and AppendEntry on real files in a temporary host tree whose folders stand
 * behind drive letters, then checks the folder table and the calls made to the listener. A test
 * lays out files with fixed sizes and times, calls Load, and reads the entries from table_ and the
 * recorded calls from view_. Thumbnail names contain a tag made from the picture's size and time,
 * so tests that need a thumbnail mostly load once to learn the tag, write the file, and load
 * again. The table and the view live through a whole test: Load clears the table, but the view's
 * records pile up until the test replaces it.
 */
#include "folder/load_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cfile.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kJpegTime = 1'000'000'000;  // even, so creation time = modification time

// Sets access and modification time alike, to whole seconds. A failed ASSERT here returns from
// this helper only; the calling test records the failure and runs on.
void SetHostTime(const std::string& host_path, std::time_t mtime) {
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0) << host_path;
}

// The time is set after the write, because writing would stamp the file with the present time. The
// content is just 'x' bytes, so what these tests check rests on names, sizes and times and never
// on a decodable picture.
void MakeHostFile(const std::string& host_path, std::size_t size, std::time_t mtime = kJpegTime) {
  mivu_test::WriteHostFile(host_path, std::string(size, 'x'));
  SetHostTime(host_path, mtime);
}

// Records the listener calls so that a test can compare them afterwards. The starting values of
// current and range are ones no test expects, so a call that was never made shows up as a
// mismatch.
struct FakeView : FolderLoadListener {
  void AddToHistory(const std::string& folder) override { history.push_back(folder); }
  // Hands the name out once and leaves an empty one behind, so a test must set name_to_select
  // again before each load that should use it.
  std::string TakeNameToSelect() override { return std::exchange(name_to_select, std::string()); }
  void SetCurrentEntry(int index) override { current = index; }
  void SelectEntryWithoutRedraw(int index) override { selected.push_back(index); }
  void ShowArrowCursor() override { ++arrow_cursors; }
  void SetAutoPlayRange(int first, int last) override { range = {first, last}; }
  void RepaintAll() override { ++repaints; }

  std::vector<std::string> history;
  std::string name_to_select;
  int current = -1;
  std::vector<int> selected;
  int arrow_cursors = 0;
  std::pair<int, int> range = {-9, -9};
  int repaints = 0;
};

class LoadFolderTest : public ::testing::Test {
 protected:
  LoadFolderTest() {
    // Two fixed drives and one removable one: pictures on C: use the main store on D:, while E:
    // can also have a store of its own.
    config_.SetDrives({"C: fixed " + config_.Host("c"), "D: fixed " + config_.Host("d"),
                       "E: removable " + config_.Host("e")});
    settings_.main_store = "D:\\Thumbs";
    settings_.scrapbook_folder = "C:\\ScrapBook";
    // MainThumbnail picks the subfolder by the first character of the tag, so one is prepared for
    // each letter from a to z.
    for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("d/Thumbs/") + c);
  }

  std::string Pictures() const { return config_.Host("c/Pictures"); }

  // Loads a cleared table from the open folder.
  void Load(const std::string& folder) {
    // Tests load repeatedly into the same table. LoadFolder has no folder parameter and reads
    // open_folder, which is therefore set after the clearing and before the call.
    ClearTable(*table_);
    table_->open_folder = folder;
    LoadFolder(*table_, settings_, view_);
  }

  // The host path of the main-store thumbnail of the entry.
  std::string MainThumbnail(const ImageEntry& entry) const {
    // Holds for "*.jpg" pictures only: the thumbnail of a "*.jpeg" one ends in ".jpeg.bmp". The
    // entry's tag must already be filled in, by a load or by ThumbTag.
    return config_.Host("d/Thumbs") + "/" + entry.tag[0] + "/" + entry.name + "-" + entry.tag + ".bmp";
  }

  // Gives the names in table order, without extensions, and stops at count, so the empty slot
  // behind the last entry is not included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table_->count; ++i) names.emplace_back(table_->entries[i].name);
    return names;
  }

  mivu_test::TempConfig config_;
  StoreSettings settings_;
  std::unique_ptr<FolderTable> table_ = std::make_unique<FolderTable>();
  FakeView view_;
};

TEST_F(LoadFolderTest, SortsCaseInsensitivelyAndCutsTheExtension) {
  MakeHostFile(Pictures() + "/b.jpg", 10);
  MakeHostFile(Pictures() + "/A.JPG", 20);
  MakeHostFile(Pictures() + "/c.jpg", 30);
  MakeHostFile(Pictures() + "/notes.txt", 5);
  Load("C:\\Pictures");

  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "b", "c"}));
  const ImageEntry& a = table_->entries[0];
  EXPECT_EQ(a.size, 20);
  EXPECT_EQ(a.modification_time, kJpegTime);
  EXPECT_EQ(a.creation_time, kJpegTime);
  char tag[4];
  // The expected tag is computed from size and time alone; the file's name has no part in it.
  ThumbTag(20, kJpegTime, tag);
  EXPECT_STREQ(a.tag, tag);
  EXPECT_EQ(a.thumbnail_made, 0);
  // A flag, not a count: all three pictures lack a thumbnail and it is still 1.
  EXPECT_EQ(table_->missing_thumbnails, 1);
  EXPECT_EQ(table_->changed, 0);

  EXPECT_EQ(view_.history, (std::vector<std::string>{"C:\\Pictures"}));
  EXPECT_EQ(view_.current, 0);
  EXPECT_EQ(view_.selected, (std::vector<int>{0}));
  EXPECT_EQ(view_.arrow_cursors, 1);
  // Both ends are inclusive, so three entries give 0 to 2.
  EXPECT_EQ(view_.range, std::make_pair(0, 2));
}

TEST_F(LoadFolderTest, NamesThatDifferOnlyInCaseAreTwoEntriesEachNamingItsOwnFile) {
  // Needs a host file system that tells letter case apart; otherwise the second write would
  // replace the first file and only one entry would be left.
  MakeHostFile(Pictures() + "/a.jpg", 10);
  MakeHostFile(Pictures() + "/A.JPG", 20);
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, 2);
  for (int i = 0; i < 2; ++i) {
    const ImageEntry& entry = table_->entries[i];
    SCOPED_TRACE(EntryFileName(entry));
    // The path the entry gives is its own file, whose size it shows.
    win::CFileStatus status;
    // Goes back through the drive mapping with the entry's own file name. If the lookup ignored
    // case, both entries could reach the same file, and one of the sizes 10 and 20 would not
    // match.
    ASSERT_TRUE(win::CFile::GetStatus((table_->open_folder + "\\" + EntryFileName(entry)).c_str(), status));
    EXPECT_EQ(status.m_size, entry.size);
    EXPECT_EQ(entry.size, std::string(entry.name) == "a" ? 10 : 20);
  }
  EXPECT_NE(EntryFileName(table_->entries[0]), EntryFileName(table_->entries[1]));
  EXPECT_STRNE(table_->entries[0].tag, table_->entries[1].tag);
}

// "*.jpeg" and "*.jpe" in any case are pictures as "*.jpg" is; each entry keeps
// its kind, so that "a.jpg" and "a.jpeg" are two entries with two thumbnails, and
// a "*.jpg" picture's thumbnail keeps the name it always had.
TEST_F(LoadFolderTest, JpegAndJpeFilesAreListedBesideJpgFilesEachWithItsOwnThumbnail) {
  // Four of the seven qualify. "d.jpx" has another extension, "e.jpg.bak" ends in ".bak", and
  // "jpeg" has no extension at all. The equal size and time give all four the same tag, so only
  // name and kind can keep their thumbnail paths apart.
  for (const char* name : {"a.jpg", "a.jpeg", "B.JPE", "c.Jpeg", "d.jpx", "e.jpg.bak", "jpeg"})
    MakeHostFile(Pictures() + "/" + name, 100);
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, 4);
  const struct {
    const char* name;
    PictureExtension extension;
    const char* file_name;
  } expected[] = {{"a", PictureExtension::kJpeg, "a.jpeg"},  // whole names in order: "e" before "g"
                  {"a", PictureExtension::kJpg, "a.jpg"},
                  {"B", PictureExtension::kJpe, "B.JPE"},  // the file's own letter case
                  {"c", PictureExtension::kJpeg, "c.Jpeg"}};
  std::set<std::string> thumbnails;
  for (int i = 0; i < 4; ++i) {
    ImageEntry& entry = table_->entries[i];
    EXPECT_STREQ(entry.name, expected[i].name) << i;
    EXPECT_EQ(entry.extension, expected[i].extension) << i;
    EXPECT_EQ(EntryFileName(entry), expected[i].file_name);
    thumbnails.insert(GetThumbnailPath(*table_, settings_, entry));
  }
  // A set drops duplicates, so a size of 4 proves that no two entries share a thumbnail path.
  EXPECT_EQ(thumbnails.size(), 4u);
  const std::string tag = table_->entries[0].tag;
  // Entry 0's tag serves for entry 1 too, since both files have the same size and time. Only the
  // "*.jpeg" kind adds its extension to the thumbnail name.
  EXPECT_EQ(GetThumbnailPath(*table_, settings_, table_->entries[1]),
            "D:\\Thumbs\\" + tag.substr(0, 1) + "\\a-" + tag + ".bmp");
  EXPECT_EQ(GetThumbnailPath(*table_, settings_, table_->entries[0]),
            "D:\\Thumbs\\" + tag.substr(0, 1) + "\\a-" + tag + ".jpeg.bmp");

  // The name to select after loading tells the two apart by their file names.
  view_.name_to_select = "a.jpg";
  Load("C:\\Pictures");
  EXPECT_EQ(view_.current, 1);
  view_.name_to_select = "b.JPE";  // a name is exact, an extension is not
  Load("C:\\Pictures");
  // "b" does not match "B", so the load falls back to the first entry.
  EXPECT_EQ(view_.current, 0);
  view_.name_to_select = "B.JPE";
  Load("C:\\Pictures");
  EXPECT_EQ(view_.current, 2);
  view_.name_to_select = "c";  // a name alone, as a remembered one of old
  Load("C:\\Pictures");
  EXPECT_EQ(view_.current, 3);

  // Appended by its file name, a dropped picture keeps its kind.
  MakeHostFile(Pictures() + "/new.JPEG", 100);
  // The file on disk is "new.JPEG": the extension is matched without regard to case here too. The
  // new entry goes to index 4, behind the four already loaded.
  ASSERT_EQ(AppendEntry(*table_, settings_, "new.jpeg", view_), 1);
  EXPECT_EQ(table_->entries[4].extension, PictureExtension::kJpeg);
  // The file exists, but its extension is not a picture's, so nothing is appended.
  EXPECT_EQ(AppendEntry(*table_, settings_, "d.jpx", view_), 0);
}

TEST_F(LoadFolderTest, TwoCopiesWhoseNamesDifferOnlyInCaseEachFindOnlyTheirOwnThumbnail) {
  // The same size and time: the same tag, thumbnail names equal but for case.
  MakeHostFile(Pictures() + "/a.jpg", 10);
  MakeHostFile(Pictures() + "/A.JPG", 10);
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, 2);
  ASSERT_STREQ(table_->entries[0].tag, table_->entries[1].tag);
  // Finds out which of the two came first instead of assuming an order between names equal but for
  // case.
  const int lower = std::string(table_->entries[0].name) == "a" ? 0 : 1;
  // Written with the picture's own default time, so it counts as current for the entry whose name
  // it bears.
  MakeHostFile(MainThumbnail(table_->entries[lower]), 16000);
  Load("C:\\Pictures");
  EXPECT_EQ(table_->entries[lower].thumbnail_made, 1);
  EXPECT_EQ(table_->entries[1 - lower].thumbnail_made, 0) << "a.jpg's thumbnail is not A.JPG's";
  EXPECT_EQ(table_->missing_thumbnails, 1);

  MakeHostFile(MainThumbnail(table_->entries[1 - lower]), 16000);
  Load("C:\\Pictures");
  EXPECT_EQ(table_->entries[0].thumbnail_made + table_->entries[1].thumbnail_made, 2);
  // One picture alone finds its thumbnail whatever the letter case, as on Windows.
  fs::remove(Pictures() + "/A.JPG");
  // Leaves a.jpg with only the thumbnail named after "A". Finding it now shows that the strict
  // match by case applies only while both pictures are in the folder.
  fs::remove(MainThumbnail(table_->entries[lower]));
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, 1);
  EXPECT_EQ(table_->entries[0].thumbnail_made, 1);
}

TEST_F(LoadFolderTest, AThumbnailIsCurrentWithinThreeSeconds) {
  struct Case {
    const char* name;
    int thumbnail_offset;  // seconds after the JPEG's time; 99: no thumbnail file
    int made;
  };
  // The limit itself is outside: a difference of 2 seconds either way is current, 3 seconds either
  // way is not.
  const Case cases[] = {{"same", 0, 1}, {"later2", 2, 1}, {"earlier2", -2, 1}, {"later3", 3, 0},
                        {"earlier3", -3, 0}, {"none", 99, 0}};
  for (const Case& c : cases) MakeHostFile(Pictures() + "/" + c.name + ".jpg", 100);
  // This first load only supplies the tags that the thumbnail names need; the second one is
  // judged.
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, 6);
  for (const Case& c : cases) {
    for (int i = 0; i < table_->count; ++i) {
      const ImageEntry& entry = table_->entries[i];
      if (std::string(entry.name) != c.name || c.thumbnail_offset == 99) continue;
      MakeHostFile(MainThumbnail(entry), 15798, kJpegTime + c.thumbnail_offset);
    }
  }

  Load("C:\\Pictures");
  for (int i = 0; i < table_->count; ++i) {
    const ImageEntry& entry = table_->entries[i];
    for (const Case& c : cases) {
      if (std::string(entry.name) == c.name) {
        EXPECT_EQ(entry.thumbnail_made, c.made) << c.name;
      }
    }
    EXPECT_EQ(entry.removable_store, 0);
  }
  // Three of the six have no current thumbnail, and the flag is still 1.
  EXPECT_EQ(table_->missing_thumbnails, 1);
}

TEST_F(LoadFolderTest, NoMissingThumbnailsWhenAllAreCurrent) {
  MakeHostFile(Pictures() + "/one.jpg", 100);
  Load("C:\\Pictures");
  MakeHostFile(MainThumbnail(table_->entries[0]), 15798);
  Load("C:\\Pictures");
  EXPECT_EQ(table_->entries[0].thumbnail_made, 1);
  EXPECT_EQ(table_->missing_thumbnails, 0);
}

TEST_F(LoadFolderTest, ListsEveryFileOfALargeFolderInOrder) {
  constexpr int kFiles = 2500;
  for (int i = 0; i < kFiles; ++i) MakeHostFile(Pictures() + "/p" + std::to_string(i) + ".jpg", 1);
  Load("C:\\Pictures");
  ASSERT_EQ(table_->count, kFiles);
  // Plain string comparison is enough here, because the names differ only in their digits and
  // letter case plays no part.
  for (int i = 1; i < table_->count; ++i)
    EXPECT_LT(std::string(table_->entries[i - 1].name), std::string(table_->entries[i].name));
  // Names sort as text, not as numbers: "p999" comes after "p2499" because '9' is greater than
  // '2'.
  EXPECT_STREQ(table_->entries[kFiles - 1].name, "p999");
  EXPECT_EQ(view_.range, std::make_pair(0, kFiles - 1));

  // Appending goes on past any count.
  MakeHostFile(Pictures() + "/new.jpg", 1);
  EXPECT_EQ(AppendEntry(*table_, settings_, "new.jpg", view_), 1);
  EXPECT_EQ(table_->count, kFiles + 1);
  // An appended entry stays at the end: "new" would sort before "p0", yet it takes index 2500.
  EXPECT_STREQ(table_->entries[kFiles].name, "new");
  EXPECT_EQ(view_.range, std::make_pair(0, kFiles));
}

TEST_F(LoadFolderTest, ListsHiddenFilesFoldersNamedJpgAndLongNames) {
  MakeHostFile(Pictures() + "/.hidden.jpg", 1);
  fs::create_directories(Pictures() + "/folder.jpg");
  const std::string long_name(200, 'n');  // far more than a short name field holds
  MakeHostFile(Pictures() + "/" + long_name + ".jpg", 1);
  Load("C:\\Pictures");
  EXPECT_EQ(Names(), (std::vector<std::string>{".hidden", "folder", long_name}));
}

TEST_F(LoadFolderTest, LeavesOutAFileWhoseStatusCannotBeRead) {
  MakeHostFile(Pictures() + "/a.jpg", 1);
  // Listed by the search, gone by the time its status is read.
  fs::create_symlink(Pictures() + "/nowhere", Pictures() + "/gone.jpg");
  MakeHostFile(Pictures() + "/z.jpg", 1);
  Load("C:\\Pictures");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "z"}));
  // The slot behind the last entry can be read and has an empty name. The skipped file leaves no
  // gap: "z" moves up to index 1.
  EXPECT_STREQ(table_->entries[2].name, "");
  EXPECT_EQ(view_.range, std::make_pair(0, 1));
}

// Only files are pictures: a named pipe, a socket or a device (here reached
// through a link) named "*.jpg" is not listed, so no command can open, move or
// delete it as one.
TEST_F(LoadFolderTest, ListsNoPipeSocketOrDevice) {
  MakeHostFile(Pictures() + "/a.jpg", 1);
  ASSERT_EQ(mkfifo((Pictures() + "/pipe.jpg").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", (Pictures() + "/device.jpg").c_str()), 0);
  const std::string socket_path = Pictures() + "/socket.jpg";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  // A socket path has to fit the short sun_path field with its terminating zero. Under a long
  // temporary path the socket part is dropped, and the pipe and the device are still checked.
  const bool have_socket = socket_path.size() < sizeof address.sun_path;
  if (have_socket) {
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    // Binding is what creates the socket file, so it has to come before the load.
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  Load("C:\\Pictures");
  close(server);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(LoadFolderTest, EmptyOrMissingFolderGivesAnEmptyTable) {
  // An existing folder without files, a folder missing from a mapped drive, and a drive letter
  // that SetDrives was never given.
  for (const char* folder : {"C:\\Empty", "C:\\Missing", "Q:\\Unmapped"}) {
    config_.Host("c/Empty");
    // A fresh view per round, so that a value left by the round before cannot pass for a call made
    // in this one.
    view_ = FakeView();
    Load(folder);
    EXPECT_EQ(table_->count, 0) << folder;
    EXPECT_EQ(table_->missing_thumbnails, 0);
    // The current index is 0 even without entries, so count has to be checked before it is used as
    // an index. The range ends at count - 1, here -1.
    EXPECT_EQ(view_.current, 0);
    EXPECT_EQ(view_.range, std::make_pair(0, -1));
  }
}

TEST_F(LoadFolderTest, SelectsTheRememberedNameOrTheFirstEntry) {
  for (const char* name : {"a", "b", "c"}) MakeHostFile(Pictures() + "/" + name + ".jpg", 1);
  struct Case {
    const char* remembered;
    int current;
  };
  // "B" and "gone" match no entry, since names are compared exactly, and both fall back to entry
  // 0.
  for (const Case& c : {Case{"b", 1}, Case{"c", 2}, Case{"gone", 0}, Case{"B", 0}, Case{"", 0}}) {
    view_ = FakeView();
    view_.name_to_select = c.remembered;
    Load("C:\\Pictures");
    EXPECT_EQ(view_.current, c.current) << c.remembered;
    EXPECT_EQ(view_.selected, (std::vector<int>{c.current}));
    // The name is used up even when it matched nothing, so it cannot affect a later load.
    EXPECT_EQ(view_.name_to_select, "");
  }
}

TEST_F(LoadFolderTest, TheScrapbookIsNotAddedToTheHistory) {
  config_.Host("c/ScrapBook");
  Load("c:\\scrapbook");  // compared case-insensitively
  EXPECT_TRUE(view_.history.empty());
  Load("C:\\Pictures");
  Load("C:\\Pictures");
  // One line for each load: opening the same folder twice in a row is recorded twice.
  EXPECT_EQ(view_.history, (std::vector<std::string>{"C:\\Pictures", "C:\\Pictures"}));
}

TEST_F(LoadFolderTest, FindsThumbnailsInTheLocalStoreOfARemovableDrive) {
  config_.Host("e/Photos");
  MakeHostFile(config_.Host("e/Photos") + "/IMG01.jpg", 500);
  Load("E:\\Photos");
  const ImageEntry& entry = table_->entries[0];
  // The removable drive's own store is "Thumbnails" at its root, with the same subfolders by first
  // tag character as the main store.
  const std::string local = config_.Host(std::string("e/Thumbnails/") + entry.tag[0]) + "/IMG01-" +
                            entry.tag + ".bmp";
  MakeHostFile(local, 15798);

  // With local_store off, the thumbnail on the disk itself is not considered, although it is
  // current.
  table_->local_store = 0;
  Load("E:\\Photos");
  EXPECT_EQ(table_->entries[0].thumbnail_made, 0);

  table_->local_store = 1;
  Load("E:\\Photos");
  EXPECT_EQ(table_->entries[0].thumbnail_made, 1);
  // Records that the thumbnail was found in the drive's own store and not in the main one.
  EXPECT_EQ(table_->entries[0].removable_store, 1);
}

TEST_F(LoadFolderTest, AppendEntryAddsTheFileAtTheEndAndMakesItCurrent) {
  MakeHostFile(Pictures() + "/m.jpg", 1);
  Load("C:\\Pictures");
  MakeHostFile(Pictures() + "/a.jpg", 42);

  // Drops what Load recorded, so that the checks below see only the calls of AppendEntry.
  view_ = FakeView();
  ASSERT_EQ(AppendEntry(*table_, settings_, "a.jpg", view_), 1);
  // No sorting on append: "a" stays behind "m".
  EXPECT_EQ(Names(), (std::vector<std::string>{"m", "a"}));
  EXPECT_EQ(table_->entries[1].size, 42);
  EXPECT_EQ(table_->missing_thumbnails, 1);
  EXPECT_EQ(view_.current, 1);
  EXPECT_TRUE(view_.selected.empty());  // the index only, no status line
  EXPECT_EQ(view_.range, std::make_pair(0, 1));
  EXPECT_EQ(view_.repaints, 1);

  MakeHostFile(Pictures() + "/b.jpg", 43);
  // AppendEntry looks for the thumbnail while it adds the entry, so the file must be there first.
  // This entry carries just the name and tag that MainThumbnail needs to work out its path.
  ImageEntry probe;
  std::snprintf(probe.name, sizeof probe.name, "b");
  ThumbTag(43, kJpegTime, probe.tag);
  MakeHostFile(MainThumbnail(probe), 15798, kJpegTime + 1);
  ASSERT_EQ(AppendEntry(*table_, settings_, "b.jpg", view_), 1);
  EXPECT_EQ(table_->entries[2].thumbnail_made, 1);
  // The flag follows the picture just appended: it drops to 0 although "m" and "a" still have no
  // thumbnails.
  EXPECT_EQ(table_->missing_thumbnails, 0);

  EXPECT_EQ(AppendEntry(*table_, settings_, "missing.jpg", view_), 0);
  const std::string too_long(kMaxNameBytes + 1, 'b');
  EXPECT_EQ(AppendEntry(*table_, settings_, (too_long + ".jpg").c_str(), view_), 0);
  // Both refusals leave the table as it was, with three entries and an empty name in the slot
  // behind them.
  EXPECT_EQ(table_->count, 3);
  EXPECT_STREQ(table_->entries[3].name, "");
}

}  // namespace
