#pragma once
// When and with what a picture was taken, from its EXIF block: what the details
// dialog and the status line show, and what a folder is ordered by when it is
// ordered by the date taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ExifRational {
  std::uint32_t numerator = 0, denominator = 0;
  bool present() const { return denominator != 0; }
};

struct ExifFacts {
  // "YYYY:MM:DD HH:MM:SS" as stored: DateTimeOriginal, else DateTime.
  std::string taken;
  // Printable ASCII, trailing blanks removed; empty when absent.
  std::string maker, model, lens;
  ExifRational exposure_time, f_number, focal_length;
  std::uint32_t iso = 0;
  std::uint32_t pixel_width = 0, pixel_height = 0;

  bool empty() const;
};

// The facts of an APP1 segment (its bytes after the two length bytes); empty
// facts for a segment that is no EXIF block. Never reads outside the bytes given.
ExifFacts ReadExifFacts(const unsigned char* segment, std::size_t length);

// Only this much of a picture is read for its facts: cameras put the EXIF block
// first, and a huge picture is never read whole for them.
constexpr std::size_t kExifReadLimit = 64 * 1024;

// The facts of the JPEG stream in the first bytes of a file: the first EXIF
// APP1 segment before the frame starts, within kExifReadLimit.
ExifFacts ReadExifFactsOfJpeg(const unsigned char* data, std::size_t length);

// The facts of a picture file (a program path); empty when it cannot be read.
ExifFacts ReadExifFactsOfFile(const char* path);

// "2024/05/01 10:20:30" from the stored form; empty for a date that is not one.
std::string TakenText(const std::string& taken);

// The details dialog's lines (Shift-JIS): the date taken, the camera and lens,
// the exposure and the pixel size, each only where present; one line saying so
// for a picture without any.
std::vector<std::string> ExifFactLines(const ExifFacts& facts);
