#include "thumbs/jpeg_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
// After jpeglib.h: the warning codes of the library's end-of-data handling.
#include <jerror.h>

#include "platform/drives.h"
#include "thumbs/exif_orientation.h"
#include "thumbs/wait_cursor.h"

namespace {

constexpr int kPlaceholderWidth = 320;
constexpr int kPlaceholderHeight = 240;

// Above these pixel counts a thumbnail decodes at 1/2, 1/4 and 1/8, so that the
// decoded picture stays within the creator's 230,400-pixel work buffer.
constexpr unsigned long long kThumbHalfAbove = 230'400;
constexpr unsigned long long kThumbQuarterAbove = 921'600;
constexpr unsigned long long kThumbEighthAbove = 3'686'400;

// Where the decoder puts the picture. The decoding function calls it between
// library calls, so that nothing the target owns is live across a longjmp.
class DecodeTarget {
 public:
  // 1, 2, 4 or 8 for the picture's full size, once its header is read.
  virtual unsigned ScaleDenominator(unsigned width, unsigned height) = 0;
  virtual int BytesPerPixel() const = 0;
  // How many rows the decoder may write before RowDone is called for them; the
  // destinations of those rows must not overlap.
  virtual unsigned RowsPerCall() const = 0;
  // The decoded size is known; false when the picture cannot be held.
  virtual bool Begin(unsigned width, unsigned height) = 0;
  // Where row `row` (0 = top) of blue-green-red(-unused) pixels is to be written.
  virtual unsigned char* RowDestination(unsigned row) = 0;
  // Row `row` has been written to its destination.
  virtual void RowDone(unsigned row) = 0;

 protected:
  ~DecodeTarget() = default;
};

// The most rows one call of the decoder writes: a row group of 4:2:0 at full scale.
constexpr unsigned kMaxRowsPerCall = 16;

struct JumpingErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  // The words of the error that ended the decode, and whether the data ran out.
  char error[JMSG_LENGTH_MAX];
  bool ended_early;
};

// What a decode tells besides success, for a display that says why.
struct DecodeNotes {
  bool cut_short = false;
  std::string error;
};

[[noreturn]] void JumpBackToLoader(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JumpingErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->error);
  std::longjmp(errors->jump, 1);
}

// Corrupt-data warnings are counted but not printed: a folder of damaged camera
// files would otherwise fill the console.
void CountMessageSilently(j_common_ptr cinfo, int msg_level) {
  if (msg_level >= 0) return;
  ++cinfo->err->num_warnings;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JumpingErrorManager*>(cinfo->err)->ended_early = true;
}

bool IsInkColorSpace(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Adobe writes CMYK inverted (255 = no ink), so each of blue, green and red is its
// stored ink times the stored black / 255.
void ConvertInvertedCmykRow(const JSAMPLE* cmyk, unsigned width, unsigned char* out, int bytes_per_pixel) {
  for (unsigned x = 0; x < width; ++x, cmyk += 4, out += bytes_per_pixel) {
    const unsigned black = cmyk[3];
    out[0] = static_cast<unsigned char>(cmyk[2] * black / 255);
    out[1] = static_cast<unsigned char>(cmyk[1] * black / 255);
    out[2] = static_cast<unsigned char>(cmyk[0] * black / 255);
    if (bytes_per_pixel == 4) out[3] = 0xFF;
  }
}

// The one place the library's error exit jumps to. It owns nothing with a
// destructor: the row buffer comes from the library's image pool, and both paths
// destroy the decompressor.
//
// A file that ends early is not a failure: the library warns, pads the missing rows
// with grey and the picture decodes. A cut-off photograph thus still gets a
// thumbnail instead of stopping the program with the broken-file message; only a
// file cut before its first scan (no image at all) fails.
// The EXIF orientation (0 when none) of the first APP1 segment the library kept
// that is an EXIF block.
int SavedExifOrientation(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    const int orientation = ReadExifOrientation(marker->data, marker->data_length);
    if (orientation != 0) return orientation;
  }
  return 0;
}

class FileReader;
// Makes the file the decoder's source (defined with the reader below).
void UseAsSource(FileReader& file, j_decompress_ptr cinfo);

