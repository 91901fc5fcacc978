// This folder is compiled as UTF-8; code page 932 bytes are written as escapes.
#include "platform/filesearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

// The trail byte 5C has the value of a backslash, so a search that split or matched names byte by
// byte would break this one in two.
const std::string kHyouJpgCp932 = "\x95\x5C.jpg";  // 表.jpg
// Names code page 932 cannot hold, in their escaped program form.
const std::string kEmojiJpgEscaped = "\xF9\xCF\xF0\xB2\xF3\xE5.jpg";  // U+1F600
// Left as a bare 5C, the converted "¥" would read as a separator, so the program form carries the
// two bytes F2 AB in its place.
const std::string kYenJpgEscaped = "x\xF2\xABy.jpg";                     // "¥", not "\"

// Every name a search reports, with its data.
std::map<std::string, win::_finddata_t> FindAll(const std::string& pattern, bool* found = nullptr) {
  // Runs a whole search through the _findfirst, _findnext, _findclose cycle. Keying by name
  // exposes duplicates but sorts the entries, so a test that cares about the order of results has
  // to call the search functions itself.
  std::map<std::string, win::_finddata_t> results;
  win::_finddata_t data{};
  std::intptr_t handle = win::_findfirst(pattern.c_str(), &data);
  if (found) *found = handle != -1;
  // A search without a match yields -1 and leaves no handle, so there is nothing to step through
  // or close.
  if (handle == -1) return results;
  do {
    // The same data struct is overwritten by each step, so its contents are copied into the map
    // before the next call.
    EXPECT_TRUE(results.emplace(data.name, data).second) << "reported twice: " << data.name;
  } while (win::_findnext(handle, &data) == 0);
  // A finished search must keep answering -1 while its handle stays open, and the handle must
  // still close successfully afterwards.
  EXPECT_EQ(win::_findnext(handle, &data), -1);
  EXPECT_EQ(win::_findclose(handle), 0);
  return results;
}

std::set<std::string> Names(const std::map<std::string, win::_finddata_t>& results) {
  std::set<std::string> names;
  for (const auto& [name, data] : results) names.insert(name);
  return names;
}

// Maps C: to a temporary host folder whose Pics subfolder holds one example of each kind of name
// and attribute. Each test gets its own instance, so files one test adds or removes do not reach
// another.
class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = config_.Host("c");
    config_.SetDrives({"C: fixed " + c_});
    std::string pics = config_.Host("c/Pics");
    // The five bytes written here are the size that AttributesSizesAndTimes expects for b.jpg.
    for (const char* name : {"A.JPG", "b.jpg", "c.jpeg", "d.txt", "noext", ".hidden.jpg", "ro.jpg"})
      WriteHostFile(pics + "/" + name, "12345");
    WriteHostFile(pics + "/\xE8\xA1\xA8.jpg", "x");           // 表.jpg
    WriteHostFile(pics + "/\xF0\x9F\x98\x80.jpg", "x");       // no code page 932 form
    WriteHostFile(pics + "/x\xC2\xA5y.jpg", "x");              // "¥" converts to "\"
    // A folder with a picture's extension, so that "*.jpg" shows whether folders are matched by
    // name alone.
    config_.Host("c/Pics/sub.jpg");
    // Without any write permission the file is expected to report _A_RDONLY. The mode is changed
    // last because the file has to be written first.
    chmod((pics + "/ro.jpg").c_str(), 0444);
  }
  TempConfig config_;
  std::string c_;
};

