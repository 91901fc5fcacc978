#include "thumbs/thumb_maker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/cfile.h"
#include "platform/profile.h"
#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "tests/thumbs/thumbnail_reference.h"
#include "tests/thumbs/vector_levels.h"
#include "thumbs/color_quantizer.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/thumbnail_file.h"

namespace {

namespace fs = std::filesystem;

// An old modification time, so that a copied time cannot pass for "now".
constexpr std::time_t kJpegTime = 1'000'000'000;

class FakeHost : public ThumbMakerHost {
 public:
  std::string MainStore() override { return main_store; }
  bool UseLocalFolder() override { return use_local_folder; }
  int* LocalStoreFlag() override { return &local_store_flag; }

  std::string main_store = "C:\\Thumbs";
  bool use_local_folder = false;
  int local_store_flag = 0;
};

// Keeps the indices in call order, so a test sees which entries were selected, how often and in
// what sequence.
class FakeView : public ThumbStepView {
 public:
  void SelectEntry(int index) override { selected.push_back(index); }
  std::vector<int> selected;
};

// Shifts put the low byte first whatever the byte order of the machine: 1078 is 0x436 and becomes
// 36 04 00 00.
void AppendLe32(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// A thumbnail file written out from the format's table, independent of the writer:
// palette entry 0 is the one colour given, every other entry and every index zero.
std::string OneColourThumbnail(unsigned char blue, unsigned char green, unsigned char red,
                               std::uint32_t width, std::uint32_t height, std::int32_t orientation) {
  // The sizes add up as 14 bytes of file header, 40 of bitmap header and 256 × 4 of palette, which
  // puts the pixels at 1078; 120 × 120 indices then end at 15478. The size field holds 15478, so
  // it leaves out the trailer that follows.
  std::string file = "BM";
  AppendLe32(file, 15478);
  AppendLe32(file, 0);
  AppendLe32(file, 1078);
  // Ten 32-bit values make the 40-byte header. The fourth packs two 16-bit fields, 1 plane in the
  // low half and 8 bits per pixel in the high half.
  for (std::uint32_t v : {40u, 120u, 120u, 1u | 8u << 16, 0u, 0u, 0u, 0u, 256u, 0u}) AppendLe32(file, v);
  file += static_cast<char>(blue);
  file += static_cast<char>(green);
  file += static_cast<char>(red);
  file += '\0';
  file += std::string(255 * 4, '\0');
  file += std::string(14400, '\0');
  // The literal is split because an octal escape takes up to three digits, so the zeros after \0
  // would be swallowed by it. The length 8 is given because the text holds zero bytes, at which a
  // plain C string would end.
  file += std::string(
      "BFT\0"
      "000\0",
      8);
  AppendLe32(file, width);
  AppendLe32(file, height);
  // An orientation of -1, used by the placeholder, is stored as FF FF FF FF.
  AppendLe32(file, static_cast<std::uint32_t>(orientation));
  // Fills the trailer up: 8 + 12 + 300 = 320 bytes, for a whole file of 15798.
  file += std::string(44 + 256, '\0');
  return file;
}

// Gives each test its own drive tree, host and maker. Program paths (C:\Photos\...) go to the
// maker, host paths (photos_, store_) to the checks.
class ThumbMakerTest : public ::testing::Test {
 protected:
  ThumbMakerTest() : photos_(config_.Host("c/Photos")), store_(config_.Host("c/Thumbs")) {
    // The maker refuses a thumbnail whose letter folder is missing from the main store, so all 26
    // must exist before a test starts.
    for (char letter = 'a'; letter <= 'z'; ++letter) fs::create_directory(store_ + "/" + letter);
    maker_.SetHost(&host_);
  }

  // Writes Photos/<name>.jpg with the given bytes and an old time; returns its program path.
  std::string WritePicture(const std::string& name, const std::string& bytes) {
    const std::string host = photos_ + "/" + name + ".jpg";
    mivu_test::WriteHostFile(host, bytes);
    // Sets access and modification time alike.
    const timespec times[2] = {{kJpegTime, 0}, {kJpegTime, 0}};
    utimensat(AT_FDCWD, host.c_str(), times, 0);
    return "C:\\Photos\\" + name + ".jpg";
  }
  std::string WriteGradientJpeg(const std::string& name, int width, int height) {
    return WritePicture(name,
                        jpeg_fixture::EncodeJpeg(width, height, jpeg_fixture::GradientPicture(width, height),
                                                 {.quality = 90}));
  }
  // Takes the path below the store with forward slashes and a leading one, "/k/name-kqb.bmp",
  // where the maker is given "\k\name-kqb.bmp".
  std::string StoreFile(const std::string& relative) const {
    return mivu_test::ReadHostFile(store_ + relative);
  }
  bool StoreHas(const std::string& relative) const { return fs::exists(store_ + relative); }

  // What the file must hold, made from the loader's output by the plain reference
  // of the shrinking and the quantizer.
  static std::string ExpectedThumbnail(const std::string& jpeg_path) {
    // Only the shrinking is computed by thumb_reference; the loader, QuantizeColors and
    // BuildThumbnailFile are called directly. A failed decode returns a short text that cannot
    // equal a 15798-byte file, so the caller's comparison fails. The trailer gets the full size of
    // the JPEG, not the size it was decoded at, and orientation 0.
    win::SIZE full, decoded;
    std::vector<unsigned char> picture;
    if (!DecodeJpegForThumbnail(jpeg_path.c_str(), &full, &decoded, picture)) return "decode failed";
    const std::vector<std::uint8_t> shrunk = thumb_reference::Shrink(picture.data(), decoded.cx, decoded.cy);
    win::BITMAPINFOHEADER true_colour;
    // A row of 120 pixels takes 360 bytes at 24 bits, already a multiple of four, so the shrunk
    // picture needs no row padding.
    InitBitmapInfoHeader(&true_colour, 120, 120, 24);
    win::BITMAPINFO256 palette;
    std::vector<unsigned char> indices(14400);
    QuantizeColors(&true_colour, shrunk.data(), &palette, indices.data());
    return BuildThumbnailFile(palette, indices.data(), full.cx, full.cy, 0);
  }

  // The modification time is checked against the constant that WritePicture set. That function
  // cannot set m_ctime, so this one is compared between the two files.
  void ExpectJpegTimes(const std::string& jpeg_path, const std::string& thumbnail_path) {
    win::CFileStatus jpeg, thumbnail;
    ASSERT_TRUE(win::CFile::GetStatus(jpeg_path.c_str(), jpeg));
    ASSERT_TRUE(win::CFile::GetStatus(thumbnail_path.c_str(), thumbnail));
    EXPECT_EQ(thumbnail.m_mtime, kJpegTime);
    EXPECT_EQ(thumbnail.m_ctime, jpeg.m_ctime);
  }

  // Declaration order matters: photos_ and store_ are initialised from config_, and host_ comes
  // before maker_ so that it outlives the maker holding a pointer to it.
  mivu_test::TempConfig config_;
  std::string photos_;
  std::string store_;
  FakeHost host_;
  CThumbMaker maker_;
};

TEST_F(ThumbMakerTest, ThumbnailIsTheShrunkQuantizedPictureWithItsTrailerAndTimes) {
  struct Case {
    int width, height;
    bool grows;  // the work buffers must grow past 230,400 pixels
  };
  const Case cases[] = {
      {640, 480, false},   {1024, 768, false}, {100, 80, false},
      {300, 200, false},   {3, 2, false},  // narrower and lower than the resampler's four samples
      {1281, 719, true},                   // half size is 641 × 360, just over the buffers
      {60, 2000, true},                    // enlarged to 120 wide while still 2000 high
      {4100, 1000, false},                 // over 3,686,400 pixels: decoded at 1/8
  };
  for (const Case& c : cases) {
    const std::string name = "p" + std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(name);
    CThumbMaker maker(&host_);
    const std::string jpeg = WriteGradientJpeg(name, c.width, c.height);
    const std::string relative = "\\k\\" + name + "-kqb.bmp";
    ASSERT_EQ(maker.MakeThumbnail(jpeg.c_str(), relative.c_str()), ThumbResult::kWritten);

    const std::string file = StoreFile("/k/" + name + "-kqb.bmp");
    ASSERT_EQ(file.size(), 15798u);
    EXPECT_TRUE(file == ExpectedThumbnail(jpeg)) << "bytes differ from the reference";
    const auto* trailer = reinterpret_cast<const unsigned char*>(file.data()) + 15478;
    EXPECT_EQ(TrailerFullWidth(trailer), c.width);
    EXPECT_EQ(TrailerFullHeight(trailer), c.height);
    EXPECT_EQ(TrailerOrientation(trailer), 0);
    EXPECT_FALSE(StoreHas("/k/" + name + "-kqb.bmp.Failed"));
    ExpectJpegTimes(jpeg, "C:\\Thumbs" + relative);
    EXPECT_EQ(maker.work_capacity() > CThumbMaker::kWorkPixels, c.grows);
  }
}

TEST_F(ThumbMakerTest, EveryVectorLevelWritesTheSameBytes) {
  // Pre-reduced, then several passes: every vector loop of the engine runs.
  const std::string jpeg = WriteGradientJpeg("levels", 1281, 719);
  // Made once, outside the loop, so all levels are held to the same bytes and thereby to each
  // other.
  const std::string expected = ExpectedThumbnail(jpeg);
  thumb_reference::AtEveryVectorLevel([&] {
    CThumbMaker maker(&host_);
    // Without this, the file of the previous level could satisfy the comparison.
    fs::remove(store_ + "/k/levels-kqb.bmp");
    ASSERT_EQ(maker.MakeThumbnail(jpeg.c_str(), "\\k\\levels-kqb.bmp"), ThumbResult::kWritten);
    EXPECT_TRUE(StoreFile("/k/levels-kqb.bmp") == expected) << "bytes differ from the reference";
  });
}

// The expected code comes from OrientationCodeForExif itself, so this test shows that the code
// reaches the trailer, not that the mapping is right.
TEST_F(ThumbMakerTest, ExifOrientationSeedsTheCodeButNotThePixels) {
  const std::vector<unsigned char> picture = jpeg_fixture::GradientPicture(64, 48);
  struct Case {
    std::string app1;
    win::LONG code;
  };
  std::vector<Case> cases;
  for (int orientation = 1; orientation <= 8; ++orientation)
    cases.push_back({jpeg_fixture::ExifSegment(orientation), OrientationCodeForExif(orientation)});
  // Two segments that must count as no orientation: an EXIF one cut off after 30 bytes, and an
  // APP1 segment with a different signature.
  cases.push_back({jpeg_fixture::ExifSegment(6).substr(0, 30), 0});
  cases.push_back({"http://ns.adobe.com/xap/1.0/", 0});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string name = "e" + std::to_string(i);
    const std::string jpeg =
        WritePicture(name, jpeg_fixture::EncodeJpeg(64, 48, picture, {.quality = 90, .app1 = cases[i].app1}));
    const std::string relative = "\\e\\" + name + "-eab.bmp";
    ASSERT_EQ(maker_.MakeThumbnail(jpeg.c_str(), relative.c_str()), ThumbResult::kWritten);
    const std::string file = StoreFile("/e/" + name + "-eab.bmp");
    ASSERT_EQ(file.size(), 15798u);
    EXPECT_EQ(TrailerOrientation(reinterpret_cast<const unsigned char*>(file.data()) + 15478), cases[i].code);
    // Apart from the code, the file is the one made without EXIF.
    std::string unseeded = file;
    // Clearing the code leaves the pixels and the full size to compare. ExpectedThumbnail never
    // turns the picture, so equality shows that the maker did not either.
    SetTrailerOrientation(reinterpret_cast<unsigned char*>(unseeded.data()) + 15478, 0);
    EXPECT_TRUE(unseeded == ExpectedThumbnail(jpeg));
  }

  // Switched off in the profile, the tag is ignored.
  ASSERT_TRUE(win::WriteProfileInt("SETTINGS", "EXIF_ORIENTATION", 0));
  const std::string jpeg = WritePicture(
      "off", jpeg_fixture::EncodeJpeg(64, 48, picture, {.quality = 90, .app1 = jpeg_fixture::ExifSegment(6)}));
  // The same maker has already run with the tag switched on, so this passes only if the setting is
  // read after construction.
  ASSERT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\o\\off-oab.bmp"), ThumbResult::kWritten);
  const std::string off = StoreFile("/o/off-oab.bmp");
  ASSERT_EQ(off.size(), 15798u);
  EXPECT_EQ(TrailerOrientation(reinterpret_cast<const unsigned char*>(off.data()) + 15478), 0);
}

TEST_F(ThumbMakerTest, OneColourPictureGivesOnePaletteEntryReducedToSixBits) {
  // A flat grey decodes exactly; 202 reduces to 50 and expands to 200.
  const std::vector<unsigned char> grey(100 * 80 * 3, 202);
  const std::string jpeg = WritePicture("grey", jpeg_fixture::EncodeJpeg(100, 80, grey));
  ASSERT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\m\\grey-mmb.bmp"), ThumbResult::kWritten);
  // A flat picture stays flat when resampled, so one palette entry is used, all 14,400 indices are
  // 0 and the other 255 entries stay zero.
  EXPECT_TRUE(StoreFile("/m/grey-mmb.bmp") == OneColourThumbnail(200, 200, 200, 100, 80, 0));
}

// A picture the decoder comes back from with an error gets the placeholder at
// once: the marker is only for a decode that never comes back.
TEST_F(ThumbMakerTest, UndecodablePicturesGetTheBlackPlaceholderAtOnce) {
  for (const jpeg_fixture::UndecodableFile& file : jpeg_fixture::UndecodableFiles()) {
    SCOPED_TRACE(file.what);
    fs::remove(store_ + "/b/broken-bcd.bmp");
    const std::string jpeg = WritePicture("broken", file.bytes);
    EXPECT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\b\\broken-bcd.bmp"), ThumbResult::kBroken);
    EXPECT_FALSE(StoreHas("/b/broken-bcd.bmp.Failed"));
    EXPECT_TRUE(StoreFile("/b/broken-bcd.bmp") == OneColourThumbnail(0, 0, 0, 320, 240, -1));
    ExpectJpegTimes(jpeg, "C:\\Thumbs\\b\\broken-bcd.bmp");
  }
  // The same creator goes on with the next picture as if nothing had happened.
  const std::string good = WriteGradientJpeg("good", 64, 48);
  EXPECT_EQ(maker_.MakeThumbnail(good.c_str(), "\\g\\good-gab.bmp"), ThumbResult::kWritten);
  EXPECT_TRUE(StoreFile("/g/good-gab.bmp") == ExpectedThumbnail(good));
}

// The marker must be on the disk before the decoder starts: a process that dies
// inside the decoder (a crash in the library, a kill) leaves it, and the next
// attempt writes the placeholder instead of decoding the picture again.
TEST_F(ThumbMakerTest, DecoderKilledMidwayLeavesTheMarkerForTheNextAttempt) {
  // Decoding has to last long enough for the parent to notice the marker and kill the child in
  // time.
  const int width = 3000, height = 2000;  // progressive: every scan is decoded, whatever the scale
  const std::string jpeg = WritePicture(
      "slow", jpeg_fixture::EncodeJpeg(width, height, jpeg_fixture::GradientPicture(width, height),
                                       {.quality = 95, .progressive = true}));
  bool killed_while_decoding = false;
  // A child that finished before the kill reached it proves nothing: try again.
  for (int attempt = 0; attempt < 5 && !killed_while_decoding; ++attempt) {
    // Both leftovers must go: an old marker would make the child write a placeholder instead of
    // decoding, and would make the parent kill it at once.
    fs::remove(store_ + "/s/slow-sss.bmp");
    fs::remove(store_ + "/s/slow-sss.bmp.Failed");
    // The child works on its own copy of host_ but on the same files, so the store is all that the
    // parent sees of it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CThumbMaker maker(&host_);
      maker.MakeThumbnail(jpeg.c_str(), "\\s\\slow-sss.bmp");
      // Leaves without running destructors or exit handlers, so the child does not tear down the
      // fixture that the parent still uses.
      _exit(0);
    }
    int status = 0;
    for (;;) {
      if (StoreHas("/s/slow-sss.bmp.Failed")) {
        kill(child, SIGKILL);
        // Waits for the child to be gone before looking at the store, so nothing can be written
        // between the checks; it also fills in status.
        waitpid(child, &status, 0);
        // The kill may come too late. It counts only if the signal ended the child and no
        // thumbnail had been written.
        killed_while_decoding = WIFSIGNALED(status) && !StoreHas("/s/slow-sss.bmp");
        break;
      }
      // With WNOHANG the call returns 0 while the child runs and its pid once it has exited, in
      // which case the marker was missed and the next attempt begins.
      if (waitpid(child, &status, WNOHANG) == child) break;
      usleep(100);
    }
  }
  ASSERT_TRUE(killed_while_decoding) << "the decoder never ran with the marker in place";
  EXPECT_TRUE(StoreHas("/s/slow-sss.bmp.Failed"));