bool DecodeJpegFile(FileReader& file, DecodeTarget& target, win::SIZE* full_size, win::SIZE* decoded_size,
                    int* exif_orientation = nullptr, DecodeNotes* notes = nullptr) {
  jpeg_decompress_struct cinfo;
  JumpingErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBackToLoader;
  errors.manager.emit_message = CountMessageSilently;
  errors.error[0] = '\0';
  errors.ended_early = false;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (notes != nullptr) notes->error = errors.error;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  UseAsSource(file, &cinfo);
  // APP1 segments are kept (up to their 64 KB limit) only when their orientation is asked for.
  if (exif_orientation != nullptr) jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  if (exif_orientation != nullptr) *exif_orientation = SavedExifOrientation(cinfo);
  full_size->cx = static_cast<win::LONG>(cinfo.image_width);
  full_size->cy = static_cast<win::LONG>(cinfo.image_height);

  const unsigned long long pixels = static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height;
  if (pixels > kMaxJpegPixels) {
    jpeg_destroy_decompress(&cinfo);
    if (notes != nullptr) notes->error = "Picture too large to hold";
    return false;
  }

  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.do_block_smoothing = FALSE;
  cinfo.dither_mode = JDITHER_NONE;
  cinfo.scale_num = 1;
  cinfo.scale_denom = target.ScaleDenominator(cinfo.image_width, cinfo.image_height);
  const int bytes_per_pixel = target.BytesPerPixel();
  const bool ink = IsInkColorSpace(cinfo.jpeg_color_space);
  // Greyscale converts to three equal components in the library; ink files come
  // out as CMYK and are converted here.
  cinfo.out_color_space = ink ? JCS_CMYK : (bytes_per_pixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR);
  jpeg_start_decompress(&cinfo);

  const unsigned width = cinfo.output_width;
  const unsigned height = cinfo.output_height;
  if (!target.Begin(width, height)) {
    jpeg_destroy_decompress(&cinfo);
    if (notes != nullptr) notes->error = "Not enough memory for the picture";
    return false;
  }
  decoded_size->cx = static_cast<win::LONG>(width);
  decoded_size->cy = static_cast<win::LONG>(height);

  JSAMPARRAY ink_row = nullptr;
  if (ink) {
    ink_row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 4, 1);
  }
  // Asked for one row at a time, the library decodes a row group into a buffer of
  // its own and copies a row out per call, which at 640 × 480 costs a sixth of the
  // decode. Several rows per call go straight to their destinations.
  const unsigned rows_per_call = ink ? 1 : std::clamp(target.RowsPerCall(), 1u, kMaxRowsPerCall);
  while (cinfo.output_scanline < height) {
    const unsigned first = cinfo.output_scanline;
    if (ink) {
      unsigned char* destination = target.RowDestination(first);
      jpeg_read_scanlines(&cinfo, ink_row, 1);
      ConvertInvertedCmykRow(ink_row[0], width, destination, bytes_per_pixel);
      target.RowDone(first);
      continue;
    }
    const unsigned count = std::min(rows_per_call, height - first);
    JSAMPROW rows[kMaxRowsPerCall];
    for (unsigned i = 0; i < count; ++i) rows[i] = target.RowDestination(first + i);
    const JDIMENSION read = jpeg_read_scanlines(&cinfo, rows, count);
    for (unsigned i = 0; i < read; ++i) target.RowDone(first + i);
  }
  // The rest of the file after the last row is not read.
  jpeg_abort(reinterpret_cast<j_common_ptr>(&cinfo));
  jpeg_destroy_decompress(&cinfo);
  if (notes != nullptr) notes->cut_short = errors.ended_early;
  return true;
}

