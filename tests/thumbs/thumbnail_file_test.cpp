/*
 * Pins down the thumbnail file format byte by byte, and the rules for loading such a file and
 * writing details back into it. The tests share one sample, built by BuildThumbnailFile from a
 * patterned palette and pixels, and damage or extend copies of it. Numbers in the bytes are read
 * and placed by two small helpers, independent of the code under test. The first tests work in
 * memory; the later ones put files into a temporary host folder, reach them by program paths such
 * as C:\Thumbs, and compare the bytes afterwards, so that a refused update shows as an unchanged
 * file.
 */
#include "thumbs/thumbnail_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cfile.h"
#include "platform/host_files.h"
#include "tests/support/test_support.h"

namespace {

// Goes from the highest byte down, so the bytes 76 3C 00 00 give 0x3C76, which is 15478. The cast
// to unsigned char matters: where char is signed, a byte such as 0xFF would be widened to a
// negative number and overwrite the higher bits.
std::uint32_t Le32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return value;
}
// Overwrites four existing bytes, lowest first; the string is not extended, so offset + 3 must lie
// inside it.
void PutLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// An 8-bit header and palette as the quantizer leaves them: entry i is (i, 255 − i, i / 2).
win::BITMAPINFO256 SamplePaletteHeader() {
  win::BITMAPINFO256 info{};
  info.bmiHeader = {40, 120, 120, 1, 8, win::BI_RGB, 0, 0, 0, 256, 0};
  // The three channels run differently, so a mix-up of the blue, green and red bytes shows: entry
  // 200 is (200, 55, 100).
  for (int i = 0; i < 256; ++i)
    info.bmiColors[i] = {static_cast<win::BYTE>(i), static_cast<win::BYTE>(255 - i),
                         static_cast<win::BYTE>(i / 2), 0};
  return info;
}

std::string SampleFile() {
  std::vector<unsigned char> pixels(kThumbPixelBytes);
  // The values wrap at 256 and repeat only after 256 pixels, so a block shifted by a few bytes is
  // noticed.
  for (int i = 0; i < kThumbPixelBytes; ++i)
    pixels[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7);
  return BuildThumbnailFile(SamplePaletteHeader(), pixels.data(), 4000, 3000, 0);
}

