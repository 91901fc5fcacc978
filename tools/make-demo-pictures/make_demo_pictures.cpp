// Writes a folder of colourful sample JPEG pictures for the demo: landscapes,
// city skylines, flowers and abstract patterns in several shapes (landscape,
// portrait, panorama, square), so that the grid shows its proportions.
//   make-demo-pictures OUTPUT-FOLDER [COUNT]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {

// Channels run from 0 to 255 and stay fractional while colours are blended; rounding down to bytes
// happens only when Canvas::Set stores them.
struct Rgb {
  double r, g, b;
};

// t is not limited to 0..1: values outside extrapolate past a or b, as the ripple in Flowers does
// slightly, and Canvas::Set clamps what comes out.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

class Canvas {
 public:
  // The vector starts zeroed, so a new canvas is black. Widening width before multiplying keeps
  // the byte count out of int range trouble.
  Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {}
  int width() const { return width_; }
  int height() const { return height_; }
  // Points outside the canvas are dropped, so a painter may run over an edge. Pixels lie row by
  // row from the top, three bytes each, which is the layout Save hands to libjpeg.
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    unsigned char* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = Clamp(c.r);
    p[1] = Clamp(c.g);
    p[2] = Clamp(c.b);
  }
  // Unlike Set, this does no range check; the caller must pass a point inside the canvas.
  Rgb Get(int x, int y) const {
    const unsigned char* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return {double(p[0]), double(p[1]), double(p[2])};
  }
  // Walks the bounding square and blends c over what is already there. The factor min(1, radius -
  // d) fades the last pixel for a smooth rim: with radius 10, distance 9.4 and alpha 0.5, the
  // weight is 0.5 * 0.6 = 0.3.
  void Disc(double cx, double cy, double radius, Rgb c, double alpha = 1.0) {
    for (int y = int(cy - radius); y <= int(cy + radius); ++y)
      for (int x = int(cx - radius); x <= int(cx + radius); ++x) {
        // Has to come before the blend below, because Get would read outside the buffer.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        const double d = std::hypot(x - cx, y - cy);
        if (d <= radius) Set(x, y, Mix(Get(x, y), c, alpha * std::min(1.0, radius - d)));
      }
  }
  // x1 and y1 are exclusive. Clipping the loop bounds means a box partly off the canvas costs
  // nothing extra, and an empty or inverted one draws nothing.
  void Box(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Set(x, y, c);
  }
  // Returns false when the file cannot be opened or closed. Errors inside libjpeg do not come back
  // this way: the default handlers set below print a message and exit the process.
  bool Save(const std::string& path, int quality) const {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // Must be in place before jpeg_create_compress, which already reports its errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width_);
    cinfo.image_height = static_cast<JDIMENSION>(height_);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so that is set first; it also resets the
    // quantisation tables, so the quality is set after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(&pixels_[static_cast<size_t>(cinfo.next_scanline) * width_ * 3]);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close.
    return std::fclose(out) == 0;
  }

 private:
  // Converting a double outside the byte range would be undefined, hence the clamp first; the
  // fraction is cut off.
  static unsigned char Clamp(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 255.0)); }
  int width_, height_;
  std::vector<unsigned char> pixels_;
};

// Converts a random hue, saturation and value to RGB; the lower limits on the last two avoid grey
// and dark results. The whole part of h picks one of six hue sectors and f is the position inside
// it. For h = 1.5, s = 0.5, v = 200: p = 100, q = 150, and sector 1 gives {150, 200, 100}.
Rgb RandomColour(std::mt19937& rng) {
  std::uniform_real_distribution<double> hue(0, 6), sat(0.5, 1.0), val(150, 255);
  const double h = hue(rng), s = sat(rng), v = val(rng);
  const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (int(h)) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

void Landscape(Canvas& c, std::mt19937& rng) {
  const bool sunset = rng() % 2;
  const Rgb top = sunset ? Rgb{60, 40, 120} : Rgb{40, 110, 220};
  const Rgb horizon = sunset ? Rgb{250, 140, 60} : Rgb{180, 220, 250};
  const int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, Mix(top, horizon, double(y) / h));
  std::uniform_real_distribution<double> u(0, 1);
  c.Disc(w * (0.2 + 0.6 * u(rng)), h * (0.15 + 0.25 * u(rng)), std::min(w, h) * 0.08, sunset ? Rgb{255, 220, 120} : Rgb{255, 250, 210});
  // Hills are painted back to front: each layer starts lower, has flatter waves and covers the one
  // before down to the bottom edge.
  for (int layer = 0; layer < 3; ++layer) {
    // freq counts half waves across the width, 2 to 5 of them, so the hills keep their look at any
    // picture size.
    const double base = h * (0.55 + 0.13 * layer), amp = h * (0.08 - 0.02 * layer), freq = 2 + 3 * u(rng), phase = 6 * u(rng);
    const Rgb colour = Mix(sunset ? Rgb{90, 50, 80} : Rgb{60, 140, 70}, Rgb{20, 60, 30}, layer / 2.0);
    for (int x = 0; x < w; ++x) {
      const int y0 = int(base + amp * std::sin(freq * x / w * 3.14159 + phase));
      for (int y = y0; y < h; ++y) c.Set(x, y, Mix(colour, Rgb{10, 30, 15}, double(y - y0) / h));
    }
  }
}