// A full-size picture is tens of megabytes, freshly allocated for each load:
// faulting it in 4 KB pages costs about as much as decoding it, and huge pages
// (where the kernel grants them on request) cut that to a few hundred faults.
// But the kernel may first compact memory to find them, which on a busy machine
// can stall the first touch for hundreds of milliseconds: only decodes that no
// one waits on ask for them. Only whole 2 MB pages inside the block are advised,
// before the decoder first touches them.
void AdviseHugePages(unsigned char* block, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  if (bytes < 2 * kHugePage) return;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A file as the decoder reads it: whole in one call when it fits the buffer
// (almost every photograph; the library's own file source reads 4 KB at a time,
// a system call each, which costs a thumbnail of a 640 × 480 photograph more
// than its colour reduction), else in pieces of the buffer's size as the decoder
// asks for them. Data after the picture is never read, and memory stays within
// the buffer however large the file. Loads run one at a time in each thread (the
// program's, each job of the thumbnail tool's), so one buffer per thread serves
// them all.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() {
    if (fd_ >= 0) close(fd_);
  }

  // False when the file cannot be opened or is not a regular file (a named pipe
  // named like a picture is refused at once instead of waited on). A file cut
  // while being read gives what was there, which decodes as a truncated file.
  bool Open(const char* path) {
    if (!path) return false;
    const std::optional<std::string> host = win::ToHostPath(path);
    if (!host) return false;
    do {
      fd_ = open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The file as long as it was when opened; what is appended later is the
    // next picture's concern, as if it had been read a moment earlier.
    left_ = static_cast<std::size_t>(st.st_size);
    return Buffer().Reserve(std::min(left_, kPieceBytes));
  }
  void Attach(j_decompress_ptr cinfo) {
    source_.manager.init_source = [](j_decompress_ptr) {};
    source_.manager.fill_input_buffer = Fill;
    source_.manager.skip_input_data = Skip;
    source_.manager.resync_to_restart = jpeg_resync_to_restart;
    source_.manager.term_source = [](j_decompress_ptr) {};
    source_.manager.bytes_in_buffer = 0;
    source_.manager.next_input_byte = nullptr;
    source_.reader = this;
    cinfo->src = &source_.manager;
  }

 private:
  // Files up to this size are read in one call.
  static constexpr std::size_t kPieceBytes = std::size_t{8} << 20;

  struct Storage {
    std::unique_ptr<unsigned char[]> data;
    std::size_t capacity = 0;
    bool Reserve(std::size_t bytes) {
      if (bytes <= capacity && data) return true;
      // At least a byte, so that an empty file still has storage to point at.
      data.reset(new (std::nothrow) unsigned char[std::max<std::size_t>(bytes, 1)]);
      capacity = data ? bytes : 0;
      return data != nullptr;
    }
  };
  static Storage& Buffer() {
    thread_local Storage storage;
    return storage;
  }
  struct Source {
    jpeg_source_mgr manager;  // first: the library hands back a pointer to it
    FileReader* reader;
  };
  static FileReader& ReaderOf(j_decompress_ptr cinfo) { return *reinterpret_cast<Source*>(cinfo->src)->reader; }

  static boolean Fill(j_decompress_ptr cinfo) {
    FileReader& reader = ReaderOf(cinfo);
    Storage& buffer = Buffer();
    std::size_t got = 0;
    const std::size_t wanted = std::min(reader.left_, buffer.capacity);
    while (got < wanted) {
      const ssize_t n = read(reader.fd_, buffer.data.get() + got, wanted - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    reader.left_ = got < wanted ? 0 : reader.left_ - got;
    if (got == 0) {
      // As the library's own sources do at the end of the data: a warning and an
      // end-of-image marker, so that a cut file decodes with grey rows.
      static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
      WARNMS(cinfo, JWRN_JPEG_EOF);
      cinfo->src->next_input_byte = kEndOfImage;
      cinfo->src->bytes_in_buffer = 2;
      return TRUE;
    }
    cinfo->src->next_input_byte = buffer.data.get();
    cinfo->src->bytes_in_buffer = got;
    return TRUE;
  }
  // Large markers (a camera's preview picture) are stepped over without reading them.
  static void Skip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = cinfo->src;
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= source->bytes_in_buffer) {
      source->next_input_byte += skip;
      source->bytes_in_buffer -= skip;
      return;
    }
    FileReader& reader = ReaderOf(cinfo);
    const std::size_t beyond = skip - source->bytes_in_buffer;
    source->bytes_in_buffer = 0;
    if (beyond >= reader.left_ || lseek(reader.fd_, static_cast<off_t>(beyond), SEEK_CUR) < 0) {
      reader.left_ = 0;
      return;
    }
    reader.left_ -= beyond;
  }

  int fd_ = -1;
  std::size_t left_ = 0;  // bytes of the file not read yet
  Source source_{};
};

void UseAsSource(FileReader& file, j_decompress_ptr cinfo) { file.Attach(cinfo); }

