/*
 * Builds JPEG files and EXIF blocks in memory for the thumbnail tests. A block from ExifSegment or
 * CameraExifSegment can go straight to a parser, or into EncodeOptions::app1, from where
 * EncodeJpeg writes it ahead of the picture data. GradientPicture supplies RGB samples for
 * EncodeJpeg. The functions share no state, and the same arguments give the same block or samples,
 * so tests may rely on byte offsets within a block.
 */
#include "tests/thumbs/jpeg_fixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <jpeglib.h>

namespace jpeg_fixture {

// samples must hold at least width × height × components bytes, since rows are read from it
// without a check. The libjpeg calls depend on their order: the input colour space is set before
// the defaults, and quality, sampling and progression after them, because jpeg_set_defaults would
// overwrite these.
std::string EncodeJpeg(int width, int height, const std::vector<unsigned char>& samples,
                       const EncodeOptions& options) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);  // a broken fixture may end the test program
  jpeg_create_compress(&cinfo);
  unsigned char* memory = nullptr;
  unsigned long memory_size = 0;
  // Starting from a null buffer, libjpeg allocates the output itself and replaces it as it grows;
  // the caller has to free it.
  jpeg_mem_dest(&cinfo, &memory, &memory_size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  int components = 3;
  cinfo.in_color_space = JCS_RGB;
  if (options.samples == Samples::kGrey) {
    components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
  } else if (options.samples == Samples::kCmyk) {
    components = 4;
    cinfo.in_color_space = JCS_CMYK;
  }
  cinfo.input_components = components;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  // The default for RGB input stores colour at half resolution both ways; factors of 1 for every
  // component keep it at full size.
  if (options.full_chroma) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Extra markers are accepted only between the start of compression and the first row. One
  // segment holds at most 65,533 bytes of contents.
  if (!options.app1.empty()) {
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(options.app1.data()),
                      static_cast<unsigned>(options.app1.size()));
  }
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Finishing flushes the output and sets memory and memory_size to their final values, so the
  // copy must come after it. Destroying cinfo does not release that buffer, hence the separate
  // free.
  jpeg_finish_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(memory), memory_size);
  jpeg_destroy_compress(&cinfo);
  std::free(memory);
  return bytes;
}

std::string ExifSegment(int orientation, bool big_endian) {
  // The explicit length keeps the two zero bytes, at which a plain C string would end.
  std::string bytes("Exif\0\0", 6);
  auto put16 = [&](unsigned v) {
    const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xFF);
    bytes += big_endian ? hi : lo;
    bytes += big_endian ? lo : hi;
  };
  auto put32 = [&](std::uint32_t v) {
    if (big_endian) {
      put16(v >> 16);
      put16(v & 0xFFFF);
    } else {
      put16(v & 0xFFFF);
      put16(v >> 16);
    }
  };
  bytes += big_endian ? "MM" : "II";
  put16(42);
  put32(8);  // the first directory follows the header
  // ImageWidth, Orientation, ResolutionUnit: the tag is not the first of the directory.
  put16(3);
  put16(0x0100), put16(4), put32(1), put32(640);
  // A 16-bit value sits in the first two bytes of the four-byte field in both byte orders, with
  // zeros behind it. Written with put32, a 6 in MM order would be 00 00 00 06 and read back as 0.
  // The orientation is not checked, so invalid values can be written too.
  put16(0x0112), put16(3), put32(1), put16(static_cast<unsigned>(orientation)), put16(0);
  put16(0x0128), put16(3), put32(1), put16(2), put16(0);
  put32(0);  // no next directory
  return bytes;
}

