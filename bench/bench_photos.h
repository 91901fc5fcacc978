#pragma once
// Photographs of the sizes the benchmarks measure, made at start from a real
// photograph scaled (MIVU_BENCH_PHOTO, else one of Debian's wallpaper photographs in
// /usr/share/backgrounds, e.g. from lomiri-wallpapers-20.04), or from a synthetic
// photograph-like picture when none is installed. They are written as camera-like
// JPEG files (quality 90, 4:2:0) into a temporary drive C:.
// Before jpeglib.h, whose TRUE and FALSE macros would break the platform's constants.
#include "platform/wintypes.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/drives.h"

namespace bench_photos {

// The picture sizes the thumbnail benchmarks measure, with the scale the
// creator's reduction rule decodes each at.
struct PictureSize {
  const char* name;
  int width, height, thumbnail_scale;
};
inline constexpr PictureSize kPictureSizes[] = {
    {"640x480", 640, 480, 2},          {"1024x768", 1024, 768, 2},        {"1920x1080", 1920, 1080, 4},
    {"12MP_4000x3000", 4000, 3000, 8}, {"24MP_6000x4000", 6000, 4000, 8},
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top-down rows
};

// Decodes a file into buffer, rows top-down and contiguous; the size decoded goes to
// width and height (0 × 0 when the file cannot be opened). Fast: the loaders'
// settings (fast integer inverse DCT, no fancy upsampling, no block smoothing),
// many rows per call, which makes it the limit the loaders are measured against.
// The file comes through libjpeg's own file source (4 KB a read), or is read
// whole into memory first, as the loaders do.
enum class Quality { kBest, kFast };
enum class Source { kLibraryFile, kWholeFile };
inline void DecodeToBuffer(const std::string& host_path, Quality quality, unsigned scale, J_COLOR_SPACE space,
                           int bytes_per_pixel, std::vector<unsigned char>& buffer, int* width, int* height,
                           Source source = Source::kLibraryFile) {
  *width = *height = 0;
  std::FILE* file = std::fopen(host_path.c_str(), "rb");
  if (!file) return;
  std::vector<unsigned char> bytes;
  if (source == Source::kWholeFile) {
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  if (source == Source::kWholeFile) {
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  } else {
    jpeg_stdio_src(&cinfo, file);
  }
  jpeg_read_header(&cinfo, TRUE);
  if (quality == Quality::kFast) {
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = scale;
  cinfo.out_color_space = space;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * bytes_per_pixel;
  buffer.resize(std::max(buffer.size(), stride * cinfo.output_height));
  JSAMPROW rows[16];
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = buffer.data() + (cinfo.output_scanline + i) * stride;
    jpeg_read_scanlines(&cinfo, rows, count);
  }
  *width = static_cast<int>(cinfo.output_width);
  *height = static_cast<int>(cinfo.output_height);
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
}

inline Picture DecodeFile(const std::string& host_path) {
  Picture picture;
  DecodeToBuffer(host_path, Quality::kBest, 1, JCS_RGB, 3, picture.rgb, &picture.width, &picture.height);
  return picture;
}

// Smooth sky, a textured trunk and sensor noise: enough detail to cost what a photograph costs.
inline Picture Synthetic(int width, int height) {
  Picture picture{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 5);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      const bool trunk = u < 0.35 + 0.03 * std::sin(v * 20);
      const double bark = 60 + 40 * std::sin(x * 0.7 + std::sin(y * 0.05) * 8) * std::cos(y * 0.11);
      const double rgb[3] = {trunk ? bark + 10 : 150 + 60 * v, trunk ? bark : 170 + 40 * v,
                             trunk ? bark - 10 : 200 - 30 * u};
      for (int k = 0; k < 3; ++k) {
        picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k] =
            static_cast<unsigned char>(std::clamp(rgb[k] + noise(random), 0.0, 255.0));
      }
    }
  }
  return picture;
}

// The source photograph, decoded once.
inline const Picture& Source() {
  static const Picture source = [] {
    std::vector<std::string> candidates;
    if (const char* chosen = getenv("MIVU_BENCH_PHOTO")) candidates.push_back(chosen);
    candidates.push_back("/usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/backgrounds", ignored)) {
      if (entry.path().extension() == ".jpg") candidates.push_back(entry.path().string());
    }
    for (const std::string& candidate : candidates) {
      Picture picture = DecodeFile(candidate);
      if (picture.width > 0) {
        std::fprintf(stderr, "photograph: %s (%d x %d)\n", candidate.c_str(), picture.width, picture.height);
        return picture;
      }
    }
    std::fprintf(stderr, "photograph: none installed, using a synthetic picture\n");
    return Synthetic(3000, 2000);
  }();
  return source;
}

// Bilinear scaling of the source to width × height (proportions follow the target).
inline Picture Scaled(int width, int height) {
  const Picture& source = Source();
  Picture picture{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    const double sy = std::max(0.0, (y + 0.5) * source.height / height - 0.5);
    const int y0 = std::min(static_cast<int>(sy), source.height - 1), y1 = std::min(y0 + 1, source.height - 1);
    const double fy = sy - y0;
    for (int x = 0; x < width; ++x) {
      const double sx = std::max(0.0, (x + 0.5) * source.width / width - 0.5);
      const int x0 = std::min(static_cast<int>(sx), source.width - 1), x1 = std::min(x0 + 1, source.width - 1);
      const double fx = sx - x0;
      for (int k = 0; k < 3; ++k) {
        auto at = [&](int px, int py) { return source.rgb[(static_cast<std::size_t>(py) * source.width + px) * 3 + k]; };
        const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
        const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
        picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k] =
            static_cast<unsigned char>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return picture;
}

inline void WriteJpeg(const Picture& picture, const std::string& host_path) {
  std::FILE* file = std::fopen(host_path.c_str(), "wb");
  if (!file) std::abort();
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.rgb.data() +
                                        static_cast<std::size_t>(cinfo.next_scanline) * picture.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

// A temporary drive C: holding the benchmark's files; removed at exit.
class PhotoDrive {
 public:
  PhotoDrive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivu-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/config");
    std::filesystem::create_directories(root_ + "/c");
    std::ofstream(root_ + "/config/drives") << "C: fixed " << root_ << "/c\n";
    setenv("MIVU_CONFIG", (root_ + "/config").c_str(), 1);
    win::ReloadPlatformConfig();
  }
  ~PhotoDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  PhotoDrive(const PhotoDrive&) = delete;
  PhotoDrive& operator=(const PhotoDrive&) = delete;

  // Writes the scaled photograph as C:\name and returns its program path.
  std::string AddPhoto(const std::string& name, int width, int height) {
    WriteJpeg(Scaled(width, height), HostPath(name));
    return "C:\\" + name;
  }
  std::string HostPath(const std::string& name) const { return root_ + "/c/" + name; }

 private:
  std::string root_;
};

inline PhotoDrive& Drive() {
  static PhotoDrive drive;
  return drive;
}

}  // namespace bench_photos