// The thumbnail decode: bottom-up rows straight into the creator's buffer.
class ThumbnailTarget final : public DecodeTarget {
 public:
  explicit ThumbnailTarget(std::vector<unsigned char>& buffer) : buffer_(buffer) {}

  unsigned ScaleDenominator(unsigned width, unsigned height) override {
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (pixels > kThumbEighthAbove) return 8;
    if (pixels > kThumbQuarterAbove) return 4;
    if (pixels > kThumbHalfAbove) return 2;
    return 1;
  }
  int BytesPerPixel() const override { return 3; }
  unsigned RowsPerCall() const override { return kMaxRowsPerCall; }
  bool Begin(unsigned width, unsigned height) override {
    width_ = width;
    height_ = height;
    const std::size_t needed = static_cast<std::size_t>(width) * height * 3;
    if (buffer_.size() < needed) {
      try {
        buffer_.resize(needed);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    return true;
  }
  unsigned char* RowDestination(unsigned row) override {
    return buffer_.data() + static_cast<std::size_t>(height_ - 1 - row) * width_ * 3;
  }
  void RowDone(unsigned) override {}

 private:
  std::vector<unsigned char>& buffer_;
  unsigned width_ = 0;
  unsigned height_ = 0;
};

// The display decode: 32-bit pixels placed by the orientation mode. Modes 0 and 1
// keep rows whole and decode straight into the picture; the others decode into a
// buffer of rows to reverse or turn from.
class DisplayTarget final : public DecodeTarget {
 public:
  DisplayTarget(const win::SIZE& requested, int mode, const JpegScaleChoice* choose = nullptr,
                PicturePages pages = PicturePages::kSmall)
      : requested_(requested), mode_(mode), choose_(choose), pages_(pages) {}

  unsigned ScaleDenominator(unsigned width, unsigned height) override {
    if (choose_ != nullptr) {
      const unsigned denominator =
          (*choose_)(win::SIZE{static_cast<win::LONG>(width), static_cast<win::LONG>(height)});
      return denominator == 2 || denominator == 4 || denominator == 8 ? denominator : 1;
    }
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    const long long area = static_cast<long long>(requested_.cx) * requested_.cy;
    if (area <= 0) return 1;
    const unsigned long long a = static_cast<unsigned long long>(area);
    if (pixels > 16 * a) return 4;
    if (pixels > 4 * a) return 2;
    return 1;
  }
  int BytesPerPixel() const override { return 4; }
  // Rows to reverse or turn pass one at a time through the row buffer.
  unsigned RowsPerCall() const override { return mode_ < 2 ? kMaxRowsPerCall : 1; }
  bool Begin(unsigned width, unsigned height) override {
    width_ = width;
    height_ = height;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    picture_.reset(new (std::nothrow) unsigned char[bytes]);
    if (!picture_) return false;
    if (pages_ == PicturePages::kHuge) AdviseHugePages(picture_.get(), bytes);
    if (mode_ >= 2) {
      rows_.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(width) * RowsBuffered() * 4]);
      if (!rows_) return false;
    }
    return true;
  }
  unsigned char* RowDestination(unsigned row) override {
    if (mode_ == 0) return PictureRow(height_ - 1 - row);
    if (mode_ == 1) return PictureRow(row);
    return rows_.get() + static_cast<std::size_t>(row % RowsBuffered()) * width_ * 4;
  }
  void RowDone(unsigned y) override {
    if (mode_ < 2) return;
    const std::size_t w = width_;
    const std::size_t h = height_;
    if (mode_ <= 3) {
      // Picture row y (mode 2) or H − 1 − y (mode 3), columns reversed; memory is bottom-up.
      const unsigned char* source = rows_.get();
      unsigned char* out = PictureRow(mode_ == 2 ? h - 1 - y : y);
      for (std::size_t x = 0; x < w; ++x) std::memcpy(out + (w - 1 - x) * 4, source + x * 4, 4);
      return;
    }
    // Modes 4 … 7 give an H × W picture: source column x becomes memory row x
    // (modes 4, 5: picture row W − 1 − x) or W − 1 − x (modes 6, 7: picture row x);
    // source row y becomes column y (modes 4, 6) or H − 1 − y (modes 5, 7). A band
    // of rows is turned at once, so that each source column is written as a run of
    // neighbouring pixels rather than one pixel per memory row.
    if ((y + 1) % kBandRows != 0 && y + 1 != h) return;
    const std::size_t first = y - y % kBandRows;
    const std::size_t count = y + 1 - first;
    const bool columns_follow_rows = mode_ == 4 || mode_ == 6;
    const std::size_t start_column = columns_follow_rows ? first : h - 1 - y;
    unsigned char* picture = picture_.get();
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t memory_row = mode_ <= 5 ? x : w - 1 - x;
      unsigned char* out = picture + (memory_row * h + start_column) * 4;
      for (std::size_t j = 0; j < count; ++j) {
        const std::size_t band_row = columns_follow_rows ? j : count - 1 - j;
        std::memcpy(out + j * 4, rows_.get() + (band_row * w + x) * 4, 4);
      }
    }
  }
  std::unique_ptr<unsigned char[]> TakePicture() { return std::move(picture_); }

 private:
  static constexpr unsigned kBandRows = 16;
  unsigned RowsBuffered() const { return mode_ >= 4 ? kBandRows : 1; }
  unsigned char* PictureRow(std::size_t memory_row) {
    return picture_.get() + memory_row * width_ * 4;
  }

  win::SIZE requested_;
  int mode_;
  const JpegScaleChoice* choose_;
  PicturePages pages_;
  unsigned width_ = 0;
  unsigned height_ = 0;
  std::unique_ptr<unsigned char[]> picture_;
  std::unique_ptr<unsigned char[]> rows_;  // the rows still to be reversed or turned
};

}  // namespace

