#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <random>
#include <string>
#include <vector>

#include "platform/cfile.h"
#include "platform/filesystem.h"
#include "platform/folder_walk.h"
#include "tests/support/small_file_system.h"
#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/picture_check.h"
#include "thumbs/thumbnail_batch.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kJpegTime = 1'100'000'000;

// The bytes of a thumbnail file the grid can draw: one grey.
std::string UsableThumbnail() {
  win::BITMAPINFO256 header{};
  header.bmiHeader = {40, kThumbSize, kThumbSize, 1, 8, win::BI_RGB, 0, 0, 0, 256, 0};
  header.bmiColors[1] = {128, 128, 128, 0};
  const std::vector<unsigned char> pixels(kThumbPixelBytes, 1);
  return BuildThumbnailFile(header, pixels.data(), 64, 48, 0);
}

void SetHostTime(const std::string& host_path, std::time_t mtime) {
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0) << host_path;
}

// Runs the program with the test's configuration, after the shell's prefix;
// returns its exit status (-1 when a signal ended it) and output.
int RunTool(const std::string& arguments, std::string* output, const std::string& prefix = "") {
  const std::string command = prefix + std::string(MIVU_THUMBS_PROGRAM) + " " + arguments + " 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  output->clear();
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MivuThumbsTest : public ::testing::Test {
 protected:
  MivuThumbsTest() {
    config_.SetDrives({"C: fixed " + config_.Host("c")});
    for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("c/Thumbs/") + c);
  }

  // A real picture of the given size at the host path below drive C:.
  void MakePicture(const std::string& relative, int width, int height) {
    const std::string path = config_.Host("c") + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    mivu_test::WriteHostFile(path, jpeg_fixture::EncodeJpeg(width, height, jpeg_fixture::GradientPicture(width, height)));
    SetHostTime(path, kJpegTime + static_cast<std::time_t>(relative.size()) * 2);
  }

  // Every file below the store, by its path inside it, with its bytes.
  std::map<std::string, std::string> StoreFiles() const {
    std::map<std::string, std::string> files;
    const fs::path store = config_.Host("c/Thumbs");
    for (const auto& item : fs::recursive_directory_iterator(store))
      if (item.is_regular_file())
        files[fs::relative(item.path(), store).string()] = mivu_test::ReadHostFile(item.path().string());
    return files;
  }

  std::vector<PictureCheck> Scan(const std::string& root, int* current = nullptr) {
    win::FolderTreeWalk walk("*.jpg");
    walk.Walk(root);
    std::vector<PictureCheck> missing;
    if (current) *current = 0;
    const std::vector<PictureCheck> checks = CheckPictures(walk.files(), ThumbnailCheckStores("C:\\Thumbs", false), 3);
    EXPECT_EQ(checks.size(), walk.files().size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
      EXPECT_EQ(checks[i].jpeg_path, walk.files()[i].path);  // in the order given
      if (!checks[i].current)
        missing.push_back(checks[i]);
      else if (current)
        ++*current;
    }
    return missing;
  }

  mivu_test::TempConfig config_;
};

TEST_F(MivuThumbsTest, ChecksEachPictureByTheThreeSecondRule) {
  MakePicture("P/a.jpg", 8, 8);
  MakePicture("P/sub/B.JPG", 8, 8);
  std::vector<PictureCheck> missing = Scan("C:\\P");
  ASSERT_EQ(missing.size(), 2u);
  for (const PictureCheck& check : missing) {
    win::CFileStatus status;
    ASSERT_TRUE(win::CFile::GetStatus(check.jpeg_path.c_str(), status));
    char tag[4];
    ThumbTag(status.m_size, status.m_ctime, tag);
    const std::string base = check.jpeg_path.find("a.jpg") != std::string::npos ? "a" : "B";
    EXPECT_EQ(check.relative_name, ThumbnailRelativeName(base.c_str(), tag));
    const std::string thumbnail = config_.Host("c/Thumbs") + "/" + tag[0] + "/" + base + "-" + tag + ".bmp";
    mivu_test::WriteHostFile(thumbnail, UsableThumbnail());
    SetHostTime(thumbnail, status.m_mtime + (base == "a" ? 2 : 3));
  }
  int current = 0;
  missing = Scan("C:\\P", &current);
  EXPECT_EQ(current, 1);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].jpeg_path, "C:\\P\\sub\\B.JPG");
}