TEST_F(FileSearch, WildcardsMatchCaseInsensitively) {
  using Set = std::set<std::string>;
  const Set all = {".", "..", "A.JPG", "b.jpg", "c.jpeg", "d.txt", "noext", ".hidden.jpg", "ro.jpg", "sub.jpg",
                   kHyouJpgCp932, kEmojiJpgEscaped, kYenJpgEscaped};
  struct Case {
    std::string pattern;
    Set names;
  } cases[] = {
      // Attributes play no part: hidden files and folders named *.jpg are found.
      {"C:\\Pics\\*.jpg",
       {"A.JPG", "b.jpg", ".hidden.jpg", "ro.jpg", "sub.jpg", kHyouJpgCp932, kEmojiJpgEscaped, kYenJpgEscaped}},
      {"c:/pics/*.JPG",
       {"A.JPG", "b.jpg", ".hidden.jpg", "ro.jpg", "sub.jpg", kHyouJpgCp932, kEmojiJpgEscaped, kYenJpgEscaped}},
      {"C:\\Pics\\*.*", all},
      {"C:\\Pics\\*", all},
      // A double-byte character is one character for "?".
      {"C:\\Pics\\?.jpg", {"A.JPG", "b.jpg", kHyouJpgCp932}},
      {"C:\\Pics\\??.jpg", {"ro.jpg"}},
      {"C:\\Pics\\B.JPG", {"b.jpg"}},
      {"C:\\Pics\\*.jpe?", {"c.jpeg"}},
      {"C:\\Pics\\noext.*", {"noext"}},
      {"C:\\Pics\\*e*", {"c.jpeg", "noext", ".hidden.jpg"}},
      {"C:\\Pics\\.", {"."}},
      {"C:\\Pics\\*.gif", {}},
      {"C:\\Nowhere\\*.*", {}},
      {"C:\\Pics\\", {}},
      {"Q:\\*.*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    bool found = false;
    EXPECT_EQ(Names(FindAll(c.pattern, &found)), c.names);
    // The handle must agree with the names: an unmapped drive, a missing folder, an empty pattern
    // and a pattern without matches all give -1.
    EXPECT_EQ(found, !c.names.empty());
  }
}

TEST_F(FileSearch, DotEntriesInEveryFolderButTheDriveRoot) {
  EXPECT_EQ(Names(FindAll("C:\\*.*")), (std::set<std::string>{"Pics"}));
  EXPECT_EQ(Names(FindAll("C:*")), (std::set<std::string>{"Pics"}));
  // The path resolves to the drive root, so the dot entries must be missing here too, although the
  // pattern names a subfolder.
  EXPECT_EQ(Names(FindAll("C:\\Pics\\..\\*")), (std::set<std::string>{"Pics"}));
  config_.Host("c/Pics/sub.jpg/deeper");
  EXPECT_EQ(Names(FindAll("C:\\Pics\\sub.jpg\\*.*")), (std::set<std::string>{".", "..", "deeper"}));
  // Windows lists them first.
  win::_finddata_t data{};
  // The search is stepped by hand because the map from FindAll would lose the order being checked.
  std::intptr_t handle = win::_findfirst("C:\\Pics\\sub.jpg\\*", &data);
  ASSERT_NE(handle, -1);
  EXPECT_STREQ(data.name, ".");
  ASSERT_EQ(win::_findnext(handle, &data), 0);
  EXPECT_STREQ(data.name, "..");
  win::_findclose(handle);
}

TEST_F(FileSearch, AttributesSizesAndTimes) {
  std::string pics = c_ + "/Pics";
  // An odd modification time: the creation time is the even second before it.
  timespec times[2] = {{1'000'000'000, 0}, {1'000'000'001, 500'000'000}};
  utimensat(AT_FDCWD, (pics + "/b.jpg").c_str(), times, 0);
  auto results = FindAll("C:\\Pics\\*");
  struct Case {
    std::string name;
    unsigned attrib;
  } cases[] = {
      {".", win::_A_SUBDIR},          {"..", win::_A_SUBDIR},
      {"sub.jpg", win::_A_SUBDIR},    {"b.jpg", win::_A_ARCH},
      {"ro.jpg", win::_A_ARCH | win::_A_RDONLY}, {".hidden.jpg", win::_A_ARCH | win::_A_HIDDEN},
  };
  for (const Case& c : cases) {
    // Indexing the map with an absent name would insert a zeroed entry, so presence is asserted
    // before the attributes are read.
    ASSERT_TRUE(results.count(c.name)) << c.name;
    EXPECT_EQ(results[c.name].attrib, c.attrib) << c.name;
  }
  const win::_finddata_t& b = results["b.jpg"];
  EXPECT_EQ(b.size, 5u);
  EXPECT_EQ(b.time_write, 1'000'000'001);
  EXPECT_EQ(b.time_create, 1'000'000'000);
  EXPECT_EQ(b.time_access, 1'000'000'000);
  EXPECT_EQ(results["sub.jpg"].size, 0u);
}

TEST_F(FileSearch, HandlesAndFilesThatVanishDuringTheSearch) {
  win::_finddata_t data{};
  std::intptr_t handle = win::_findfirst("C:\\Pics\\*.*", &data);
  ASSERT_NE(handle, -1);
  EXPECT_STREQ(data.name, ".");
  // The file is deleted after the search has begun but before its entry was returned, so the
  // search may not report it from an earlier reading of the folder.
  fs::remove(c_ + "/Pics/d.txt");
  std::set<std::string> rest;
  while (win::_findnext(handle, &data) == 0) rest.insert(data.name);
  EXPECT_EQ(rest.count("d.txt"), 0u);
  EXPECT_EQ(rest.count("b.jpg"), 1u);
  EXPECT_EQ(win::_findclose(handle), 0);
  // A closed handle is refused by both functions with -1, rather than being used again.
  EXPECT_EQ(win::_findclose(handle), -1);
  EXPECT_EQ(win::_findnext(handle, &data), -1);
}

TEST_F(FileSearch, ClosedAndFinishedSearchesHoldNoDescriptors) {
  auto open_descriptors = [] {
    // Counting opens a descriptor for /proc/self/fd itself. It is included in every count, so it
    // cancels out in the comparisons.
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  const auto before = open_descriptors();
  win::_finddata_t data{};
  for (int i = 0; i < 3; ++i) {
    std::intptr_t handle = win::_findfirst("C:\\Pics\\*.*", &data);
    ASSERT_NE(handle, -1);
    EXPECT_GT(open_descriptors(), before);  // the searched folder stays open
    while (win::_findnext(handle, &data) == 0) {
    }
    EXPECT_EQ(win::_findclose(handle), 0);
  }
  // A failed search gives the caller no handle to close, so it has to release the folder by
  // itself.
  EXPECT_EQ(win::_findfirst("C:\\Pics\\*.none", &data), -1);
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace

// The names-only reading of a folder: each kind of directory entry once, links
// as what they point to, names Windows forbids escaped.
TEST(FolderNames, EachEntryWithWhetherItIsAFolder) {
  // No drive map is set here; the lookups below rely on the one TempConfig starts with, which
  // takes C: to this folder.
  TempConfig config;
  const std::string c = config.Host("c");
  config.Host("c/list/sub");
  WriteHostFile(c + "/list/a.jpg", "x");
  WriteHostFile(c + "/list/\xE8\xA1\xA8.jpg", "x");  // 表.jpg
  WriteHostFile(c + "/list/a>b.jpg", "x");            // no Windows name: ">" escaped
  fs::create_directory_symlink(c + "/list/sub", c + "/list/link-to-sub");
  // The dangling link, the pipe, the link to the pipe and the device link are all absent from the
  // expected names: an entry must lead to a regular file or a folder.
  fs::create_symlink(c + "/list/gone", c + "/list/dangling");
  ASSERT_EQ(mkfifo((c + "/list/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink((c + "/list/pipe").c_str(), (c + "/list/link-to-pipe").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (c + "/list/device").c_str()), 0);
  const std::string long_name(250, 'n');
  config.Host("c/list/" + long_name);
  std::vector<win::FolderName> names;
  ASSERT_TRUE(win::ListFolderNames("C:\\LIST", &names));
  std::map<std::string, bool> kinds;
  for (const win::FolderName& item : names) EXPECT_TRUE(kinds.emplace(item.name, item.is_folder).second) << item.name;
  // The last name is split into two literals because "b" is a hex digit and would otherwise be
  // read as part of the \xBE escape.
  const std::map<std::string, bool> expected = {{"a.jpg", false},     {kHyouJpgCp932, false}, {"link-to-sub", true},
                                                {"sub", true},        {long_name, true},      {"a\xF0\xBE" "b.jpg", false}};
  EXPECT_EQ(kinds, expected);
  // The vector still holds the previous listing, so this also checks that a failed call empties
  // it.
  EXPECT_FALSE(win::ListFolderNames("C:\\list\\a.jpg", &names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(win::ListFolderNames("C:\\missing", &names));
  EXPECT_TRUE(win::ListFolderNames("C:", &names));
  // The root holds just the "list" folder, so a count of one also shows that no dot entries are
  // added.
  EXPECT_EQ(names.size(), 1u);
}

// The search with each match's status, as a listing of a large folder reads it:
// the same matches as _findfirst and the same status as CFile::GetStatus, but
// nothing for a name whose status cannot be read.
// An escaped name is longer than its host name: one whose program form does not
// fit a found name's buffer is left out, as any name that long is.
TEST_F(FileSearch, AnEscapedNameTooLongForTheBufferIsLeftOut) {
  std::string fits, too_long;
  // With 63 characters the host name is 63 * 3 + 4 = 193 bytes and the program name 63 * 4 + 4 =
  // 256, which fits. One more character gives 196 and 260: still valid on the host, but too long
  // for the buffer.
  for (int i = 0; i < 63; ++i) fits += "\xEC\x82\xAC";  // 사: 3 bytes, 4 escaped
  too_long = fits + "\xEC\x82\xAC";
  const std::string folder = config_.Host("c/Long");
  WriteHostFile(folder + "/" + fits + ".jpg", "x");
  WriteHostFile(folder + "/" + too_long + ".jpg", "x");
  std::vector<win::FoundFile> found;
  // The call succeeds although one match is dropped, so the caller gets no sign of the omission.
  ASSERT_TRUE(win::FindWithStatus("C:\\Long\\*.jpg", &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name.size(), 63u * 4 + 4);
  EXPECT_EQ(win::ToHostPath("C:\\Long\\" + found[0].name), folder + "/" + fits + ".jpg");
  EXPECT_EQ(Names(FindAll("C:\\Long\\*.jpg")), (std::set<std::string>{found[0].name}));
}

TEST_F(FileSearch, WithStatusGivesWhatGetStatusReads) {
  const std::string pics = c_ + "/Pics";
  timespec times[2] = {{1'000'000'000, 0}, {1'000'000'001, 0}};
  utimensat(AT_FDCWD, (pics + "/b.jpg").c_str(), times, 0);
  fs::create_symlink(pics + "/b.jpg", pics + "/link.jpg");
  fs::create_symlink(pics + "/gone", pics + "/dangling.jpg");
  ASSERT_EQ(mkfifo((pics + "/pipe.jpg").c_str(), 0600), 0);

  std::vector<win::FoundFile> found;
  ASSERT_TRUE(win::FindWithStatus("c:\\pics\\*.JPG", &found));
  std::set<std::string> names;
  for (const win::FoundFile& file : found) {
    SCOPED_TRACE(file.name);
    EXPECT_TRUE(names.insert(file.name).second);
    win::CFileStatus expected;
    // GetStatus is asked by path for each match, so the link is compared through the same route a
    // program would use.
    ASSERT_TRUE(win::CFile::GetStatus(("C:\\Pics\\" + file.name).c_str(), expected));
    EXPECT_EQ(file.status.m_size, expected.m_size);
    EXPECT_EQ(file.status.m_mtime, expected.m_mtime);
    EXPECT_EQ(file.status.m_ctime, expected.m_ctime);
    EXPECT_EQ(file.status.m_attribute, expected.m_attribute);
  }
  std::set<std::string> searched = Names(FindAll("C:\\Pics\\*.jpg"));
  // The plain search may list a link whose target is gone, while the search with status may not.
  // Pipes need no such exception, since both leave them out.
  searched.erase("dangling.jpg");
  EXPECT_EQ(names, searched);
  EXPECT_TRUE(names.count("link.jpg") && names.count("sub.jpg"));
  EXPECT_FALSE(names.count("pipe.jpg"));

  EXPECT_FALSE(win::FindWithStatus("C:\\Nowhere\\*.jpg", &found));
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(win::FindWithStatus("Q:\\*.jpg", &found));
  // An existing folder without matches is a success with an empty list, unlike _findfirst, which
  // gives -1 for this and for a missing folder alike.
  EXPECT_TRUE(win::FindWithStatus("C:\\Pics\\*.gif", &found));
  EXPECT_TRUE(found.empty());
}
