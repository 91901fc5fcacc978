// This folder is compiled as UTF-8; code page 932 bytes are written as escapes.
#include "platform/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cfile.h"
#include "platform/drives_internal.h"
#include "platform/filesystem.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::TempConfig;
using mivu_test::WriteHostFile;

// Host (UTF-8) and program (code page 932) forms of the names the tests use.
const std::string kHyouUtf8 = "\xE8\xA1\xA8";  // 表, cp932 95 5C
const std::string kHyouCp932 = "\x95\x5C";
const std::string kSoUtf8 = "\xE3\x82\xBD";  // ソ, cp932 83 5C
const std::string kSoCp932 = "\x83\x5C";

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
    win::ReloadPlatformConfig();
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Drives, ConfigFolderFromEnvironment) {
  ScopedEnv config("MIVU_CONFIG", "/tmp/mivu-config-x");
  ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/xdg");
  ScopedEnv home("HOME", "/tmp/home-x");
  EXPECT_EQ(win::ConfigFolder(), "/tmp/mivu-config-x");
  unsetenv("MIVU_CONFIG");
  EXPECT_EQ(win::ConfigFolder(), "/tmp/xdg/mivu");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(win::ConfigFolder(), "/tmp/home-x/.config/mivu");
}

TEST(Drives, DefaultMapWithoutDrivesFile) {
  TempConfig config;
  ScopedEnv home("HOME", config.Host("home").c_str());
  fs::remove(config.config_folder() + "/drives");
  win::ReloadPlatformConfig();
  std::optional<win::DriveInfo> c = win::GetDriveMapping('C');
  ASSERT_TRUE(c);
  EXPECT_EQ(c->host_folder, config.root() + "/home");
  EXPECT_EQ(c->type, win::DRIVE_FIXED);
  std::optional<win::DriveInfo> z = win::GetDriveMapping('z');
  ASSERT_TRUE(z);
  EXPECT_EQ(z->host_folder, "/");
  EXPECT_EQ(z->type, win::DRIVE_REMOTE);
  EXPECT_FALSE(win::GetDriveMapping('D'));
  EXPECT_EQ(win::ToHostPath("Z:\\etc"), "/etc");
  EXPECT_EQ(win::ToProgramPath(config.root() + "/home/x"), "C:\\x");
}

// A named pipe in the drive map's place gives the default map at once, never
// waiting for a writer of the pipe.
TEST(Drives, APipeInTheDriveMapsPlaceNeverWaits) {
  TempConfig config;
  ScopedEnv home("HOME", config.Host("home").c_str());
  const std::string drives = config.config_folder() + "/drives";
  fs::remove(drives);
  ASSERT_EQ(mkfifo(drives.c_str(), 0600), 0);
  alarm(20);
  win::ReloadPlatformConfig();
  std::optional<win::DriveInfo> c = win::GetDriveMapping('C');
  alarm(0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->host_folder, config.root() + "/home");
}