std::size_t TrailerOffsetOf(const std::string& file) {
  return ThumbnailTrailerOffset(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

TEST(ThumbnailFileTest, LayoutIsTheBmpAndItsTrailer) {
  const std::string file = SampleFile();
  // 14 + 40 bytes of headers, 1024 of palette and 14400 of pixels make 15478. The trailer adds
  // 320: 8 of signature, three 4-byte fields, 44 reserved and 256 of comment.
  ASSERT_EQ(file.size(), 15798u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  struct Field {
    std::size_t offset;
    std::uint32_t value;
  };
  const Field fields[] = {
      {2, 15478},        {10, 1078},  // bfSize without the trailer, bfOffBits
      {14, 40},          {18, 120},
      {22, 120},         {26, 1 | 8 << 16},
      {30, 0},  // size, width, height, planes + bits, BI_RGB
      {34, 0},           {38, 0},
      {42, 0},           {46, 256},
      {50, 0},  // image size, resolutions, colours used, important
      {15478 + 8, 4000}, {15478 + 12, 3000},
      {15478 + 16, 0},  // full size, orientation code
  };
  for (const Field& f : fields) EXPECT_EQ(Le32(file, f.offset), f.value) << "offset " << f.offset;
  EXPECT_EQ(Le32(file, 6), 0u);  // both reserved words

  for (int i = 0; i < 256; ++i) {
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
    ASSERT_EQ(static_cast<unsigned char>(file[at]), i);
    ASSERT_EQ(static_cast<unsigned char>(file[at + 1]), 255 - i);
    ASSERT_EQ(static_cast<unsigned char>(file[at + 2]), i / 2);
    ASSERT_EQ(file[at + 3], 0);
  }
  for (int i = 0; i < kThumbPixelBytes; ++i)
    ASSERT_EQ(static_cast<unsigned char>(file[1078 + static_cast<std::size_t>(i)]),
              static_cast<unsigned char>(i * 7));

  const std::string trailer = file.substr(15478);
  // The literal is split because an octal escape takes up to three digits: in one piece, \0
  // followed by 000 would be read as \000 and a single 0. The explicit length keeps the zero
  // bytes.
  EXPECT_EQ(trailer.substr(0, 8), std::string("BFT\0"
                                              "000\0",
                                              8));
  EXPECT_EQ(trailer.substr(20), std::string(300, '\0'));  // reserved, then the empty comment
}

TEST(ThumbnailFileTest, TrailerFieldsReadAndChangeInPlace) {
  std::string file = SampleFile();
  auto* trailer = reinterpret_cast<unsigned char*>(file.data()) + TrailerOffsetOf(file);
  EXPECT_EQ(TrailerFullWidth(trailer), 4000);
  EXPECT_EQ(TrailerFullHeight(trailer), 3000);
  EXPECT_EQ(TrailerOrientation(trailer), 0);
  EXPECT_EQ(TrailerComment(trailer), "");

  SetTrailerOrientation(trailer, kOrientationFailed);
  EXPECT_EQ(TrailerOrientation(trailer), -1);
  EXPECT_EQ(Le32(file, 15478 + 16), 0xFFFFFFFFu);
  SetTrailerComment(trailer, "long comment");
  // Written over a longer text on purpose: the setter has to clear the rest of the field, 251
  // bytes after "short".
  SetTrailerComment(trailer, "short");
  EXPECT_EQ(TrailerComment(trailer), "short");
  EXPECT_EQ(file.substr(15478 + 64 + 5), std::string(256 - 5, '\0'));  // nothing left of the longer one

  // A comment field without its terminator is read up to 255 bytes, never past the trailer.
  std::memset(trailer + 64, 'x', 256);
  EXPECT_EQ(TrailerComment(trailer), std::string(255, 'x'));
  // 300 characters are cut to 255, so byte 319, the last of the trailer, stays the terminator.
  SetTrailerComment(trailer, std::string(300, 'y'));
  EXPECT_EQ(TrailerComment(trailer), std::string(255, 'y'));
  EXPECT_EQ(file[15478 + 64 + 255], '\0');
  EXPECT_EQ(file.size(), 15798u);
}

TEST(ThumbnailFileTest, OnlyAUsableThumbnailIsAccepted) {
  struct Case {
    const char* what;
    void (*change)(std::string&);
    std::size_t trailer_offset;  // 0: rejected
  };
  // Each change is applied to a fresh valid file. Pixels at 1079 would need 1079 + 14400 + 320 =
  // 15799 bytes, one more than there are. With 0xFFFFFFF0 the same sum taken in 32 bits wraps to
  // 14704, which seems to fit, so the bounds check must not rely on such a sum.
  const Case cases[] = {
      {"as written", [](std::string&) {}, 15478},
      {"one byte short", [](std::string& f) { f.pop_back(); }, 0},
      {"only the bitmap, no trailer", [](std::string& f) { f.resize(15478); }, 0},
      {"headers only", [](std::string& f) { f.resize(54); }, 0},
      {"shorter than the headers", [](std::string& f) { f.resize(20); }, 0},
      {"empty", [](std::string& f) { f.clear(); }, 0},
      {"not BM", [](std::string& f) { f[1] = 'A'; }, 0},
      {"wider", [](std::string& f) { PutLe32(f, 18, 121); }, 0},
      {"top-down", [](std::string& f) { PutLe32(f, 22, static_cast<std::uint32_t>(-120)); }, 0},
      {"24-bit", [](std::string& f) { f[28] = 24; }, 0},
      {"compressed", [](std::string& f) { PutLe32(f, 30, 1); }, 0},
      {"other header size", [](std::string& f) { PutLe32(f, 14, 108); }, 0},
      {"more than 256 colours", [](std::string& f) { PutLe32(f, 46, 257); }, 0},
      {"pixels inside the palette", [](std::string& f) { PutLe32(f, 10, 1077); }, 0},
      {"pixels inside the headers", [](std::string& f) { PutLe32(f, 10, 0); }, 0},
      {"pixels past the end", [](std::string& f) { PutLe32(f, 10, 1079); }, 0},
      {"offset that wraps", [](std::string& f) { PutLe32(f, 10, 0xFFFFFFF0u); }, 0},
      {"a gap before the pixels, file long enough",
       [](std::string& f) {
         PutLe32(f, 10, 1078 + 16);
         // The 16 inserted bytes move the pixels to 1094 and lengthen the file to 15814, so
         // everything still fits and the trailer starts at 15494.
         f.insert(1078, 16, '\0');
       },
       15478 + 16},
      {"16 colours, pixels after them",
       [](std::string& f) {
         PutLe32(f, 46, 16);
         // 16 colours take only 64 bytes, so the pixels may start at 118 and the trailer follows
         // at 14518; the bytes left over behind it do no harm.
         PutLe32(f, 10, 54 + 64);
       },
       54 + 64 + 14400},
      {"extra bytes after the trailer", [](std::string& f) { f += "more"; }, 15478},
  };
  for (const Case& c : cases) {
    std::string file = SampleFile();
    c.change(file);
    EXPECT_EQ(TrailerOffsetOf(file), c.trailer_offset) << c.what;
  }
}

TEST(ThumbnailFileTest, LoadReadsTheWholeFileOrNothing) {
  mivu_test::TempConfig config;
  const std::string host = config.Host("c/Thumbs/k");
  const std::string file = SampleFile();
  mivu_test::WriteHostFile(host + "/IMG01-kqb.bmp", file);
  mivu_test::WriteHostFile(host + "/short-kqb.bmp", file.substr(0, 15797));
  // Extra bytes after the trailer are allowed in themselves, so only the length limit can refuse
  // this file.
  mivu_test::WriteHostFile(host + "/huge-kqb.bmp", file + std::string(kMaxThumbFileLength, '\0'));

  std::vector<unsigned char> picture;
  EXPECT_EQ(LoadThumbnailFile("C:\\Thumbs\\k\\IMG01-kqb.bmp", picture), 15478u);
  EXPECT_EQ(std::string(picture.begin(), picture.end()), file);
  EXPECT_EQ(TrailerFullWidth(picture.data() + 15478), 4000);

  for (const char* path : {"C:\\Thumbs\\k\\short-kqb.bmp", "C:\\Thumbs\\k\\huge-kqb.bmp",
                           "C:\\Thumbs\\k\\none.bmp", "C:\\Thumbs\\k"}) {
    // Old content is put in first, to show that a failed load empties the vector instead of
    // leaving it as it was.
    picture.assign(3, 1);
    EXPECT_EQ(LoadThumbnailFile(path, picture), 0u) << path;
    EXPECT_TRUE(picture.empty()) << path;
  }
}

// A removable disk's thumbnail reached through a sub-folder that is a link off
// the disk is not written back.
TEST(ThumbnailFileTest, InfoIsNotWrittenOffARemovableDisk) {
  mivu_test::TempConfig config;
  config.SetDrives({"C: fixed " + config.Host("c"), "E: removable " + config.Host("e")});
  const std::string outside = config.Host("outside");
  mivu_test::WriteHostFile(outside + "/IMG01-kqb.bmp", SampleFile());
  config.Host("e/Thumbnails");
  std::filesystem::create_directory_symlink(outside, config.Host("e/Thumbnails") + "/k");
  // The file behind the link is a usable thumbnail, so the 0 comes from where it lies and not from
  // its content.
  EXPECT_EQ(UpdateThumbnailInfo("E:\\Thumbnails\\k\\IMG01-kqb.bmp", 5, "x"), 0);
  EXPECT_EQ(mivu_test::ReadHostFile(outside + "/IMG01-kqb.bmp"), SampleFile());
}

TEST(ThumbnailFileTest, InfoIsWrittenIntoAUsableThumbnailOnlyKeepingItsTimes) {
  mivu_test::TempConfig config;
  const std::string host = config.Host("c/Thumbs/k");
  const std::string file = SampleFile() + "tail";  // bytes after the trailer stay too
  mivu_test::WriteHostFile(host + "/IMG01-kqb.bmp", file);
  const char* path = "C:\\Thumbs\\k\\IMG01-kqb.bmp";
  win::CFileStatus before;
  ASSERT_TRUE(win::CFile::GetStatus(path, before));
  // Moved back so that a time set to "now" by the write cannot pass for the kept one.
  before.m_mtime -= 3600;  // the picture's time, an hour ago
  ASSERT_TRUE(win::CFile::SetStatus(path, before));

  // The new file is on the disk before it takes the old one's place, and its name after.
  std::vector<std::string> steps;
  const std::string store = std::filesystem::canonical(host).string();
  // Anything inside the folder counts as the file, so the test need not know under which name the
  // new file is first written.
  win::SetFlushObserverForTesting([&steps, &store](const std::string& flushed) {
    if (flushed == store) steps.push_back("folder");
    else if (flushed.starts_with(store + "/")) steps.push_back("file");
  });
  const int updated = UpdateThumbnailInfo(path, 5, "コメント");
  // The observer refers to local variables, so it is removed before ASSERT_EQ, which leaves the
  // test on failure.
  win::SetFlushObserverForTesting(nullptr);
  ASSERT_EQ(updated, 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"file", "folder"}));
  const std::string written = mivu_test::ReadHostFile(host + "/IMG01-kqb.bmp");
  std::string expected = file;
  PutLe32(expected, 15478 + kTrailerOrientation, 5);
  std::memcpy(&expected[15478 + kTrailerComment], "コメント", std::strlen("コメント"));
  EXPECT_EQ(written, expected);
  win::CFileStatus after;
  ASSERT_TRUE(win::CFile::GetStatus(path, after));
  EXPECT_EQ(after.m_mtime, before.m_mtime);

  // Anything but a usable thumbnail is left as it is.
  std::string broken = file;
  broken[0] = 'X';
  mivu_test::WriteHostFile(host + "/broken-kqb.bmp", broken);
  EXPECT_EQ(UpdateThumbnailInfo("C:\\Thumbs\\k\\broken-kqb.bmp", 5, "x"), 0);
  EXPECT_EQ(mivu_test::ReadHostFile(host + "/broken-kqb.bmp"), broken);
  EXPECT_EQ(UpdateThumbnailInfo("C:\\Thumbs\\k\\none-kqb.bmp", 5, "x"), 0);
  // A read-only thumbnail (the user protected it) keeps its details, and stays read-only.
  mivu_test::WriteHostFile(host + "/locked-kqb.bmp", file);
  // Replacing a file by a new one needs write permission on the folder only, so the system would
  // not prevent it here; the update itself has to respect the file's mode.
  std::filesystem::permissions(host + "/locked-kqb.bmp", std::filesystem::perms::owner_read);
  EXPECT_EQ(UpdateThumbnailInfo("C:\\Thumbs\\k\\locked-kqb.bmp", 5, "x"), 0);
  EXPECT_EQ(mivu_test::ReadHostFile(host + "/locked-kqb.bmp"), file);
  EXPECT_EQ(std::filesystem::status(host + "/locked-kqb.bmp").permissions(), std::filesystem::perms::owner_read);
  // Removed so that the folder listing at the end holds just the two other thumbnails.
  std::filesystem::remove(host + "/locked-kqb.bmp");

  // A file-size limit below the trailer (a full disk acts alike): nothing is
  // written, and the thumbnail keeps its bytes and its times.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Only the soft limit is lowered, since an unprivileged process cannot raise a lowered hard
  // limit again. With SIGXFSZ ignored, a write past 4096 bytes fails with an error instead of
  // ending the process.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const int limited = UpdateThumbnailInfo(path, 0, "cut");
  // Restored before the checks, because the limit holds for the whole process and would cut other
  // files too.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(limited, 0);
  EXPECT_EQ(mivu_test::ReadHostFile(host + "/IMG01-kqb.bmp"), expected);
  ASSERT_TRUE(win::CFile::GetStatus(path, after));
  EXPECT_EQ(after.m_mtime, before.m_mtime);
  // Nothing but the thumbnails is left in the folder.
  std::vector<std::string> names;
  // The iterator has no fixed order, hence the sort, which puts capitals before small letters. A
  // temporary file left by the failed update would show up as an extra name.
  for (const auto& entry : std::filesystem::directory_iterator(host)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"IMG01-kqb.bmp", "broken-kqb.bmp"}));
}