  CThumbMaker next_run(&host_);
  EXPECT_EQ(next_run.MakeThumbnail(jpeg.c_str(), "\\s\\slow-sss.bmp"), ThumbResult::kPlaceholder);
  EXPECT_FALSE(StoreHas("/s/slow-sss.bmp.Failed"));
  EXPECT_TRUE(StoreFile("/s/slow-sss.bmp") == OneColourThumbnail(0, 0, 0, 320, 240, -1));
}

TEST_F(ThumbMakerTest, AThumbnailIsWrittenUnderExactlyItsNameBesideOneThatDiffersOnlyInCase) {
  // a.jpg's thumbnail, with its comment; A.JPG's is made beside it.
  mivu_test::WriteHostFile(store_ + "/k/a-kqb.bmp", "thumbnail of a.jpg");
  mivu_test::WriteHostFile(store_ + "/k/a-kqb.bmp.Failed", "");  // a.jpg's attempt, not A.JPG's
  const std::string jpeg = WriteGradientJpeg("A", 64, 48);
  EXPECT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\k\\A-kqb.bmp"), ThumbResult::kWritten);
  EXPECT_TRUE(StoreFile("/k/A-kqb.bmp") == ExpectedThumbnail(jpeg));
  EXPECT_EQ(StoreFile("/k/a-kqb.bmp"), "thumbnail of a.jpg");
  EXPECT_TRUE(StoreHas("/k/a-kqb.bmp.Failed"));
  EXPECT_FALSE(StoreHas("/k/A-kqb.bmp.Failed"));
}