void InitBitmapInfoHeader(win::BITMAPINFOHEADER* header, int width, int height, int bit_count) {
  header->biSize = sizeof(win::BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<win::WORD>(bit_count);
  header->biCompression = win::BI_RGB;
  header->biSizeImage = static_cast<win::DWORD>(static_cast<long long>(width) * height * bit_count / 8);
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = bit_count == 8 ? 256 : 0;
  header->biClrImportant = 0;
}

std::unique_ptr<unsigned char[]> LoadJpegImage(const char* path, win::SIZE* full_size, win::SIZE* size,
                                               int orientation, JpegLoadReport* report) {
  if (orientation == -1) {
    // A picture known not to decode: a black placeholder, without touching the file.
    full_size->cx = size->cx = kPlaceholderWidth;
    full_size->cy = size->cy = kPlaceholderHeight;
    return std::unique_ptr<unsigned char[]>(new (std::nothrow)
                                                unsigned char[kPlaceholderWidth * kPlaceholderHeight * 4]());
  }
  if (orientation < -1 || orientation > 7) return nullptr;
  ShowWaitCursor();
  return LoadJpegImageAtScale(path, full_size, size, orientation, nullptr, PicturePages::kSmall, report);
}

std::unique_ptr<unsigned char[]> LoadJpegImageAtScale(const char* path, win::SIZE* full_size, win::SIZE* size,
                                                      int orientation, const JpegScaleChoice* choose,
                                                      PicturePages pages, JpegLoadReport* report) {
  if (orientation < 0 || orientation > 7) return nullptr;
  FileReader file;
  if (!file.Open(path)) return nullptr;
  DisplayTarget target(*size, orientation, choose, pages);
  win::SIZE decoded;
  DecodeNotes notes;
  const bool decoded_ok = DecodeJpegFile(file, target, full_size, &decoded, nullptr, &notes);
  if (report != nullptr) {
    report->opened = true;
    report->cut_short = notes.cut_short;
    report->error = notes.error;
  }
  if (!decoded_ok) return nullptr;
  *size = decoded;
  return target.TakePicture();
}

int DecodeJpegForThumbnail(const char* path, win::SIZE* full_size, win::SIZE* decoded_size,
                           std::vector<unsigned char>& buffer, int* exif_orientation) {
  if (exif_orientation != nullptr) *exif_orientation = 0;
  ShowWaitCursor();
  FileReader file;
  if (!file.Open(path)) return 0;
  ThumbnailTarget target(buffer);
  const bool decoded_ok = DecodeJpegFile(file, target, full_size, decoded_size, exif_orientation);
  return decoded_ok ? 1 : 0;
}