// A file of a thumbnail's time and length that the grid could not draw counts
// as missing, as in the program, and the next run makes it again.
TEST_F(MivuThumbsTest, AnUnusableThumbnailOfTheRightTimeIsMadeAgain) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  MakePicture("P/a.jpg", 64, 48);
  MakePicture("P/b.jpg", 64, 48);
  std::vector<PictureCheck> missing = Scan("C:\\P");
  ASSERT_EQ(MakeThumbnailBatch(missing, {"C:\\Thumbs"}, 1, nullptr).made, 2);
  const std::string& name = missing[0].relative_name;  // "\\c\\name-tag.bmp"
  const std::string spoilt = config_.Host("c/Thumbs") + "/" + name[1] + "/" + name.substr(3);
  struct stat made {};
  ASSERT_EQ(stat(spoilt.c_str(), &made), 0);
  std::string bytes = mivu_test::ReadHostFile(spoilt);
  bytes[22] ^= 1;  // a height of 121
  mivu_test::WriteHostFile(spoilt, bytes);
  SetHostTime(spoilt, made.st_mtime);

  int current = 0;
  missing = Scan("C:\\P", &current);
  EXPECT_EQ(current, 1);
  ASSERT_EQ(missing.size(), 1u);
  std::string output;
  EXPECT_EQ(RunTool("'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find("1 thumbnails current, 1 missing"), std::string::npos) << output;
  bytes = mivu_test::ReadHostFile(spoilt);
  EXPECT_NE(ThumbnailTrailerOffset(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0u);
  EXPECT_EQ(RunTool("--list 'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find("2 thumbnails current, 0 missing"), std::string::npos) << output;
}

TEST_F(MivuThumbsTest, ManyJobsWriteTheSameFilesAsOne) {
  const int sizes[][2] = {{640, 480}, {300, 200}, {100, 80}, {1024, 768}, {33, 7}, {500, 500}};
  int n = 0;
  for (const auto& size : sizes)
    for (int copy = 0; copy < 2; ++copy)
      MakePicture("P/" + std::string(copy ? "x/" : "") + "p" + std::to_string(n++) + ".jpg", size[0], size[1]);
  int broken = 0;
  for (const jpeg_fixture::UndecodableFile& file : jpeg_fixture::UndecodableFiles())
    mivu_test::WriteHostFile(config_.Host("c/P") + "/broken" + std::to_string(broken++) + ".jpg", file.bytes);
  // Copies of one picture in two folders share a thumbnail file, made once.
  MakePicture("P/copy.jpg", 200, 150);
  fs::copy_file(config_.Host("c/P") + "/copy.jpg", config_.Host("c/P/x") + "/copy.jpg");
  for (const char* folder : {"c/P", "c/P/x"}) SetHostTime(config_.Host(folder) + "/copy.jpg", kJpegTime + 20);

  std::vector<PictureCheck> missing = Scan("C:\\P");
  ASSERT_EQ(missing.size(), 18u);
  EXPECT_EQ(RemoveSharedThumbnails(missing), 1);
  ASSERT_EQ(missing.size(), 17u);
  const BatchCounts one = MakeThumbnailBatch(missing, {"C:\\Thumbs"}, 1, nullptr);
  EXPECT_EQ(one.made, 13);
  EXPECT_EQ(one.broken, 4);
  const std::map<std::string, std::string> by_one = StoreFiles();
  EXPECT_EQ(by_one.size(), 17u);  // 13 thumbnails and the broken files' placeholders, no marker
  for (const auto& [name, bytes] : by_one) EXPECT_EQ(bytes.size(), 15798u) << name;

  fs::remove_all(config_.Host("c/Thumbs"));
  for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("c/Thumbs/") + c);
  int calls = 0, last_done = 0;
  const BatchCounts four = MakeThumbnailBatch(missing, {"C:\\Thumbs"}, 4, [&](int done, const PictureCheck&, ThumbResult) {
    ++calls;
    EXPECT_EQ(done, last_done + 1);
    last_done = done;
  });
  EXPECT_EQ(calls, 17);
  EXPECT_EQ(four.made, 13);
  EXPECT_EQ(four.broken, 4);
  EXPECT_TRUE(StoreFiles() == by_one);

  int current = 0;
  EXPECT_EQ(Scan("C:\\P", &current).size(), 0u);
  EXPECT_EQ(current, 18);
}

TEST_F(MivuThumbsTest, AStoppedBatchFinishesThePicturesInProgressAndLeavesNoMarker) {
  for (int i = 0; i < 6; ++i) MakePicture("P/p" + std::to_string(i) + ".jpg", 64, 48);
  const std::vector<PictureCheck> missing = Scan("C:\\P");
  ASSERT_EQ(missing.size(), 6u);

  std::atomic<bool> stop{true};
  BatchCounts counts = MakeThumbnailBatch(missing, {"C:\\Thumbs"}, 3, nullptr, &stop);
  EXPECT_EQ(counts.made, 0);
  EXPECT_EQ(counts.not_started, 6);

  for (int jobs : {1, 3}) {
    fs::remove_all(config_.Host("c/Thumbs"));
    for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("c/Thumbs/") + c);
    stop = false;
    counts = MakeThumbnailBatch(
        missing, {"C:\\Thumbs"}, jobs, [&](int, const PictureCheck&, ThumbResult) { stop = true; }, &stop);
    EXPECT_GE(counts.made, 1) << jobs;
    EXPECT_LE(counts.made, jobs) << jobs;  // only those already started
    EXPECT_EQ(counts.made + counts.not_started, 6) << jobs;
    for (const auto& [name, bytes] : StoreFiles()) EXPECT_FALSE(name.ends_with(".Failed")) << name;
    EXPECT_EQ(StoreFiles().size(), static_cast<std::size_t>(counts.made));
  }
}

// Pictures on a removable drive get their thumbnails on the disk when
// "USE_LOCAL_FOLDER" is on, and a later scan finds them there whatever the setting,
// so that no second copy goes into the main store.
TEST_F(MivuThumbsTest, PicturesOfARemovableDriveKeepTheirThumbnailsOnTheDisk) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  win::SetDiskFreeSpaceOverrideForTesting('E', std::pair<std::uint64_t, std::uint64_t>{500'000'000, 640'000'000});
  for (int i = 0; i < 3; ++i) {
    const std::string path = config_.Host("e/Photos") + "/m" + std::to_string(i) + ".jpg";
    mivu_test::WriteHostFile(path, jpeg_fixture::EncodeJpeg(40, 30, jpeg_fixture::GradientPicture(40, 30)));
    SetHostTime(path, kJpegTime + i * 2);
  }
  MakePicture("P/fixed.jpg", 40, 30);
  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("E:\\Photos");
  walk.Walk("C:\\P");
  ASSERT_EQ(walk.files().size(), 4u);

  const ThumbnailCheckStores local_on("C:\\Thumbs", true);
  std::vector<PictureCheck> missing = CheckPictures(walk.files(), local_on, 2);
  for (const PictureCheck& check : missing) EXPECT_FALSE(check.current) << check.jpeg_path;
  const BatchCounts counts = MakeThumbnailBatch(missing, {"C:\\Thumbs", true}, 2, nullptr);
  EXPECT_EQ(counts.made, 4);
  EXPECT_TRUE(counts.local_store_made);
  EXPECT_EQ(counts.broken, 0);
  EXPECT_EQ(StoreFiles().size(), 1u);  // the fixed drive's picture only
  int on_disk = 0;
  for (const auto& item : fs::recursive_directory_iterator(config_.Host("e/Thumbnails")))
    if (item.is_regular_file()) ++on_disk;
  EXPECT_EQ(on_disk, 3);

  for (const bool use_local : {true, false})
    for (const PictureCheck& check : CheckPictures(walk.files(), ThumbnailCheckStores("C:\\Thumbs", use_local), 1))
      EXPECT_TRUE(check.current) << check.jpeg_path << " " << use_local;
  win::SetDiskFreeSpaceOverrideForTesting('E', std::nullopt);
}

// "*.jpeg" and "*.jpe" pictures get thumbnails as "*.jpg" ones do, each its own:
// a.jpg keeps the name it always had, a.jpeg's ends in its extension.
TEST_F(MivuThumbsTest, JpegAndJpePicturesGetThumbnailsOfTheirOwn) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  for (const char* name : {"P/a.jpg", "P/a.jpeg", "P/b.JPE", "P/c.jpx"}) MakePicture(name, 64, 48);
  std::string output;
  EXPECT_EQ(RunTool("'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find("1 folders, 3 pictures: 0 thumbnails current, 3 missing"), std::string::npos)
      << output;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : StoreFiles()) {
    EXPECT_EQ(bytes.size(), 15798u) << name;
    names.push_back(fs::path(name).filename().string());
  }
  ASSERT_EQ(names.size(), 3u);
  for (const char* form : {"a-[a-z]{3}\\.bmp", "a-[a-z]{3}\\.jpeg\\.bmp", "b-[a-z]{3}\\.jpe\\.bmp"}) {
    const std::regex pattern(form);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& n) { return std::regex_match(n, pattern); }),
              1)
        << form;
  }
  EXPECT_EQ(RunTool("--list 'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find("3 thumbnails current, 0 missing"), std::string::npos) << output;
}

// A removable disk prepared with links cannot make the creators write off it:
// a store folder that is a link elsewhere is not used (the thumbnails go to the
// main store), and a sub-folder of a store on the disk that is such a link gets
// no file. A link that stays on the disk is followed.
TEST_F(MivuThumbsTest, ARemovableDisksStoreNeverLeadsOffTheDisk) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e"),
                     "F: removable " + config_.Host("f")});
  const std::string outside = config_.Host("outside");
  for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("outside/") + c);
  for (const char letter : {'E', 'F'})
    win::SetDiskFreeSpaceOverrideForTesting(
        letter, std::pair<std::uint64_t, std::uint64_t>{500'000'000, 640'000'000});
  ASSERT_EQ(symlink(outside.c_str(), config_.Host("e").append("/Thumbnails").c_str()), 0);
  const std::string picture = "/m.jpg";
  for (const char* drive : {"e/Photos", "f/Photos"}) {
    mivu_test::WriteHostFile(config_.Host(drive) + picture,
                             jpeg_fixture::EncodeJpeg(40, 30, jpeg_fixture::GradientPicture(40, 30)));
    SetHostTime(config_.Host(drive) + picture, kJpegTime);
  }
  // F:'s store is on the disk, but the sub-folder its picture's thumbnail goes to leads off it.
  win::FolderTreeWalk walk("*.jpg");
  walk.Walk("E:\\Photos");
  walk.Walk("F:\\Photos");
  ASSERT_EQ(walk.files().size(), 2u);
  const std::string relative =
      CheckPictures({walk.files()[1]}, ThumbnailCheckStores("C:\\Thumbs", true), 1)[0].relative_name;
  for (char c = 'a'; c <= 'z'; ++c)
    if (c != relative[1]) config_.Host(std::string("f/Thumbnails/") + c);
  ASSERT_EQ(symlink((outside + "/" + relative[1]).c_str(),
                    (config_.Host("f/Thumbnails") + "/" + relative[1]).c_str()),
            0);

  std::vector<PictureCheck> missing =
      CheckPictures(walk.files(), ThumbnailCheckStores("C:\\Thumbs", true), 2);
  const BatchCounts counts = MakeThumbnailBatch(missing, {"C:\\Thumbs", true}, 1, nullptr);
  EXPECT_EQ(counts.made, 1);
  EXPECT_EQ(counts.not_written, 1);
  EXPECT_EQ(StoreFiles().size(), 1u);  // E:'s picture, in the main store
  for (const auto& item : fs::recursive_directory_iterator(outside))
    EXPECT_FALSE(item.is_regular_file()) << item.path();
  for (const char letter : {'E', 'F'}) win::SetDiskFreeSpaceOverrideForTesting(letter, std::nullopt);
}