// The JPEG is a good one, so a placeholder can only come from the marker. An empty file is enough:
// its presence is what counts.
TEST_F(ThumbMakerTest, MarkerOfAnInterruptedAttemptMakesThePlaceholderWithoutDecoding) {
  const std::string jpeg = WriteGradientJpeg("good", 64, 48);
  mivu_test::WriteHostFile(store_ + "/g/good-gab.bmp.Failed", "");
  EXPECT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\g\\good-gab.bmp"), ThumbResult::kPlaceholder);
  EXPECT_TRUE(StoreFile("/g/good-gab.bmp") == OneColourThumbnail(0, 0, 0, 320, 240, -1));
  EXPECT_FALSE(StoreHas("/g/good-gab.bmp.Failed"));

  // Without a marker the same picture is decoded again and replaces the placeholder.
  EXPECT_EQ(maker_.MakeThumbnail(jpeg.c_str(), "\\g\\good-gab.bmp"), ThumbResult::kWritten);
  EXPECT_TRUE(StoreFile("/g/good-gab.bmp") == ExpectedThumbnail(jpeg));
}

TEST_F(ThumbMakerTest, NamesTheStoreRefusesAreNotWritten) {
  const std::string good = WriteGradientJpeg("good", 64, 48);
  const std::string broken = WritePicture("broken", "not a JPEG");
  fs::remove(store_ + "/x");

  // No sub-folder: nothing written, no marker, for the good and the broken one.
  EXPECT_EQ(maker_.MakeThumbnail(good.c_str(), "\\x\\good-xab.bmp"), ThumbResult::kNotWritten);
  EXPECT_EQ(maker_.MakeThumbnail(broken.c_str(), "\\x\\broken-xab.bmp"), ThumbResult::kNotWritten);
  EXPECT_FALSE(fs::exists(store_ + "/x"));

  // 255 bytes is the longest file name: this thumbnail fits but its marker does not.
  const std::string fits(247, 'f');
  const std::string fits_jpeg = WriteGradientJpeg(fits, 64, 48);
  EXPECT_EQ(maker_.MakeThumbnail(fits_jpeg.c_str(), ("\\f\\" + fits + "-fab.bmp").c_str()),
            ThumbResult::kWritten);
  EXPECT_EQ(StoreFile("/f/" + fits + "-fab.bmp").size(), 15798u);
  const std::string fits_broken(247, 'g');
  const std::string fits_broken_jpeg = WritePicture(fits_broken, "not a JPEG");
  EXPECT_EQ(maker_.MakeThumbnail(fits_broken_jpeg.c_str(), ("\\g\\" + fits_broken + "-gab.bmp").c_str()),
            ThumbResult::kBroken);

  const std::string too_long(248, 't');
  const std::string too_long_jpeg = WriteGradientJpeg(too_long, 64, 48);
  EXPECT_EQ(maker_.MakeThumbnail(too_long_jpeg.c_str(), ("\\t\\" + too_long + "-tab.bmp").c_str()),
            ThumbResult::kNotWritten);
  EXPECT_TRUE(fs::is_empty(store_ + "/t"));
}