// What a store on a disk prepared by someone else may hold in a thumbnail's place:
// a write-back never goes through a link or into a pipe, and a path of any length
// is written as any other.
TEST(ThumbnailFileTest, InfoIsWrittenThroughNoLinkIntoNoPipeAndAtAnyPathLength) {
  mivu_test::TempConfig config;
  const std::string host = config.Host("c/Thumbs/k");
  const std::string other = config.Host("c") + "/other.bmp";
  mivu_test::WriteHostFile(other, SampleFile());
  // The link leads to a usable thumbnail, so a refusal can only be due to the link. Writing
  // through the dangling one would create nowhere.bmp, which is checked below.
  std::filesystem::create_symlink(other, host + "/linked-kqb.bmp");
  std::filesystem::create_symlink(host + "/nowhere.bmp", host + "/dangling-kqb.bmp");
  // Opening a pipe with nobody at the other end blocks by default, so the update has to recognise
  // it and return.
  ASSERT_EQ(mkfifo((host + "/pipe-kqb.bmp").c_str(), 0600), 0);
  for (const char* name : {"linked-kqb.bmp", "dangling-kqb.bmp", "pipe-kqb.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(UpdateThumbnailInfo(("C:\\Thumbs\\k\\" + std::string(name)).c_str(), 5, "x"), 0);
  }
  EXPECT_EQ(mivu_test::ReadHostFile(other), SampleFile());
  EXPECT_TRUE(std::filesystem::is_symlink(host + "/linked-kqb.bmp"));
  EXPECT_FALSE(std::filesystem::exists(host + "/nowhere.bmp"));

  // 250 characters stay within the 255 bytes a file name may have, while the whole path comes to
  // 12 + 250 + 13 = 275 characters, past the 260 of Windows' MAX_PATH.
  const std::string deep(250, 'd');
  std::filesystem::create_directories(host + "/" + deep);
  mivu_test::WriteHostFile(host + "/" + deep + "/long-kqb.bmp", SampleFile());
  const std::string path = "C:\\Thumbs\\k\\" + deep + "\\long-kqb.bmp";
  ASSERT_GT(path.size(), 260u);
  EXPECT_EQ(UpdateThumbnailInfo(path.c_str(), 5, "x"), 1);
  std::vector<unsigned char> file;
  const std::size_t trailer = LoadThumbnailFile(path.c_str(), file);
  ASSERT_NE(trailer, 0u);
  EXPECT_EQ(TrailerOrientation(file.data() + trailer), 5);
}

}  // namespace