TEST(Drives, DrivesFileLines) {
  TempConfig config;
  ScopedEnv home("HOME", config.Host("home").c_str());
  std::string spaced = config.Host("my photos");
  config.SetDrives({
      "# comment line",
      "",
      "c: fixed " + config.Host("c") + "/",
      "  E: removable " + config.Host("mo") + "\r",
      "F: remote   " + spaced,
      "G: fixed " + config.Host("x"),
      "G: cdrom " + config.Host("cd"),        // the later line for a letter counts
      "K: fixed ~/pics",
      "H: floppy " + config.Host("x"),       // unknown type
      "I:fixed " + config.Host("x"),         // no blank after the colon
      "J: fixed relative/folder",            // not an absolute folder
      "1: fixed " + config.Host("x"),        // not a letter
  });
  struct Case {
    char letter;
    std::optional<std::string> folder;
    unsigned type;
  } cases[] = {
      {'C', config.root() + "/c", win::DRIVE_FIXED},  {'E', config.root() + "/mo", win::DRIVE_REMOVABLE},
      {'F', spaced, win::DRIVE_REMOTE},               {'G', config.root() + "/cd", win::DRIVE_CDROM},
      {'H', std::nullopt, 0},                         {'I', std::nullopt, 0},
      {'J', std::nullopt, 0},                         {'Z', std::nullopt, 0},
      {'K', config.root() + "/home/pics", win::DRIVE_FIXED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    std::optional<win::DriveInfo> drive = win::GetDriveMapping(c.letter);
    ASSERT_EQ(drive.has_value(), c.folder.has_value());
    if (!drive) continue;
    EXPECT_EQ(drive->host_folder, *c.folder);
    EXPECT_EQ(drive->type, c.type);
  }
}

class PathTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = config_.Host("c");
    config_.SetDrives({"C: fixed " + c_, "E: removable " + config_.Host("c/mo")});
    config_.Host("c/Photos/1997");
    WriteHostFile(c_ + "/Photos/1997/IMG_01.JPG", "x");
    config_.Host("c/" + kHyouUtf8 + "/" + kSoUtf8);
    WriteHostFile(c_ + "/" + kHyouUtf8 + "/" + kSoUtf8 + "/a.jpg", "x");
  }
  TempConfig config_;
  std::string c_;
};

TEST_F(PathTranslation, ProgramPathToHostPath) {
  struct Case {
    std::string program;
    std::optional<std::string> host;  // relative to the C: folder, or nullopt
  } cases[] = {
      {"C:", ""},
      {"C:\\", ""},
      {"c:/", ""},
      {"C:\\Photos\\1997\\IMG_01.JPG", "/Photos/1997/IMG_01.JPG"},
      {"c:\\photos\\1997\\img_01.jpg", "/Photos/1997/IMG_01.JPG"},
      {"C:/PHOTOS/1997/Img_01.Jpg", "/Photos/1997/IMG_01.JPG"},
      {"C:\\Photos\\\\1997\\", "/Photos/1997"},
      {"C:\\Photos\\1997\\new.jpg", "/Photos/1997/new.jpg"},
      // From the first missing component on, names are kept as given.
      {"C:\\photos\\New\\IMG_01.jpg", "/Photos/New/IMG_01.jpg"},
      {"C:\\Photos\\.\\1997\\..\\1997", "/Photos/1997"},
      {"C:\\..", ""},
      {"C:\\Photos\\..\\..\\..\\etc\\passwd", "/etc/passwd"},
      // Trail bytes 0x5C are not separators.
      {"C:\\" + kHyouCp932 + "\\" + kSoCp932 + "\\A.JPG", "/" + kHyouUtf8 + "/" + kSoUtf8 + "/a.jpg"},
      {"C:\\" + kHyouCp932 + kSoCp932, "/" + kHyouUtf8 + kSoUtf8},
      {"D:\\x", std::nullopt},                // unmapped drive
      {"\\Photos", std::nullopt},             // no drive
      {"Photos", std::nullopt},
      {"", std::nullopt},
      {"C:\\a*b.jpg", std::nullopt},          // characters Windows forbids in names
      {"C:\\a:b", std::nullopt},
      {"C:\\a\x85\x40" "b", std::nullopt},    // no UTF-8 form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::optional<std::string> host = win::ToHostPath(c.program);
    if (!c.host) {
      EXPECT_EQ(host, std::nullopt);
    } else {
      EXPECT_EQ(host, c_ + *c.host);
    }
  }
  EXPECT_EQ(win::ToHostPath("E:\\X"), c_ + "/mo/X");
}