TEST_F(ThumbMakerTest, PictureOnARemovableDriveGoesToItsLocalStoreWhenAsked) {
  // C: stays in the list because the main store is on it, and the test checks that nothing was
  // written there.
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  mivu_test::WriteHostFile(config_.Host("e") + "/mo.jpg",
                           jpeg_fixture::EncodeJpeg(64, 48, jpeg_fixture::GradientPicture(64, 48)));
  host_.use_local_folder = true;
  EXPECT_EQ(maker_.MakeThumbnail("E:\\mo.jpg", "\\k\\mo-kqb.bmp"), ThumbResult::kWritten);
  // The test creates no Thumbnails folder on E:, unlike the letter folders of the main store,
  // which the fixture provides.
  EXPECT_EQ(mivu_test::ReadHostFile(config_.Host("e") + "/Thumbnails/k/mo-kqb.bmp").size(), 15798u);
  EXPECT_EQ(host_.local_store_flag, 1);
  EXPECT_FALSE(StoreHas("/k/mo-kqb.bmp"));
}

// Adds a folder table and a recording view for stepping through entries. The active flag and the
// next index live in the maker, so they carry over from one call to the next within a test.
class MakeNextThumbnailTest : public ThumbMakerTest {
 protected:
  // Entries named as given; those in made already have their thumbnail.
  void FillTable(const std::vector<std::string>& names, const std::vector<bool>& made) {
    // Lists names without creating pictures; a test writes the JPEGs it expects to be opened. The
    // number 1000 + i gives each entry a different input for its tag.
    table_.open_folder = "C:\\Photos";
    table_.count = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      ImageEntry& entry = table_.entries[i];
      std::snprintf(entry.name, sizeof entry.name, "%s", names[i].c_str());
      ThumbTag(static_cast<win::LONG>(1000 + i), 0, entry.tag);
      entry.thumbnail_made = made[i] ? 1 : 0;
    }
  }
  // Builds the store path from the entry: the folder is the first letter of the tag, and the file
  // is the name, a hyphen and the tag.
  std::string ThumbnailOf(int index) {
    const ImageEntry& entry = table_.entries[static_cast<std::size_t>(index)];
    return "/" + std::string(1, entry.tag[0]) + "/" + entry.name + "-" + entry.tag + ".bmp";
  }

  FolderTable table_;
  FakeView view_;
};