TEST_F(MivuThumbsTest, TheProgramListsMakesAndReports) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\New\\Store\r\n");
  MakePicture("P/a.jpg", 64, 48);
  MakePicture("P/RECYCLED/r.jpg", 64, 48);
  MakePicture("P/deep/er/b.jpg", 64, 48);
  mivu_test::WriteHostFile(config_.Host("c/P") + "/broken.jpg", "not a JPEG file");
  std::string output;

  EXPECT_EQ(RunTool("--list " + config_.Host("c/P"), &output), 0) << output;
  EXPECT_NE(output.find("3 folders, 3 pictures: 0 thumbnails current, 3 missing"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(config_.Host("c") + "/New"));  // listing writes nothing

  EXPECT_EQ(RunTool("--jobs 2 'C:\\P'", &output), 1) << output;
  EXPECT_NE(output.find("C:\\P\\broken.jpg: FAILED: cannot be decoded, a black placeholder stands for it"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("made 2 thumbnails, 1 could not be decoded (black placeholders)"), std::string::npos)
      << output;
  EXPECT_TRUE(fs::is_directory(config_.Host("c") + "/New/Store/z"));

  // The placeholder counts as the broken file's thumbnail: nothing is left to make.
  EXPECT_EQ(RunTool("--list 'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find("3 thumbnails current, 0 missing"), std::string::npos) << output;

  EXPECT_EQ(RunTool("'Q:\\Nowhere' 'C:\\P'", &output), 1) << output;
  EXPECT_NE(output.find("not in the drive map"), std::string::npos) << output;
  EXPECT_EQ(RunTool("--jobs 0 'C:\\P'", &output), 2) << output;
  EXPECT_EQ(RunTool("--help", &output), 0) << output;
  EXPECT_NE(output.find("Usage: mivu-thumbs"), std::string::npos) << output;
}

// Names code page 932 cannot hold, bytes that are not UTF-8 and characters
// Windows forbids: each picture gets its thumbnail under its exact name.
TEST_F(MivuThumbsTest, EveryHostNameGetsItsThumbnail) {
  const std::vector<std::string> names = {"caf\xC3\xA9", "caf\xE9", "a?b", "\xF0\x9F\x98\x80"};
  for (const std::string& name : names) MakePicture("Zo\xC3\xAB/" + name + ".jpg", 16, 16);
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  std::string output;
  EXPECT_EQ(RunTool("'C:\\Zo\xC3\xAB'", &output), 0) << output;
  EXPECT_NE(output.find("made 4 thumbnails"), std::string::npos) << output;
  std::vector<std::string> made;
  for (const auto& [path, bytes] : StoreFiles()) {
    const std::string file = fs::path(path).filename().string();
    made.push_back(file.substr(0, file.rfind('-')));
  }
  std::sort(made.begin(), made.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(made, expected);
  EXPECT_EQ(RunTool("--list " + config_.Host("c/Zo\xC3\xAB"), &output), 0) << output;
  EXPECT_NE(output.find("4 thumbnails current, 0 missing"), std::string::npos) << output;
}

// The pictures the program shows, each once: a folder given twice (in another
// letter case, as a host path, through a link) or inside another one given is
// walked once, and a dangling link named like a picture is none.
TEST_F(MivuThumbsTest, TheProgramListsEachPictureOnce) {
  MakePicture("P/a.jpg", 16, 16);
  MakePicture("P/sub/b.jpg", 16, 16);
  ASSERT_EQ(symlink((config_.Host("c") + "/P").c_str(), (config_.Host("c") + "/Link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.jpg", (config_.Host("c/P") + "/dangling.jpg").c_str()), 0);
  // Links back up the tree, as far as the host's root, add nothing.
  ASSERT_EQ(symlink("/", (config_.Host("c/P/sub") + "/host").c_str()), 0);
  ASSERT_EQ(symlink("../..", (config_.Host("c/P/sub") + "/up").c_str()), 0);
  std::string output;
  EXPECT_EQ(RunTool("--list 'C:\\P' 'c:\\p' " + config_.Host("c/P") + " 'C:\\P\\sub' 'C:\\Link'", &output), 0)
      << output;
  EXPECT_NE(output.find("2 folders, 2 pictures: 0 thumbnails current, 2 missing"), std::string::npos) << output;
}

TEST_F(MivuThumbsTest, TheProgramMakesTheStoresMissingSubFoldersOnly) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Part\r\n");
  MakePicture("P/a.jpg", 64, 48);
  config_.Host("c/Part/B");
  mivu_test::WriteHostFile(config_.Host("c/Part") + "/k", "not a folder");
  std::string output;
  EXPECT_EQ(RunTool("'C:\\P'", &output), 1) << output;
  EXPECT_NE(output.find("cannot create the thumbnail store C:\\Part"), std::string::npos) << output;

  fs::remove(config_.Host("c/Part") + "/k");
  EXPECT_EQ(RunTool("'C:\\P'", &output), 0) << output;
  EXPECT_TRUE(fs::is_directory(config_.Host("c/Part") + "/k"));
  EXPECT_FALSE(fs::exists(config_.Host("c/Part") + "/b"));  // "B" is the same folder to the program
  EXPECT_EQ(std::distance(fs::directory_iterator(config_.Host("c/Part")), fs::directory_iterator()), 26);
}

}  // namespace

namespace {

// A store on a disk that fills up: the thumbnails that fit are made whole, the
// others are reported, and nothing cut or marked stays for the next run.
TEST_F(MivuThumbsTest, AFullStoreRefusesThumbnailsWholeAndTheRunGoesOn) {
  mivu_test::SmallFileSystem disk;
  MIVU_MOUNT_OR_SKIP(disk, config_.Host("c/Thumbs"), "size=128k,nr_inodes=256");
  for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("c/Thumbs/") + c);
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  constexpr int kPictures = 12;
  for (int i = 0; i < kPictures; ++i) MakePicture("P/p" + std::to_string(i) + ".jpg", 64 + i, 48);
  std::string output;
  EXPECT_EQ(RunTool("--jobs 3 'C:\\P'", &output), 1) << output;

  const std::map<std::string, std::string> store = StoreFiles();
  const int made = static_cast<int>(store.size());
  EXPECT_GT(made, 0);
  EXPECT_LT(made, kPictures);
  for (const auto& [name, bytes] : store) {
    EXPECT_TRUE(name.ends_with(".bmp")) << name;
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kThumbFileSize)) << name;
  }
  const std::string report = "made " + std::to_string(made) + " thumbnails, " + std::to_string(kPictures - made) +
                             " could not be written";
  EXPECT_NE(output.find(report), std::string::npos) << output;
  EXPECT_EQ(RunTool("--list 'C:\\P'", &output), 0) << output;
  EXPECT_NE(output.find(std::to_string(made) + " thumbnails current, " + std::to_string(kPictures - made) + " missing"),
            std::string::npos)
      << output;
}

// Under a file-size limit below a thumbnail's length the run goes on to its end
// and reports the thumbnails the store refused, instead of dying mid-write.
TEST_F(MivuThumbsTest, AFileSizeLimitRefusesThumbnailsWithoutEndingTheRun) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Store\r\n");
  MakePicture("P/a.jpg", 64, 48);
  MakePicture("P/b.jpg", 64, 48);
  std::string output;
  EXPECT_EQ(RunTool("'C:\\P'", &output, "ulimit -f 8; "), 1) << output;  // 4 KB
  EXPECT_NE(output.find("2 could not be written"), std::string::npos) << output;
}

}  // namespace