TEST_F(PathTranslation, ExactNameWinsOverOtherCase) {
  WriteHostFile(c_ + "/dup.jpg", "lower");
  WriteHostFile(c_ + "/DUP.JPG", "upper");
  EXPECT_EQ(win::ToHostPath("C:\\dup.jpg"), c_ + "/dup.jpg");
  EXPECT_EQ(win::ToHostPath("C:\\DUP.JPG"), c_ + "/DUP.JPG");
  std::optional<std::string> either = win::ToHostPath("C:\\Dup.jpg");
  ASSERT_TRUE(either);
  EXPECT_TRUE(*either == c_ + "/dup.jpg" || *either == c_ + "/DUP.JPG") << *either;
}

TEST_F(PathTranslation, EscapedNamesReachTheirExactHostFiles) {
  // "¥" converts to 5C, which would read as "a\.jpg"; an emoji has no form; "?"
  // is forbidden; 0xE9 is Latin-1, not UTF-8. All are escaped, in any folder.
  const std::string folder = "Zo\xC3\xAB";
  config_.Host("c/" + folder);
  for (const std::string name : {"a\xC2\xA5.jpg", "\xF0\x9F\x98\x80.jpg", "a?b.jpg", "caf\xE9.jpg"}) {
    SCOPED_TRACE(name);
    WriteHostFile(c_ + "/" + folder + "/" + name, name);
    std::optional<std::string> program = win::ToProgramPath(c_ + "/" + folder + "/" + name);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->substr(program->size() - 4), ".jpg");
    EXPECT_EQ(program->find_first_of("?/"), std::string::npos);
    EXPECT_EQ(std::count(program->begin(), program->end(), '\\'), 2) << "C:\\folder\\name";
    EXPECT_EQ(win::ToHostPath(*program), c_ + "/" + folder + "/" + name);
    // A program name that no host name gives reaches nothing.
    EXPECT_EQ(win::ToHostPath(*program + "\xF0"), std::nullopt);
  }
  EXPECT_EQ(win::ToHostPath("C:\\a?b.jpg"), std::nullopt);
  EXPECT_EQ(win::HostNameToProgramName(kHyouUtf8 + ".jpg"), kHyouCp932 + ".jpg");
}

TEST_F(PathTranslation, ANameKeptInItsOldBestFitFormStillFindsItsFile) {
  // WAVE DASH U+301C converts to 81 60, which converts back to U+FF5E: it is
  // escaped now, and a profile or thumbnail that holds the old form still finds it.
  WriteHostFile(c_ + "/a\xE3\x80\x9C.jpg", "x");
  std::optional<std::string> program = win::ToProgramPath(c_ + "/a\xE3\x80\x9C.jpg");
  ASSERT_TRUE(program);
  EXPECT_NE(program, "C:\\a\x81\x60.jpg");
  EXPECT_EQ(win::ToHostPath(*program), c_ + "/a\xE3\x80\x9C.jpg");
  EXPECT_EQ(win::ToHostPath("C:\\A\x81\x60.JPG"), c_ + "/a\xE3\x80\x9C.jpg");
  // Beside a file of the exact character, each form reaches its own file.
  WriteHostFile(c_ + "/a\xEF\xBD\x9E.jpg", "y");
  EXPECT_EQ(win::ToHostPath("C:\\a\x81\x60.jpg"), c_ + "/a\xEF\xBD\x9E.jpg");
  EXPECT_EQ(win::ToHostPath(*program), c_ + "/a\xE3\x80\x9C.jpg");
}