// Lays out the TIFF header, first directory, its long values, EXIF directory and its long values,
// in that order. The EXIF directory is written even when it has no entries, so empty facts still
// give a well-formed block.
std::string CameraExifSegment(const CameraFacts& facts, bool big_endian) {
  struct Entry {
    unsigned tag, type;
    std::uint32_t count;
    std::string data;  // the value's bytes, in the block's byte order
  };
  auto u16 = [big_endian](unsigned v) {
    std::string b(2, '\0');
    b[big_endian ? 0 : 1] = static_cast<char>(v >> 8);
    b[big_endian ? 1 : 0] = static_cast<char>(v & 0xFF);
    return b;
  };
  auto u32 = [&](std::uint32_t v) { return big_endian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
  // The count includes the closing zero byte: "Canon" counts 6 and no longer fits into the entry,
  // while a text of three letters does.
  auto text = [](unsigned tag, const std::string& value) {
    return Entry{tag, 2, static_cast<std::uint32_t>(value.size() + 1), value + std::string(1, '\0')};
  };
  auto rational = [&](unsigned tag, unsigned n, unsigned d) { return Entry{tag, 5, 1, u32(n) + u32(d)}; };
  std::vector<Entry> first, exif;
  if (!facts.maker.empty()) first.push_back(text(0x010F, facts.maker));
  if (!facts.model.empty()) first.push_back(text(0x0110, facts.model));
  if (!facts.date_time.empty()) first.push_back(text(0x0132, facts.date_time));
  // Entries are added in ascending tag order, as TIFF asks. A fraction is left out by its
  // denominator alone, so a zero numerator over a nonzero denominator is still written.
  if (facts.exposure_denominator) exif.push_back(rational(0x829A, facts.exposure_numerator, facts.exposure_denominator));
  if (facts.f_number_denominator) exif.push_back(rational(0x829D, facts.f_number_numerator, facts.f_number_denominator));
  if (facts.iso) exif.push_back(Entry{0x8827, 3, 1, u16(facts.iso)});
  if (!facts.date_time_original.empty()) exif.push_back(text(0x9003, facts.date_time_original));
  if (facts.focal_denominator) exif.push_back(rational(0x920A, facts.focal_numerator, facts.focal_denominator));
  if (facts.pixel_width) exif.push_back(Entry{0xA002, 4, 1, u32(facts.pixel_width)});
  // The height is a 16-bit value where the width has 32 bits, so a reader has to accept both
  // types; a height above 65,535 would lose its upper bits.
  if (facts.pixel_height) exif.push_back(Entry{0xA003, 3, 1, u16(facts.pixel_height)});
  if (!facts.lens.empty()) exif.push_back(text(0xA434, facts.lens));
  // The first directory at 8, its pointer to the EXIF directory last; each
  // directory's values longer than four bytes follow it.
  const std::uint32_t first_size = static_cast<std::uint32_t>(2 + (first.size() + 1) * 12 + 4);
  std::string tiff = (big_endian ? "MM" : "II") + u16(42) + u32(8);
  // Returns the count and entries apart from the long values, because the caller puts the
  // four-byte link to the next directory between them. size must include that link, or every
  // offset would be 4 too low.
  auto directory = [&](const std::vector<Entry>& entries, std::uint32_t at, std::uint32_t size) {
    std::string head = u16(static_cast<unsigned>(entries.size())), values;
    for (const Entry& e : entries) {
      std::string value = e.data;
      if (value.size() > 4) {
        const std::uint32_t offset = at + size + static_cast<std::uint32_t>(values.size());
        values += value;
        value = u32(offset);
      }
      // Padding on the right keeps short values at the start of the field in either byte order.
      value.resize(4, '\0');
      head += u16(e.tag) + u16(e.type) + u32(e.count) + value;
    }
    return std::make_pair(head, values);
  };
  // The pointer's value is needed before the first directory is built, so its long values are
  // summed beforehand, with the same four-byte limit as in directory. With texts of 6, 13 and 20
  // bytes, the EXIF directory lands at 8 + 54 + 39 = 101.
  std::uint32_t values_size = 0;
  for (const Entry& e : first)
    if (e.data.size() > 4) values_size += static_cast<std::uint32_t>(e.data.size());
  const std::uint32_t exif_at = 8 + first_size + values_size;
  std::vector<Entry> with_pointer = first;
  with_pointer.push_back(Entry{0x8769, 4, 1, u32(exif_at)});
  auto [first_head, first_values] = directory(with_pointer, 8, first_size);
  tiff += first_head + u32(0) + first_values;
  auto [exif_head, exif_values] = directory(exif, exif_at, static_cast<std::uint32_t>(2 + exif.size() * 12 + 4));
  tiff += exif_head + u32(0) + exif_values;
  // Offsets count from the byte order mark, so the six-byte prefix is added only after they are
  // all fixed.
  return std::string("Exif\0\0", 6) + tiff;
}

// Red rises from left to right and green from top to bottom, each from 0 to 255; blue alternates
// between 60 and 200 in squares of 8 pixels. A side of one pixel divides by 1 instead of 0 and
// gives level 0.
std::vector<unsigned char> GradientPicture(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<unsigned char>(y * 255 / (height > 1 ? height - 1 : 1));
      p[2] = static_cast<unsigned char>(((x / 8 + y / 8) % 2) ? 200 : 60);
    }
  }
  return rgb;
}

}  // namespace jpeg_fixture