TEST_F(MakeNextThumbnailTest, MakesOneMissingThumbnailPerStepAndStopsAfterTheLast) {
  WriteGradientJpeg("a", 64, 48);
  WritePicture("c", "broken");
  FillTable({"a", "b", "c"}, {false, true, false});

  maker_.MakeNextThumbnail(table_, view_);  // not active: nothing
  EXPECT_TRUE(view_.selected.empty());

  maker_.set_active(true);
  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_EQ(view_.selected, std::vector<int>({0}));
  EXPECT_TRUE(StoreHas(ThumbnailOf(0)));
  EXPECT_EQ(table_.entries[0].thumbnail_made, 1);
  EXPECT_EQ(maker_.next_entry(), 1);
  EXPECT_TRUE(maker_.active());

  // Skips b, which has its thumbnail; c fails but counts as visited.
  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_EQ(view_.selected, std::vector<int>({0, 2}));
  EXPECT_EQ(table_.entries[2].thumbnail_made, 1);
  EXPECT_TRUE(StoreHas(ThumbnailOf(2)));
  EXPECT_FALSE(maker_.active());
  EXPECT_EQ(maker_.next_entry(), 0);

  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_EQ(view_.selected.size(), 2u);
}

TEST_F(MakeNextThumbnailTest, StopsAtOnceWhenNothingIsMissingOrTheTableShrank) {
  FillTable({"a", "b"}, {true, true});
  maker_.set_active(true);
  maker_.MakeNextThumbnail(table_, view_);
  // One call is enough to pass over all finished entries and stop, without selecting any.
  EXPECT_FALSE(maker_.active());
  EXPECT_TRUE(view_.selected.empty());

  // An entry removed while creation ran leaves the index past the end.
  WriteGradientJpeg("a", 64, 48);
  FillTable({"a", "b"}, {false, false});
  maker_.set_active(true);
  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_EQ(maker_.next_entry(), 1);
  // The index is 1 and the count now 1, so the next step must stop before reading entry 1,
  // although that entry is still unmade in the array.
  table_.count = 1;
  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_FALSE(maker_.active());
  EXPECT_EQ(maker_.next_entry(), 0);
  EXPECT_EQ(view_.selected, std::vector<int>({0}));

  // With an empty table even index 0 is past the end.
  table_.count = 0;
  maker_.set_active(true);
  maker_.MakeNextThumbnail(table_, view_);
  EXPECT_FALSE(maker_.active());
}

}  // namespace