namespace {

// mivu-thumbs --jobs 2 on folder, its output and errors to the descriptors given;
// the child's id, or -1.
pid_t SpawnTool(const char* folder, int out, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  char* argv[] = {const_cast<char*>("mivu-thumbs"), const_cast<char*>("--jobs"), const_cast<char*>("2"),
                  const_cast<char*>(folder), nullptr};
  pid_t child = -1;
  if (posix_spawn(&child, MIVU_THUMBS_PROGRAM, &actions, nullptr, argv, environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Whether a thread of process pid waits in the kernel in a write to descriptor fd.
bool HasThreadWritingTo(pid_t pid, int fd, bool* readable) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "syscall");
    long number = -1;
    std::string argument;
    if (!(in >> number >> argument)) continue;
    *readable = true;
    if (number == SYS_write && std::stol(argument, nullptr, 16) == fd) return true;
  }
  return false;
}

// A thread of the run stuck in the kernel for good (here in writing its report
// to a pipe nobody reads, as a picture on a hung network file system sticks in
// its open) does not keep a TERM signal from ending the program. The thumbnail
// finished meanwhile stays, and no marker.
TEST_F(MivuThumbsTest, ATermSignalEndsTheRunWhileAThreadIsStuckInTheKernel) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  MakePicture("P/a.jpg", 64, 48);
  // Its thumbnail's name is longer than a file name may be: a refusal, reported on stderr.
  MakePicture("P/" + std::string(250, 'n') + ".jpg", 16, 16);

  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(report[1], F_SETFL, O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (write(report[1], block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(fcntl(report[1], F_SETFL, 0), 0);  // full, and a write to it waits
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = SpawnTool("C:\\P", nowhere, report[1]);
  ::close(nowhere);
  ::close(report[1]);
  ASSERT_GT(child, 0);

  bool readable = false;
  bool stuck = false;
  for (int wait = 0; wait < 2000 && !stuck; ++wait) {
    stuck = HasThreadWritingTo(child, STDERR_FILENO, &readable);
    if (!stuck) usleep(10'000);
  }
  int status = 0;
  if (!stuck) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ::close(report[0]);
    if (!readable) GTEST_SKIP() << "the kernel does not show what a thread waits in (/proc/PID/task/TID/syscall)";
    FAIL() << "the run never wrote its report";
  }
  ASSERT_EQ(kill(child, SIGTERM), 0);
  bool ended = false;
  for (int wait = 0; wait < 3000 && !ended; ++wait) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(10'000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ::close(report[0]);
  ASSERT_TRUE(ended) << "still running 30 s after the signal";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  const std::map<std::string, std::string> store = StoreFiles();
  ASSERT_EQ(store.size(), 1u);
  const std::string& made = store.begin()->second;
  EXPECT_NE(ThumbnailTrailerOffset(reinterpret_cast<const unsigned char*>(made.data()), made.size()), 0u);
  EXPECT_TRUE(store.begin()->first.find("/a-") != std::string::npos) << store.begin()->first;
}

// A reader of the output that goes away (mivu-thumbs … | head) stops the run as
// a Ctrl-C does: the thumbnails in progress are finished, none is left with its
// marker (which would give a good picture a black placeholder at the next run).
TEST_F(MivuThumbsTest, AClosedOutputStopsTheRunAfterTheThumbnailsInProgress) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  constexpr int kPictures = 300;  // more report lines than the output's buffer holds
  for (int i = 0; i < kPictures; ++i) MakePicture("P/p" + std::to_string(i) + ".jpg", 8, 8);
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  ::close(output[0]);  // every write to the output fails
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t child = SpawnTool("C:\\P", output[1], nowhere);
  ::close(nowhere);
  ::close(output[1]);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << "status " << status;
  const std::map<std::string, std::string> store = StoreFiles();
  EXPECT_GT(store.size(), 0u);
  EXPECT_LT(store.size(), static_cast<std::size_t>(kPictures));
  for (const auto& [name, bytes] : store) EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kThumbFileSize)) << name;
}

// MIVU_KILL_TRIALS, 30 unless set: a longer round by hand.
int KillTrials() {
  const char* text = std::getenv("MIVU_KILL_TRIALS");
  const int trials = text != nullptr ? std::atoi(text) : 0;
  return trials > 0 ? trials : 30;
}

// A run killed at any moment leaves under a thumbnail's name only a whole
// thumbnail; what it leaves besides (its temporaries, the markers of pictures in
// progress) is swept or made good by the next run, which ends with every
// thumbnail whole and nothing else in the store.
TEST_F(MivuThumbsTest, AKilledRunLeavesNoCutThumbnailUnderItsName) {
  mivu_test::WriteHostFile(config_.config_folder() + "/mivu.ini", "[THUMBNAIL]\r\nFOLDER=C:\\Thumbs\r\n");
  // Small pictures: most of a run is writing thumbnails.
  constexpr int kPictures = 200;
  for (int i = 0; i < kPictures; ++i) MakePicture("P/p" + std::to_string(i) + ".jpg", 16, 12);
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 60'000);
  for (int trial = 0; trial < KillTrials(); ++trial) {
    const pid_t child = SpawnTool("C:\\P", nowhere, nowhere);
    ASSERT_GT(child, 0);
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const auto& [name, bytes] : StoreFiles()) {
      if (!name.ends_with(".bmp")) continue;
      ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kThumbFileSize)) << "trial " << trial << ": " << name;
    }
    // Every few trials the store starts again, so that kills meet new writes.
    if (trial % 2 == 1)
      for (const auto& [name, bytes] : StoreFiles())
        if (name.ends_with(".bmp")) fs::remove(config_.Host("c/Thumbs") + "/" + name);
  }
  ::close(nowhere);
  std::string output;
  RunTool("'C:\\P'", &output);
  const std::map<std::string, std::string> store = StoreFiles();
  EXPECT_EQ(store.size(), static_cast<std::size_t>(kPictures)) << output;
  for (const auto& [name, bytes] : store) {
    EXPECT_TRUE(name.ends_with(".bmp")) << name;
    EXPECT_NE(ThumbnailTrailerOffset(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0u)
        << name;
  }
}

}  // namespace
