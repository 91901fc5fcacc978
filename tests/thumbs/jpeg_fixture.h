#pragma once
// JPEG files made in the test, with libjpeg, so that fixtures show exactly the
// property a test checks.
#include <string>
#include <vector>

namespace jpeg_fixture {

enum class Samples { kRgb, kGrey, kCmyk };

struct EncodeOptions {
  Samples samples = Samples::kRgb;
  int quality = 100;
  bool progressive = false;
  bool full_chroma = true;  // no chroma subsampling, so small pictures keep their colours
  std::string app1 = {};    // contents of an APP1 segment to write, none when empty
};

// samples: top-down rows of 3 (RGB), 1 (grey) or 4 (CMYK, stored as given) bytes per pixel.
std::string EncodeJpeg(int width, int height, const std::vector<unsigned char>& samples,
                       const EncodeOptions& options = {});

// An APP1 "Exif" block whose first image directory holds a few tags and the
// Orientation tag with this value, in Intel (II) or Motorola (MM) byte order.
std::string ExifSegment(int orientation, bool big_endian = false);

// What a camera writes into its EXIF block; empty texts and zero numbers are left out.
struct CameraFacts {
  std::string maker, model, lens;
  std::string date_time, date_time_original;  // "YYYY:MM:DD HH:MM:SS"
  unsigned exposure_numerator = 0, exposure_denominator = 0;
  unsigned f_number_numerator = 0, f_number_denominator = 0;
  unsigned focal_numerator = 0, focal_denominator = 0;
  unsigned iso = 0;
  unsigned pixel_width = 0, pixel_height = 0;
};

// An APP1 "Exif" block as a camera writes it: the maker, model and date in the
// first directory, the rest in the EXIF directory it points to.
std::string CameraExifSegment(const CameraFacts& facts, bool big_endian = false);

// A width × height RGB picture with smooth gradients and some detail.
std::vector<unsigned char> GradientPicture(int width, int height);

}  // namespace jpeg_fixture
