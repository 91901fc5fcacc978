/*
 * Pins down the fixed-column lines that describe folders and the helpers that split paths.
 * CountFolder reads a folder into a picture count and a sub-folder flag, SubFolderEntry turns
 * these into a line, and EntryMarker and EntryName read the line back, so all of them must agree
 * on the columns. The disk tests build real folders through TempConfig::Host(), which the program
 * sees under "C:".
 */
#include "navigation/folder_entries.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace nav_test {
namespace {

using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

TEST(FolderEntries, CountFieldKeepsThreeCharactersForAnyCount) {
  // From 1000 on the count is divided by 1000 and cut, not rounded, so 1999 gives " 1k"; 250000
  // stops at "99k", since "250k" would need a fourth column.
  const struct {
    int jpegs;
    const char* field;
  } cases[] = {{0, "   "}, {1, "  1"}, {42, " 42"}, {999, "999"},     {1000, " 1k"},
               {1999, " 1k"}, {12000, "12k"}, {99999, "99k"}, {250000, "99k"}};
  for (const auto& c : cases) EXPECT_EQ(CountField(c.jpegs), c.field) << c.jpegs;
  // Three characters of count, a space, the marker, a space, then the name: the marker sits at
  // index 4 and the name starts at index 6.
  EXPECT_EQ(SubFolderEntry({1000, true}, "many"), " 1k + many");
  EXPECT_EQ(EntryMarker(" 1k + many"), '+');
  EXPECT_EQ(EntryName(" 1k + many"), "many");
  EXPECT_EQ(RootEntry({0, true}).substr(0, 7), "       ");
}

// What a folder's line says about its content: hidden names neither count nor
// mark, "jpg" at the end of any name counts whatever its case, "jpeg" does not.
TEST(FolderEntries, CountAndMarkerOfAFolder) {
  TempConfig config;
  const std::string c = config.Host("c");
  struct Case {
    const char* name;
    std::vector<const char*> files;
    std::vector<const char*> folders;
    const char* line;
  };
  // The 5 of "mixed" is photo.JPG, a.jpg, b.JPE, c.jpx and the folder xjpg: a sub-folder's name
  // can count as a picture and still set the "+".
  const Case cases[] = {
      {"empty", {}, {}, "      empty"},
      {"hidden", {".x.jpg"}, {".hidden"}, "      hidden"},
      {"mixed", {"photo.JPG", "photo.jpeg", "notes.txt", "a.jpg", "b.JPE", "c.jpx"}, {"xjpg"}, "  5 + mixed"},
      {"deep", {}, {"sub"}, "    + deep"},
  };
  for (const Case& k : cases) {
    const std::string folder = config.Host("c/" + std::string(k.name));
    for (const char* file : k.files) WriteHostFile(folder + "/" + file, "x");
    for (const char* sub : k.folders) config.Host("c/" + std::string(k.name) + "/" + sub);
    EXPECT_EQ(SubFolderEntry(CountFolder(std::string("C:\\") + k.name), k.name), k.line);
  }
  // A thousand pictures keep the marker and the name in their columns.
  const std::string many = config.Host("c/many");
  for (int i = 0; i < 1000; ++i) WriteHostFile(many + "/p" + std::to_string(i) + ".jpg", "");
  EXPECT_EQ(SubFolderEntry(CountFolder("C:\\many"), "many"), " 1k   many");
  // The bare drive is its root; a folder that is not there counts nothing.
  EXPECT_TRUE(CountFolder("C:").has_subfolders);
  EXPECT_EQ(CountFolder("C:\\gone").jpegs, 0);
}

TEST(FolderEntries, FoldersWithSubFoldersComeFirstEachGroupByNameIgnoringCase) {
  TempConfig config;
  for (const char* folder : {"c/alpha", "c/Beta/inner", "c/gamma/inner", "c/Delta", "c/.hidden/inner"})
    config.Host(folder);
  WriteHostFile(config.Host("c") + "/file.jpg", "");
  // A plain byte order would put Delta before alpha, because capitals come first in ASCII. The
  // file and the hidden folder get no line.
  const std::vector<std::string> expected = {"    + Beta", "    + gamma", "      alpha", "      Delta"};
  EXPECT_EQ(ListSubFolderEntries("C:", ""), expected);
  EXPECT_EQ(ListSubFolderEntries("C:", "\\Beta"), std::vector<std::string>{"      inner"});
  EXPECT_TRUE(ListSubFolderEntries("C:", "\\gone").empty());
}

// No slot limits: every sub-folder is listed, each name whole.
TEST(FolderEntries, AnyNumberOfSubFoldersAndNamesOfAnyLength) {
  TempConfig config;
  const std::string long_name(240, 'L');
  config.Host("c/wide/" + long_name);
  char name[16];
  for (int i = 0; i < 1100; ++i) {
    // Four padded digits make name order equal number order, so f1099 is at index 1099. The long
    // name comes after them only because case is ignored: as bytes, 'L' sorts before 'f'.
    std::snprintf(name, sizeof name, "f%04d", i);
    config.Host("c/wide/" + std::string(name));
  }
  const std::vector<std::string> lines = ListSubFolderEntries("C:", "\\wide");
  ASSERT_EQ(lines.size(), 1101u);
  EXPECT_EQ(lines[0], "      f0000");
  EXPECT_EQ(lines[1099], "      f1099");
  EXPECT_EQ(EntryName(lines[1100]), long_name);
}

TEST(FolderEntries, PathsSplitByCharactersNotBytes) {
  // "表" is 0x95 0x5C in code page 932: its trail byte is a backslash.
  const std::string omote = "\x95\x5C";
  const struct {
    std::string path, drive, relative, selected;
  } places[] = {
      {"C:\\a\\b\\c", "C:", "\\a\\b", "c"},
      {"C:\\a", "C:", "", "a"},
      {"C:\\", "C:", "", ""},
      {"C:", "C:", "", ""},
      {"d:\\a\\", "d:", "\\a", ""},
      {"C:\\" + omote + "\\" + omote, "C:", "\\" + omote, omote},
      {"C:\\x" + omote, "C:", "", "x" + omote},
  };
  for (const auto& p : places) {
    // The last name becomes the selection and what lies between it and the drive becomes relative;
    // a trailing backslash means that nothing is selected.
    const ChooserPlace place = SplitChooserPath(p.path);
    EXPECT_EQ(place.drive, p.drive) << p.path;
    EXPECT_EQ(place.relative, p.relative) << p.path;
    EXPECT_EQ(place.selected, p.selected) << p.path;
  }
  const struct {
    std::string relative, parent, left;
  } ups[] = {
      {"\\a\\b", "\\a", "b"},
      {"\\a", "", "a"},
      {"\\x" + omote, "", "x" + omote},
      {"\\a\\" + omote, "\\a", omote},
  };
  for (const auto& u : ups) {
    const UpStep up = SplitRelativeUp(u.relative);
    EXPECT_EQ(up.parent, u.parent) << u.relative;
    EXPECT_EQ(up.left, u.left) << u.relative;
  }
}

TEST(FolderEntries, ParentDisplayShortensFrom29Characters) {
  const std::string omote = "\x95\x5C";
  const std::string p28 = "\\" + std::string(27, 'a');
  const std::string p29 = "\\" + std::string(28, 'a');
  EXPECT_EQ(ParentDisplayText(""), "( Root )");
  EXPECT_EQ(ParentDisplayText(p28), p28);
  // 29 characters become the mark and the last 27, so the backslash and the first 'a' go.
  EXPECT_EQ(ParentDisplayText(p29), "～ " + std::string(27, 'a'));
  // Characters, not bytes: 28 double-byte characters are shown whole.
  std::string wide = "\\";
  for (int i = 0; i < 27; ++i) wide += omote;
  EXPECT_EQ(ParentDisplayText(wide), wide);
  // One character more makes 29, of which the last 27 stay, at two bytes each; a cut counted in
  // bytes could split a pair.
  EXPECT_EQ(ParentDisplayText(wide + omote).size(), std::string("～ ").size() + 27 * 2);
}

TEST(FolderEntries, OnlyPlainNamesRenameInPlace) {
  // Only the exact names "." and ".." are refused, so "..a" passes, and the 0x5C inside a
  // double-byte character is no separator.
  for (const char* name : {"z", "new name", "\x95\x5C", "..a"}) EXPECT_TRUE(IsPlainFolderName(name)) << name;
  for (const char* name : {".", "..", "a\\b", "..\\up", "a/b"}) EXPECT_FALSE(IsPlainFolderName(name)) << name;
}

}  // namespace
}  // namespace nav_test
