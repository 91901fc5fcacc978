/*
 * Checks how the win profile functions read and write mivu.ini, by the values they return and by
 * the exact bytes left on disk. WriteIni and ReadIni go around those functions, so a test can
 * plant any content and see what a write really produced. Because whole files are compared, a
 * change in spacing, line ends, blank lines or the order of sections fails a test. Some tests
 * point MIVU_CONFIG elsewhere or put a folder, link or pipe in the profile's place, and one lets a
 * forked child die in the middle of a write.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  std::string ini() const { return config_.config_folder() + "/mivu.ini"; }
  void WriteIni(const std::string& bytes) const { mivu_test::WriteHostFile(ini(), bytes); }
  std::string ReadIni() const { return mivu_test::ReadHostFile(ini()); }

  mivu_test::TempConfig config_;
};

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(win::GetProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails"), "C:\\Thumbnails");
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 1u);
  // Windows drops trailing blanks of a default, but not leading ones.
  EXPECT_EQ(win::GetProfileString("Position", "DlgHelp", " 35 105  "), " 35 105");
  // With no default given, a missing key reads as an empty string.
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "IMAGE_EDITOR"), "");

  // Now the file exists, and the reads miss in two ways: a key absent from a section that is
  // there, then sections that are absent.
  WriteIni("[JPEG_DATA]\nMOVE_TO=D:\\\n");
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:"), "C:");
  EXPECT_EQ(win::GetProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook"), "C:\\ScrapBook");
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 6u);
}

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(ProfileTest, ReadsAsWindowsDoes) {
  WriteIni(
      "; a comment line\r\n"
      "[Thumbnail]\r\n"
      "  Folder =  C:\\Thumbnails\\Main  \r\n"
      "Empty=\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Half=\"open\r\n"
      "Single='  kept  '\r\n"
      "Mixed=\"x'\r\n"
      "Twice=first\r\n"
      "twice=second\r\n"
      "\r\n"
      "[FOLDER]\r\n"
      "HISTORY=C:\\\x95\x5C>>D:\\x>>\r\n"
      "[\x95\x5C]\r\n"
      "\x83\x4C\x81\x5B=\x92\x6C\r\n"
      "[THUMBNAIL]\r\n"
      "LATE=in a second section of the same name\r\n");
  const ReadCase cases[] = {
      {"THUMBNAIL", "FOLDER", "C:\\Thumbnails\\Main"},   // names fold, blanks trimmed
      {"thumbnail", "empty", ""},                         // present but empty: not the default
      {"THUMBNAIL", "QUOTED", "  spaced  "},              // one pair of quotes removed
      {"THUMBNAIL", "HALF", "\"open"},
      {"THUMBNAIL", "SINGLE", "  kept  "},                // single quotes too
      {"THUMBNAIL", "MIXED", "\"x'"},                     // not a pair
      {"THUMBNAIL", "TWICE", "first"},                    // the first of two
      {"THUMBNAIL", "LATE", "default"},                   // only the first section counts
      {"FOLDER", "HISTORY", "C:\\\x95\x5C>>D:\\x>>"},     // code page 932 bytes untouched
      {"\x95\x5C", "\x83\x4C\x81\x5B", "\x92\x6C"},
      {"THUMBNAIL", "; a comment line", "default"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // The default is a word that no value in the file has, so an empty result proves that the key
    // was found with nothing after its equals sign.
    EXPECT_EQ(win::GetProfileString(c.section, c.key, "default"), c.expected);
  }
}

struct IntCase {
  const char* value;
  win::UINT expected;
};

TEST_F(ProfileTest, IntegersParseAsWindowsDoes) {
  // Text without leading digits gives 0, but an empty value gives the default 99, unlike a string
  // read, which returns it as empty. Results keep the low 32 bits: 4294967297 is 2^32 + 1 and
  // gives 1, and 0x1FFFFFFFF gives 0xFFFFFFFF. A minus sign also applies to hexadecimal and comes
  // back as the unsigned equivalent.
  const IntCase cases[] = {
      {"12", 12},          {"-5", static_cast<win::UINT>(-5)}, {"+7", 7},   {" 42 ", 42},
      {"12abc", 12},       {"abc", 0},                         {"\"9\"", 9}, {"", 99},
      {"4294967297", 1},   {"8421376", 8421376},
      // Hexadecimal after "0x", and single quotes dropped as double ones are.
      {"0x10", 16}, {"0XfF", 255}, {"-0x10", static_cast<win::UINT>(-16)}, {"0x", 0}, {"0xg", 0},
      {"0x1FFFFFFFF", 0xFFFFFFFFu}, {"'9'", 9},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value);
    WriteIni(std::string("[SETTINGS]\nVALUE=") + c.value + "\n");
    EXPECT_EQ(win::GetProfileInt("SETTINGS", "VALUE", 99), c.expected);
  }
}

TEST_F(ProfileTest, WritesChangeOneLineAndKeepTheRest) {
  WriteIni(
      "; kept\n"
      "[THUMBNAIL]\n"
      "Folder = C:\\Old\n"
      "NORMAL_COLUMNS=4\n"
      "\n"
      "[SETTINGS]\n"
      "odd line without equals\n"
      "ABNORMAL_END=1\n");
  // Section and key match without regard to case. The rewritten line keeps the file's spelling
  // "Folder" but loses the blanks around the equals sign.
  EXPECT_TRUE(win::WriteProfileString("thumbnail", "FOLDER", "C:\\New"));
  // A new key goes after the last filled line of its section, ahead of the blank line that
  // separates it from the next.
  EXPECT_TRUE(win::WriteProfileInt("THUMBNAIL", "LAUNCHER_COLUMNS", 2));
  EXPECT_TRUE(win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0));
  // A section that does not exist yet is added at the end of the file, after a blank line.
  EXPECT_TRUE(win::WriteProfileInt("AUTOLOAD", "TIME", -3));
  EXPECT_TRUE(win::WriteProfileString("Position", "DlgHelp", " 35 105"));
  EXPECT_EQ(ReadIni(),
            "; kept\n"
            "[THUMBNAIL]\n"
            "Folder=C:\\New\n"
            "NORMAL_COLUMNS=4\n"
            "LAUNCHER_COLUMNS=2\n"
            "\n"
            "[SETTINGS]\n"
            "odd line without equals\n"
            "ABNORMAL_END=0\n"
            "\n"
            "[AUTOLOAD]\n"
            "TIME=-3\n"
            "\n"
            "[Position]\n"
            "DlgHelp= 35 105\n");
  EXPECT_EQ(win::GetProfileString("THUMBNAIL", "FOLDER"), "C:\\New");
  // The result is unsigned, so -3 arrives as 4294967293 and needs the cast.
  EXPECT_EQ(static_cast<int>(win::GetProfileInt("AUTOLOAD", "TIME", 6)), -3);
  // The leading blank is stored but trimmed on reading, while a leading blank in a default is
  // kept.
  EXPECT_EQ(win::GetProfileString("Position", "DlgHelp"), "35 105");
}

TEST_F(ProfileTest, CrLfFilesStayCrLf) {
  WriteIni("[A]\r\nk=1\r\n");
  // The added line must take its ending from the file; a bare line feed would leave mixed endings.
  EXPECT_TRUE(win::WriteProfileString("A", "j", "2"));
  EXPECT_EQ(ReadIni(), "[A]\r\nk=1\r\nj=2\r\n");
}

TEST_F(ProfileTest, NullValueRemovesTheKeyAndNullKeyTheSection) {
  WriteIni("[A]\nk=1\nj=2\n[B]\nx=1\n[C]\ny=1\n");
  // Removes one line; the header and the other key stay.
  EXPECT_TRUE(win::WriteProfileString("a", "K", nullptr));
  // Removes the header together with the keys under it, up to the next header.
  EXPECT_TRUE(win::WriteProfileString("b", nullptr, nullptr));
  EXPECT_EQ(ReadIni(), "[A]\nj=2\n[C]\ny=1\n");
}

TEST_F(ProfileTest, TheFirstWriteCreatesTheFolderAndTheFile) {
  const std::string folder = config_.root() + "/new/nested/config";
  // Set after the fixture is built, so the functions must use the new value at the next call. None
  // of the last three folders exists yet.
  setenv("MIVU_CONFIG", folder.c_str(), 1);
  EXPECT_TRUE(win::WriteProfileString("FOLDER", "HISTORY", "C:\\a>>"));
  EXPECT_EQ(mivu_test::ReadHostFile(folder + "/mivu.ini"), "[FOLDER]\nHISTORY=C:\\a>>\n");
  EXPECT_EQ(win::GetProfileString("FOLDER", "HISTORY"), "C:\\a>>");
  // Only the profile is left: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, ReadsSeeOwnWritesAndOutsideChanges) {
  EXPECT_TRUE(win::WriteProfileInt("AUTOLOAD", "TIME", 3));
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 3u);
  EXPECT_TRUE(win::WriteProfileInt("AUTOLOAD", "TIME", 4));
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 4u);
  // Another program edits the file.
  WriteIni("[AUTOLOAD]\nTIME=12\nREPEAT=0\n");
  // A value remembered from the last write would still give 4 here.
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 12u);
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "REPEAT", 1), 0u);
  fs::remove(ini());
  // Deleting the file counts as a change too: the default returns, not the last value read.
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 6u);
}

TEST_F(ProfileTest, ALineBreakCannotAddLinesOfItsOwn) {
  WriteIni("[JPEG_DATA]\nFOLDER_TO_OPEN=C:\\a\n");
  // Written as it stands, this value would end at C:\b and its second half would become a setting
  // of its own.
  EXPECT_FALSE(win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\b\nIMAGE_EDITOR=evil"));
  EXPECT_FALSE(win::WriteProfileString("JPEG_DATA", "A\rB", "x"));
  // A section name could do the same by closing its header early and opening another.
  EXPECT_FALSE(win::WriteProfileString("X]\n[JPEG_DATA", "IMAGE_EDITOR", "evil"));
  EXPECT_EQ(ReadIni(), "[JPEG_DATA]\nFOLDER_TO_OPEN=C:\\a\n");
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "IMAGE_EDITOR"), "");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldProfile) {
  // A profile that cannot be read is never replaced by one without its contents.
  fs::create_directory(ini());
  EXPECT_FALSE(win::WriteProfileInt("AUTOLOAD", "TIME", 1));
  EXPECT_TRUE(fs::is_directory(ini()));
  EXPECT_EQ(win::GetProfileInt("AUTOLOAD", "TIME", 6), 6u);

  // A configuration folder that cannot be made.
  mivu_test::WriteHostFile(config_.root() + "/plain-file", "x");
  // A folder cannot be created below a regular file, so making the path must fail.
  setenv("MIVU_CONFIG", (config_.root() + "/plain-file/config").c_str(), 1);
  EXPECT_FALSE(win::WriteProfileInt("AUTOLOAD", "TIME", 1));
}

TEST_F(ProfileTest, AProfileThatIsALinkIsReplacedWhereItPoints) {
  const std::string shared = config_.root() + "/dotfiles/mivu.ini";
  config_.Host("dotfiles");
  mivu_test::WriteHostFile(shared, "[A]\nk=1\n");
  fs::create_symlink(shared, ini());
  // A rename onto the link itself would turn it into a plain file and leave the shared profile at
  // k=1, so the link must be resolved first.
  EXPECT_TRUE(win::WriteProfileString("A", "k", "2"));
  EXPECT_TRUE(fs::is_symlink(ini()));
  EXPECT_EQ(mivu_test::ReadHostFile(shared), "[A]\nk=2\n");
}

// The process dies after the new profile is written to its temporary file and
// flushed, just before the rename: the old profile must be what is left.
TEST_F(ProfileTest, ACrashBeforeTheRenameLeavesTheOldProfile) {
  const std::string old_profile = "[THUMBNAIL]\nFOLDER=C:\\Thumbnails\n[SETTINGS]\nABNORMAL_END=0\n";
  WriteIni(old_profile);
  // The child works on a copy of this process, so its hook and its death do not touch the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit runs no destructors, so nothing tidies up the temporary file, just as in a real crash.
    // Status 42 proves that the hook ran; 0 would mean that the write went past it.
    win::SetProfileReplaceHook([] { _exit(42); });
    win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 1);
    _exit(0);  // the hook was never reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 42);

  EXPECT_EQ(ReadIni(), old_profile);
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 0u);
  // The temporary file left behind holds the complete new profile.
  int temporaries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(config_.config_folder())) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The profile itself has no leading dot and is skipped.
    if (entry.path().filename().string().rfind(".mivu.ini.", 0) != 0) continue;
    ++temporaries;
    EXPECT_EQ(mivu_test::ReadHostFile(entry.path().string()),
              "[THUMBNAIL]\nFOLDER=C:\\Thumbnails\n[SETTINGS]\nABNORMAL_END=1\n");
  }
  EXPECT_EQ(temporaries, 1);
  // The next write succeeds over the old profile, and removes what the dead
  // writer left: temporary profiles never pile up.
  EXPECT_TRUE(win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 1));
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 0), 1u);
  for (const fs::directory_entry& entry : fs::directory_iterator(config_.config_folder()))
    EXPECT_NE(entry.path().filename().string().rfind(".mivu.ini.", 0), 0u) << entry.path();
}

// A named pipe in the profile's place: reads give the defaults and writes are
// refused, at once, never waiting for a writer of the pipe.
TEST_F(ProfileTest, APipeInTheProfilesPlaceNeverWaits) {
  ASSERT_EQ(mkfifo(ini().c_str(), 0600), 0);
  // Opening a pipe normally blocks until the other end is opened. If that happens, the alarm
  // signal ends the process after 20 seconds instead of letting it hang.
  alarm(20);
  EXPECT_EQ(win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1), 1u);
  EXPECT_FALSE(win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0));
  alarm(0);
  // A refused write must also leave the pipe itself, not rename a regular file over it.
  EXPECT_EQ(fs::symlink_status(ini()).type(), fs::file_type::fifo);
}

}  // namespace
