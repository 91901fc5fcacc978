// Writes small valid inputs for the fuzzers into OUT/jpeg, OUT/thumbnail,
// OUT/profile, OUT/undo_journal and OUT/exif_orientation, and a PPM and a PGM
// picture into OUT/pictures for cjpeg to turn into more JPEG variants (restart
// markers, arithmetic coding, other sampling).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileops/undo_journal.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/color_quantizer.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/thumbnail_file.h"

namespace {

namespace fs = std::filesystem;
using jpeg_fixture::EncodeJpeg;
using jpeg_fixture::EncodeOptions;
using jpeg_fixture::GradientPicture;
using jpeg_fixture::Samples;

// Creates the missing folders above the file, so OUT need not exist beforehand; a file of the same
// name is replaced.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Takes the samples of each pixel from its RGB triple, starting again at red after blue: (10, 20,
// 30) gives 10 for one channel and 10, 20, 30, 10 for four. The length of rgb must be a multiple
// of three, or the index would pass its end.
std::vector<unsigned char> Channels(const std::vector<unsigned char>& rgb, int channels) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    for (int c = 0; c < channels; ++c) out.push_back(rgb[i + static_cast<std::size_t>(c % 3)]);
  return out;
}

void WriteJpegSeeds(const fs::path& folder) {
  struct Seed {
    const char* name;
    int width, height;
    EncodeOptions options;
  };
  // Sizes such as 33 × 17 and 7 × 5 are no multiples of the 8 × 8 JPEG block, so the blocks at the
  // right and bottom edges are only partly filled. 641 × 360 is 230,760 pixels, one column more
  // than the 230,400 of 640 × 360.
  const Seed seeds[] = {
      {"rgb-16x16.jpg", 16, 16, {}},
      {"rgb-420-33x17.jpg", 33, 17, {Samples::kRgb, 75, false, false}},
      {"rgb-progressive-40x30.jpg", 40, 30, {Samples::kRgb, 90, true, true}},
      {"rgb-progressive-420-31x9.jpg", 31, 9, {Samples::kRgb, 50, true, false}},
      {"grey-24x20.jpg", 24, 20, {Samples::kGrey, 90, false, true}},
      {"grey-progressive-7x5.jpg", 7, 5, {Samples::kGrey, 90, true, true}},
      {"cmyk-8x8.jpg", 8, 8, {Samples::kCmyk, 90, false, true}},
      {"cmyk-progressive-12x6.jpg", 12, 6, {Samples::kCmyk, 90, true, true}},
      {"rgb-1x1.jpg", 1, 1, {}},
      // Over 230,400 pixels: the thumbnail decode halves it.
      {"rgb-641x360.jpg", 641, 360, {Samples::kRgb, 5, false, false}},
  };
  for (const Seed& seed : seeds) {
    std::vector<unsigned char> samples = GradientPicture(seed.width, seed.height);
    // The gradient comes as RGB and serves that kind unchanged; grey needs one sample a pixel and
    // CMYK four, so those are rebuilt to match what the encoder is told.
    if (seed.options.samples == Samples::kGrey) samples = Channels(samples, 1);
    if (seed.options.samples == Samples::kCmyk) samples = Channels(samples, 4);
    Write(folder / seed.name, EncodeJpeg(seed.width, seed.height, samples, seed.options));
  }
}

// The same coded data under another declared size in the frame header: the
// loaders choose their reduction from it, and the missing rows decode grey.
std::string WithDeclaredSize(std::string jpeg, int width, int height) {
  // Walks the segments from just behind the two-byte start marker. Nine bytes must remain, because
  // the frame header's width ends at at + 8.
  for (std::size_t at = 2; at + 9 <= jpeg.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    // Not at a marker: the walk has lost its place, and the data is returned unchanged.
    if (byte(at) != 0xFF) break;
    // Only a baseline frame header matches; a progressive file would come back as it was. Height
    // precedes width, each with its high byte first: 1281 is written as 05 01.
    if (byte(at + 1) == 0xC0) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width);
      break;
    }
    // A segment's length counts its own two bytes but not the marker's, hence the 2: a length of
    // 16 moves from 2 to 20.
    at += 2 + (static_cast<std::size_t>(byte(at + 2)) << 8 | byte(at + 3));
  }
  return jpeg;
}

