#pragma once
// The TIFF block of an EXIF APP1 segment, read in its own byte order: the
// header, and the entries of an image file directory, every read within bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

class TiffReader {
 public:
  static constexpr std::size_t kDirectoryEntrySize = 12;

  TiffReader(const unsigned char* data, std::size_t length, bool big_endian)
      : data_(data), length_(length), big_endian_(big_endian) {}

  // The block after an APP1 segment's "Exif" and two zeros, when it starts with
  // a TIFF header ("II" or "MM" and 42); false for anything else.
  static bool FromSegment(const unsigned char* segment, std::size_t length, TiffReader* reader) {
    static constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr std::size_t kTiffHeaderSize = 8;
    if (segment == nullptr || length < sizeof kExifHeader + kTiffHeaderSize) return false;
    if (std::memcmp(segment, kExifHeader, sizeof kExifHeader) != 0) return false;
    const unsigned char* tiff = segment + sizeof kExifHeader;
    bool big_endian;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
      big_endian = true;
    } else if (tiff[0] == 'I' && tiff[1] == 'I') {
      big_endian = false;
    } else {
      return false;
    }
    *reader = TiffReader(tiff, length - sizeof kExifHeader, big_endian);
    return reader->U16(2) == 42;
  }

  bool Has(std::size_t offset, std::size_t bytes) const { return offset <= length_ && bytes <= length_ - offset; }
  std::uint16_t U16(std::size_t offset) const {
    const unsigned a = data_[offset], b = data_[offset + 1];
    return static_cast<std::uint16_t>(big_endian_ ? a << 8 | b : b << 8 | a);
  }
  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t high = U16(offset), low = U16(offset + 2);
    return big_endian_ ? high << 16 | low : low << 16 | high;
  }
  const unsigned char* At(std::size_t offset) const { return data_ + offset; }
  // The offset of the first image file directory.
  std::size_t FirstDirectory() const { return U32(4); }

 private:
  const unsigned char* data_;
  std::size_t length_;
  bool big_endian_;
};