TEST_F(PathTranslation, HostPathToProgramPath) {
  struct Case {
    std::string host;
    std::optional<std::string> program;
  } cases[] = {
      {c_, "C:\\"},
      {c_ + "/", "C:\\"},
      {c_ + "/Photos/1997", "C:\\Photos\\1997"},
      {c_ + "/./Photos//x/../1997/", "C:\\Photos\\1997"},
      {c_ + "/" + kHyouUtf8 + "/" + kSoUtf8, "C:\\" + kHyouCp932 + "\\" + kSoCp932},
      {c_ + "/mo", "E:\\"},  // the most specific drive
      {c_ + "/mo/DCIM/a.jpg", "E:\\DCIM\\a.jpg"},
      {c_ + "/mobile", "C:\\mobile"},  // a prefix of a name is not a folder
      {config_.root(), std::nullopt},
      {"relative/path", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(win::ToProgramPath(c.host), c.program);
  }
}

TEST_F(PathTranslation, ChangesByOtherProgramsAreSeenAtOnce) {
  std::string folder = c_ + "/Photos/1997";
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\new.jpg"), folder + "/new.jpg");
  // Created and replaced behind the layer's back, faster than the clock ticks.
  for (int round = 0; round < 20; ++round) {
    std::string name = round % 2 ? "NEW.JPG" : "New.Jpg";
    WriteHostFile(folder + "/" + name, "x");
    EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\new.jpg"), folder + "/" + name);
    fs::remove(folder + "/" + name);
    EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\new.jpg"), folder + "/new.jpg");
  }
}

TEST_F(PathTranslation, ChangesSeenAfterTheScanHasSettled) {
  std::string folder = c_ + "/Photos/1997";
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\img_01.jpg"), folder + "/IMG_01.JPG");
  usleep(300'000);  // past the window in which a scan is not trusted
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\img_01.jpg"), folder + "/IMG_01.JPG");
  fs::rename(folder + "/IMG_01.JPG", folder + "/Img_01.jpg");
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\img_01.JPG"), folder + "/Img_01.jpg");
}

TEST_F(PathTranslation, SecondChangeWithinOneClockTickIsSeen) {
  std::string folder = c_ + "/Photos/1997";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  timespec times[2] = {now, now};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\new.jpg"), folder + "/new.jpg");
  // A file system with a coarse clock gives the folder the same time again.
  WriteHostFile(folder + "/NEW.JPG", "x");
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\new.jpg"), folder + "/NEW.JPG");
}

// Sets the folder's time to a second long past, as a change then would have.
void SetFolderTime(const std::string& folder, time_t seconds) {
  timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST_F(PathTranslation, OwnChangesAreLearntByTheFolderScan) {
  std::string folder = c_ + "/Photos/1997";
  WriteHostFile(folder + "/dup.jpg", "x");
  WriteHostFile(folder + "/DUP.JPG", "x");
  SetFolderTime(folder, 1'000'000'000);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\img_01.jpg"), folder + "/IMG_01.JPG");

  win::CFile made;
  ASSERT_TRUE(made.Open("C:\\Photos\\1997\\New.jpg", win::CFile::modeCreate | win::CFile::modeWrite));
  made.Close();
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\NEW.JPG"), folder + "/New.jpg");
  ASSERT_EQ(win::rename("C:\\Photos\\1997\\new.jpg", "C:\\Photos\\1997\\Renamed.jpg"), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\NEW.JPG"), folder + "/NEW.JPG");
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\renamed.JPG"), folder + "/Renamed.jpg");
  ASSERT_EQ(win::_mkdir("C:\\Photos\\1997\\Sub"), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\SUB"), folder + "/Sub");
  // The new folder's own scan, taken when it was made, learns another program's
  // file once the folder's time moves on.
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\Sub\\inner.jpg"), folder + "/Sub/inner.jpg");
  WriteHostFile(folder + "/Sub/Inner.JPG", "x");
  SetFolderTime(folder + "/Sub", 1'000'000'000);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\Sub\\inner.jpg"), folder + "/Sub/Inner.JPG");
  ASSERT_EQ(win::_unlink("C:\\Photos\\1997\\RENAMED.jpg"), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\renamed.JPG"), folder + "/renamed.JPG");

  // Of two names equal but for letter case, the other is still found.
  ASSERT_EQ(win::_unlink("C:\\Photos\\1997\\dup.jpg"), 0);
  ASSERT_EQ(win::_unlink("C:\\Photos\\1997\\Dup.jpg"), 0);
  EXPECT_FALSE(fs::exists(folder + "/dup.jpg") || fs::exists(folder + "/DUP.JPG"));
}

TEST_F(PathTranslation, ChangeByAnotherProgramBeforeAnOwnChangeIsSeen) {
  std::string folder = c_ + "/Photos/1997";
  SetFolderTime(folder, 1'000'000'000);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\other.jpg"), folder + "/other.jpg");
  WriteHostFile(folder + "/OTHER.JPG", "x");
  SetFolderTime(folder, 1'000'000'002);
  ASSERT_EQ(win::_mkdir("C:\\Photos\\1997\\Sub"), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\other.jpg"), folder + "/OTHER.JPG");
  // And after an own change that followed it.
  fs::remove(folder + "/OTHER.JPG");
  SetFolderTime(folder, 1'000'000'004);
  ASSERT_EQ(win::_mkdir("C:\\Photos\\1997\\Sub2"), 0);
  EXPECT_EQ(win::ToHostPath("C:\\Photos\\1997\\other.jpg"), folder + "/other.jpg");
}

TEST_F(PathTranslation, LookupsFromManyThreads) {
  std::string folder = config_.Host("c/many");
  for (int i = 0; i < 200; ++i) WriteHostFile(folder + "/F" + std::to_string(i) + ".JPG", "x");
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        // Own changes side by side, as the thumbnail tool's jobs make them; each
        // thread's new file is found by another letter case while they go on.
        for (int i = 0; i < 20; ++i) {
          const std::string name = "Extra" + std::to_string(t) + "_" + std::to_string(i) + ".Tmp";
          win::CFile extra;
          if (!extra.Open(("C:\\Many\\" + name).c_str(), win::CFile::modeCreate | win::CFile::modeWrite)) ++wrong[t];
          extra.Close();
          std::string upper = name;
          for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
          if (win::ToHostPath("C:\\Many\\" + upper) != folder + "/" + name) ++wrong[t];
          if (win::_unlink(("C:\\Many\\" + upper).c_str()) != 0) ++wrong[t];
        }
        for (int i = 0; i < 200; ++i) {
          std::string name = std::to_string(i);
          if (win::ToHostPath("C:\\Many\\f" + name + ".jpg") != folder + "/F" + name + ".JPG") ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 200);
}

// Jobs adding thumbnails side by side to one folder of thousands, each as the
// creator does (a marker looked for, made and removed, the thumbnail written
// under a temporary name and renamed): the folder is read a few times, not
// again for most changes, which would make a run slower with every file.
TEST_F(PathTranslation, JobsAddingToALargeFolderReadItRarely) {
  const std::string folder = config_.Host("c/store");
  constexpr int kFiles = 3000, kThreads = 4, kPerThread = 150;
  for (int i = 0; i < kFiles; ++i) WriteHostFile(folder + "/old" + std::to_string(i) + ".bmp", "x");
  SetFolderTime(folder, 1'000'000'000);
  const unsigned long long readings_before = win::drives_detail::FolderReadingsForTesting();
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const std::string name = "C:\\store\\New" + std::to_string(t) + "_" + std::to_string(i);
        const std::string marker = name + ".bmp.Failed", temporary = name + ".tmp";
        if (win::_access(marker.c_str(), 0) == 0) ++wrong[t];
        win::CFile file;
        if (!file.Open(marker.c_str(), win::CFile::modeCreate | win::CFile::modeWrite)) ++wrong[t];
        file.Close();
        if (win::_unlink(marker.c_str()) != 0) ++wrong[t];
        if (!file.Open(temporary.c_str(),
                       win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite))
          ++wrong[t];
        if (win::rename(temporary.c_str(), (name + ".bmp").c_str()) != 0) ++wrong[t];
        file.Close();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}),
            kFiles + kThreads * kPerThread);
  EXPECT_LE(win::drives_detail::FolderReadingsForTesting() - readings_before, 20u);
}

}  // namespace