void WriteDeclaredSizeSeeds(const fs::path& folder) {
  // Encoded without the progressive option, since WithDeclaredSize patches only a baseline header.
  const std::string small = EncodeJpeg(16, 16, GradientPicture(16, 16), {Samples::kRgb, 50, false, false});
  // Around the reduction thresholds, thin lines, and more pixels than a picture may have.
  const int sizes[][2] = {{1281, 720}, {2561, 1440},   {1, 4000},     {4000, 1},
                          {3, 2},      {12000, 10000}, {65500, 65500}};
  // Both sides must fit in 16 bits, which 65500 does. Its square, 4,290,250,000, no longer fits in
  // a signed 32-bit integer.
  for (const auto& size : sizes)
    Write(folder / ("declared-" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".jpg"),
          WithDeclaredSize(small, size[0], size[1]));
}

// Gives six bare segments, three orientations in both TIFF byte orders (II is little-endian, MM
// big-endian). Only the little-endian ones are also embedded in a JPEG.
void WriteExifSeeds(const fs::path& exif_folder, const fs::path& jpeg_folder) {
  for (int orientation : {1, 6, 8}) {
    for (bool big_endian : {false, true}) {
      const std::string segment = jpeg_fixture::ExifSegment(orientation, big_endian);
      const std::string name = "exif-" + std::to_string(orientation) + (big_endian ? "-mm" : "-ii");
      Write(exif_folder / (name + ".bin"), segment);
      if (!big_endian)
        Write(jpeg_folder / (name + ".jpg"),
              EncodeJpeg(16, 8, GradientPicture(16, 8), {Samples::kRgb, 50, false, false, segment}));
    }
  }
}

void WritePictures(const fs::path& folder) {
  const int width = 48, height = 32;
  const std::vector<unsigned char> rgb = GradientPicture(width, height);
  // The single newline after 255 ends the header, and raw samples follow at once: 4,608 bytes for
  // the PPM, 1,536 for the PGM.
  const std::string header = std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Write(folder / "gradient.ppm", "P6\n" + header + std::string(rgb.begin(), rgb.end()));
  const std::vector<unsigned char> grey = Channels(rgb, 1);
  Write(folder / "gradient.pgm", "P5\n" + header + std::string(grey.begin(), grey.end()));
}

void WriteThumbnailSeeds(const fs::path& folder) {
  // A real 120 × 120 picture through the quantizer, as the creator makes it.
  std::vector<unsigned char> bgr = GradientPicture(kThumbSize, kThumbSize);
  win::BITMAPINFO256 true_colour{}, palette{};
  InitBitmapInfoHeader(&true_colour.bmiHeader, kThumbSize, kThumbSize, 24);
  std::vector<unsigned char> indices(kThumbPixelBytes);
  // The 24-bit header describes the source; the palette and one index per pixel are the results
  // that the file is built from.
  QuantizeColors(&true_colour.bmiHeader, bgr.data(), &palette, indices.data());
  std::string file = BuildThumbnailFile(palette, indices.data(), 1024, 768, 0);
  auto* trailer = reinterpret_cast<unsigned char*>(file.data() + kThumbBfSize);
  // Written into the finished file's own bytes through the pointer, so file must not be resized
  // between taking the pointer and this call.
  SetTrailerComment(trailer, "\x8E\xCA\x90\x5E comment");  // Shift-JIS
  Write(folder / "thumbnail.bmp", file);

  // The temporary vector of zero indices lives until the end of the whole statement, so its
  // pointer is good throughout the call.
  std::string placeholder = BuildThumbnailFile(palette, std::vector<unsigned char>(kThumbPixelBytes).data(),
                                               kPlaceholderWidth, kPlaceholderHeight, kOrientationFailed);
  Write(folder / "placeholder.bmp", placeholder);

  // Sixteen palette entries, the pixels right after them.
  std::string small_palette = file.substr(0, 54 + 16 * 4) + file.substr(kThumbHeadersSize);
  // The pixel offset is at byte 10 and the count of used colours at byte 46, both low byte first.
  // The pixels now start at 54 + 64 = 118. Both new values fit in one byte; the next is cleared so
  // that nothing of a larger value stays there.
  small_palette[10] = static_cast<char>(54 + 16 * 4);
  small_palette[11] = 0;
  small_palette[14 + 32] = 16;
  small_palette[14 + 33] = 0;
  Write(folder / "palette-16.bmp", small_palette);
}

