#include "platform/gui/drawdib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gui/qt_dc_internal.h"

namespace win {

// Work memory kept between draws: the column map of the last stretch.
struct DrawDibContext {
  std::vector<std::int32_t> columns;  // source byte offset in a row per destination column; -1: outside
};

HDRAWDIB DrawDibOpen() { return new DrawDibContext; }

BOOL DrawDibClose(HDRAWDIB hdd) {
  delete hdd;
  return TRUE;
}

// Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, hence 16 bytes. The
// product is 64 bits wide so that a large width cannot overflow it.
LONG DibRowBytes(const BITMAPINFOHEADER& header) {
  return static_cast<LONG>(((static_cast<std::int64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4);
}

namespace {

// Source pixel for destination offset i of n, over a source span [start, start + length):
// the centre of the destination pixel, mapped back (nearest neighbour).
std::int64_t SourceIndex(std::int64_t i, std::int64_t n, std::int64_t start, std::int64_t length) {
  // Shrinking 4 source pixels to 2 picks 1 and 3; stretching 2 to 4 gives 0, 0, 1, 1.
  return start + ((2 * i + 1) * length) / (2 * n);
}

}  // namespace

BOOL DrawDibDraw(HDRAWDIB hdd, CDC* dc, int dst_x, int dst_y, int dst_w, int dst_h, const BITMAPINFOHEADER* header,
                 const void* bits, int src_x, int src_y, int src_w, int src_h, UINT) {
  if (hdd == nullptr || dc == nullptr || header == nullptr) return FALSE;
  int bpp = header->biBitCount;
  if (header->biCompression != BI_RGB || (bpp != 8 && bpp != 24 && bpp != 32)) return FALSE;
  const std::int64_t width = header->biWidth;
  const std::int64_t height = header->biHeight < 0 ? -static_cast<std::int64_t>(header->biHeight) : header->biHeight;
  if (width <= 0 || height <= 0) return FALSE;
  const bool bottom_up = header->biHeight > 0;
  const std::int64_t stride = DibRowBytes(*header);

  // 8 bits: the palette follows the header; entries past biClrUsed are not there.
  const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
  std::size_t colors = bpp == 8 ? (header->biClrUsed != 0 ? std::min<DWORD>(header->biClrUsed, 256) : 256) : 0;
  if (bits == nullptr) bits = palette + colors;
  const auto* pixels = static_cast<const BYTE*>(bits);

  if (src_w < 0) src_w = static_cast<int>(width);
  if (src_h < 0) src_h = static_cast<int>(height);
  if (dst_w < 0) dst_w = src_w;
  if (dst_h < 0) dst_h = src_h;
  if (src_w == 0 || src_h == 0 || dst_w == 0 || dst_h == 0) return TRUE;

  DcState& state = *dc->state();
  if (state.surface == nullptr) return TRUE;
  QRect target = state.ToClient(QRect(dst_x, dst_y, dst_w, dst_h));
  if (target.isEmpty()) return TRUE;

  std::uint32_t lut[256] = {};
  for (std::size_t i = 0; i < colors; ++i) {
    lut[i] = 0xFF000000u | (static_cast<std::uint32_t>(palette[i].rgbRed) << 16) |
             (static_cast<std::uint32_t>(palette[i].rgbGreen) << 8) | palette[i].rgbBlue;
  }
  QImage& surface = *state.surface;
  const qreal ratio = surface.devicePixelRatio();
  // A palette picture (a thumbnail) drawn larger than it is, or on a screen
  // denser than its client pixels, is smoothed: its pixels would show as blocks.
  if (bpp == 8 && (dst_w * ratio > src_w || dst_h * ratio > src_h)) {
    const int sx0 = std::clamp(src_x, 0, static_cast<int>(width)), sy0 = std::clamp(src_y, 0, static_cast<int>(height));
    const int sx1 = std::clamp(src_x + src_w, 0, static_cast<int>(width));
    const int sy1 = std::clamp(src_y + src_h, 0, static_cast<int>(height));
    if (sx1 <= sx0 || sy1 <= sy0) return TRUE;
    QImage source(sx1 - sx0, sy1 - sy0, QImage::Format_RGB32);
    for (int r = 0; r < source.height(); ++r) {
      const std::int64_t sy = sy0 + r;
      const BYTE* row = pixels + (bottom_up ? height - 1 - sy : sy) * stride + sx0;
      auto* out = reinterpret_cast<std::uint32_t*>(source.scanLine(r));
      for (int c = 0; c < source.width(); ++c) out[c] = lut[row[c]];
    }
    // The part of the picture clamped away keeps its place in the destination.
    // Scaled here and written as pixels: another device context of the same
    // window may be painting (the grid's own, around its cells).
    const qreal scale_x = static_cast<qreal>(dst_w) / src_w * ratio, scale_y = static_cast<qreal>(dst_h) / src_h * ratio;
    const QPoint place(static_cast<int>(std::lround((dst_x + state.origin.x() + (sx0 - src_x) * scale_x / ratio) * ratio)),
                       static_cast<int>(std::lround((dst_y + state.origin.y() + (sy0 - src_y) * scale_y / ratio) * ratio)));
    const QImage scaled = source.scaled(std::max(1, static_cast<int>(std::lround(source.width() * scale_x))),
                                        std::max(1, static_cast<int>(std::lround(source.height() * scale_y))),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    state.EndPainter();
    const QRect device = DevicePixels(surface, target) & QRect(place, scaled.size());
    for (int y = device.top(); y <= device.bottom(); ++y) {
      std::memcpy(reinterpret_cast<std::uint32_t*>(surface.scanLine(y)) + device.left(),
                  reinterpret_cast<const std::uint32_t*>(scaled.constScanLine(y - place.y())) + (device.left() - place.x()),
                  static_cast<std::size_t>(device.width()) * 4);
    }
    state.Touch(target);
    return TRUE;
  }
  state.EndPainter();  // direct pixel access from here

  // Nearest neighbour in the surface's own pixels: a denser screen gets every
  // one of its pixels from the picture.
  const QRect client_target = target;
  target = DevicePixels(surface, target);
  if (target.isEmpty()) return TRUE;
  const QPoint origin(static_cast<int>(std::lround((dst_x + state.origin.x()) * ratio)),
                      static_cast<int>(std::lround((dst_y + state.origin.y()) * ratio)));
  dst_w = static_cast<int>(std::lround(dst_w * ratio));
  dst_h = static_cast<int>(std::lround(dst_h * ratio));
  const int bytes_per_pixel = bpp / 8;
  auto& columns = hdd->columns;
  columns.resize(static_cast<std::size_t>(target.width()));
  for (int c = 0; c < target.width(); ++c) {
    std::int64_t sx = SourceIndex(target.left() + c - origin.x(), dst_w, src_x, src_w);
    columns[static_cast<std::size_t>(c)] = (sx < 0 || sx >= width) ? -1 : static_cast<std::int32_t>(sx * bytes_per_pixel);
  }
  uchar* surface_bits = surface.bits();
  const qsizetype surface_stride = surface.bytesPerLine();
  std::int64_t previous_sy = -1;
  std::uint32_t* previous_out = nullptr;
  for (int r = 0; r < target.height(); ++r) {
    int y = target.top() + r;
    std::int64_t sy = SourceIndex(y - origin.y(), dst_h, src_y, src_h);
    if (sy < 0 || sy >= height) continue;
    auto* out = reinterpret_cast<std::uint32_t*>(surface_bits + y * surface_stride) + target.left();
    if (sy == previous_sy && previous_out != nullptr) {
      // Zoomed in: this row repeats the last one.
      std::memcpy(out, previous_out, static_cast<std::size_t>(target.width()) * 4);
      continue;
    }
    const BYTE* row = pixels + (bottom_up ? height - 1 - sy : sy) * stride;
    const std::int32_t* map = columns.data();
    const int n = target.width();
    switch (bpp) {
      case 32:
        for (int c = 0; c < n; ++c) {
          if (map[c] < 0) continue;
          std::uint32_t v;
          std::memcpy(&v, row + map[c], 4);
          out[c] = 0xFF000000u | (v & 0x00FFFFFFu);  // B, G, R in memory are Qt's RGB32
        }
        break;
      case 24:
        for (int c = 0; c < n; ++c) {
          if (map[c] < 0) continue;
          const BYTE* p = row + map[c];
          out[c] = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        }
        break;
      default:
        for (int c = 0; c < n; ++c) {
          if (map[c] >= 0) out[c] = lut[row[map[c]]];
        }
        break;
    }
    previous_sy = sy;
    previous_out = out;
  }
  state.Touch(client_target);
  return TRUE;
}

}  // namespace win