void City(Canvas& c, std::mt19937& rng) {
  const int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, Mix(Rgb{10, 10, 50}, Rgb{120, 60, 140}, double(y) / h));
  std::uniform_int_distribution<int> bw(w / 20, w / 8), bh(h / 5, h * 3 / 4);
  // The step is at least the building's width, so the loop needs w / 20 to be 1 or more to be sure
  // of advancing; the narrowest shape, 400, gives 20.
  for (int x = 0; x < w;) {
    const int width = bw(rng), height = bh(rng);
    const Rgb wall = Mix(Rgb{30, 30, 40}, RandomColour(rng), 0.2);
    c.Box(x, h - height, x + width, h, wall);
    // Windows are 5 by 6 pixels on a 10 by 12 grid, and about two in three are lit.
    for (int wy = h - height + 6; wy < h - 6; wy += 12)
      for (int wx = x + 4; wx < x + width - 6; wx += 10)
        if (rng() % 3) c.Box(wx, wy, wx + 5, wy + 6, Rgb{250, 220, 120});
    x += width + int(rng() % 6);
  }
}

void Flowers(Canvas& c, std::mt19937& rng) {
  const int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, Mix(Rgb{70, 150, 60}, Rgb{30, 90, 40}, double(y) / h + 0.1 * std::sin(x * 0.05)));
  std::uniform_real_distribution<double> px(0, w), py(0, h), size(0.04, 0.1);
  for (int i = 0; i < 14; ++i) {
    const double cx = px(rng), cy = py(rng), r = std::min(w, h) * size(rng);
    const Rgb petal = RandomColour(rng);
    // Six petals, 60 degrees apart, on a circle of radius r; the centre is drawn afterwards so
    // that it covers their inner ends.
    for (int k = 0; k < 6; ++k) {
      const double a = k * 3.14159 / 3;
      c.Disc(cx + r * std::cos(a), cy + r * std::sin(a), r * 0.6, petal);
    }
    c.Disc(cx, cy, r * 0.45, Rgb{250, 210, 40});
  }
}

void Abstract(Canvas& c, std::mt19937& rng) {
  const int w = c.width(), h = c.height();
  const Rgb a = RandomColour(rng), b = RandomColour(rng), d = RandomColour(rng);
  std::uniform_real_distribution<double> f(0.005, 0.03);
  const double fx = f(rng), fy = f(rng);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The inner sine shifts the phase from row to row, which bends the vertical stripes; the
      // result stays within 0..1.
      const double t = 0.5 + 0.5 * std::sin(x * fx + std::sin(y * fy) * 3);
      c.Set(x, y, Mix(Mix(a, b, t), d, double(y) / h * 0.5));
    }
  // Radii run from 5% to 20% of the shorter side, and alpha 0.6 lets the pattern show through.
  for (int i = 0; i < 8; ++i)
    c.Disc(double(rng() % w), double(rng() % h), std::min(w, h) * (0.05 + (rng() % 10) / 60.0), RandomColour(rng), 0.6);
}

}  // namespace

// The output folder must exist already, as nothing here creates it. The first picture that cannot
// be written ends the run with status 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [COUNT]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // atoi gives 0 for text that is not a number, and then no picture is written.
  const int count = argc > 2 ? std::atoi(argv[2]) : 40;
  struct Shape {
    int width, height;
  };
  const Shape shapes[] = {{640, 480}, {480, 640}, {800, 400}, {600, 600}, {1024, 768}, {400, 800}, {720, 480}};
  const char* kinds[] = {"landscape", "city", "flowers", "pattern"};
  // The fixed seed makes runs of one build repeat their pictures. All pictures draw from this one
  // generator, so adding a random call to one painter changes every later picture.
  std::mt19937 rng(20261220);
  for (int i = 0; i < count; ++i) {
    const Shape s = shapes[i % (sizeof shapes / sizeof shapes[0])];
    Canvas canvas(s.width, s.height);
    // Yields 0, 1, 3, 0, 2, 3, 1, 2 and repeats after eight pictures. With seven shapes cycling
    // alongside, each kind meets each shape within 56 pictures. The numbers must match the order
    // of kinds, which names the file.
    const int kind = (i / 2 + i) % 4;
    switch (kind) {
      case 0: Landscape(canvas, rng); break;
      case 1: City(canvas, rng); break;
      case 2: Flowers(canvas, rng); break;
      default: Abstract(canvas, rng); break;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/%s_%03d.jpg", kinds[kind], i + 1);
    if (!canvas.Save(folder + name, 85)) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  return 0;
}