// The double-byte character in HISTORY ends in 0x5C, the code of a backslash, so a reader that
// takes bytes singly would see a separator there.
void WriteProfileSeeds(const fs::path& folder) {
  const std::string program =
      "[THUMBNAIL]\nFOLDER=C:\\Thumbnails\nNORMAL_COLUMNS=4\nSELCOLOR=8421376\n\n"
      "[SCRAPBOOK]\nFOLDER=C:\\ScrapBook\n\n"
      "[JPEG_DATA]\nFOLDER_TO_OPEN=C:\\Photos\\1997\nMOVE_TO=D:\\\nADD_QUOTATION=1\n\n"
      "[SETTINGS]\nABNORMAL_END=0\n\n"
      "[FOLDER]\nHISTORY=C:\\Photos>>C:\\\x95\x5C>>\nFAVORITE=\n\n"
      "[AUTOLOAD]\nTIME=6\nREPEAT=1\n\n"
      "[Position]\nMainFrame=40 40 540 420\nDlgHelp= 35 105\n";
  Write(folder / "program.ini", program);
  std::string crlf;
  // The same settings with Windows line ends, so that both forms are among the seeds.
  for (char c : program) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Write(folder / "program-crlf.ini", crlf);
  // Gathers the irregular lines: blanks around names, a quoted value, a line without an equals
  // sign, an empty key, keys that differ only in case, an unclosed section and a last line without
  // a newline.
  Write(folder / "odd.ini",
        "; comment\n  [ Spaced ]  \n key = \" quoted \" \nnovalue\n=empty key\nDup=1\ndup=2\n"
        "[\x95\x5C]\n\x83\x4C\x81\x5B=\x92\x6C\n[unterminated\nlast=no newline");
}

void WriteUndoJournalSeeds(const fs::path& folder) {
  // The kind is not set here, so this record keeps the default of UndoAction.
  UndoAction move;
  move.sequence = 1;
  move.folder = "C:\\Photos";
  move.target_folder = "C:\\ScrapBook";
  move.name = "a.jpg";
  move.size = 1234;
  move.modification_time = 1'000'000'001;
  move.back_reference = BackReferenceChange::kWritten;
  move.back_reference_path = "C:\\ScrapBook\\a.src";
  move.back_reference_content = "C:\\Photos";
  UndoAction removal;
  removal.kind = UndoKind::kDelete;
  removal.sequence = 2;
  removal.folder = "C:\\\x95\x5C";
  removal.name = "b.jpg";
  removal.thumbnail_path = "C:\\Thumbnails\\b\\b-abc.bmp";
  removal.thumbnail_copy = "undo/2.bmp";
  removal.trash_file = "/home/me/.local/share/Trash/files/b.jpg";
  removal.trash_info = "/home/me/.local/share/Trash/info/b.jpg.trashinfo";
  UndoAction mark;
  mark.kind = UndoKind::kTakenBack;
  mark.sequence = 3;
  // Refers to the deletion above by its sequence number, so the two must change together.
  mark.target = 2;
  const std::string journal =
      std::string(JournalSignature()) + SerializeRecord(move) + SerializeRecord(removal) + SerializeRecord(mark);
  Write(folder / "journal", journal);
  // Five bytes short, the journal breaks off inside its last record, as an interrupted write would
  // leave it.
  Write(folder / "torn", journal.substr(0, journal.size() - 5));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds OUT\n");
    return 2;
  }
  const fs::path out = argv[1];
  // Three writers share the jpeg folder; the beginnings of their file names differ, so none
  // replaces another's seeds.
  WriteJpegSeeds(out / "jpeg");
  WriteDeclaredSizeSeeds(out / "jpeg");
  WriteExifSeeds(out / "exif_orientation", out / "jpeg");
  WritePictures(out / "pictures");
  WriteThumbnailSeeds(out / "thumbnail");
  WriteProfileSeeds(out / "profile");
  WriteUndoJournalSeeds(out / "undo_journal");
  return 0;
}
