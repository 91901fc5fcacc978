/*
 * Draws uncompressed bitmaps through one shared DrawDib handle. A packed image first passes
 * through LocatePackedBmp, which checks its headers against the byte count and yields an aligned
 * header with palette plus a pointer to the pixels; these then go to the same routines that draw
 * plain DIBs. The window path opens the handle on demand, while the device-context path uses it as
 * it stands, so OpenDrawDib must come first there.
 */
#include "thumbs/dib_draw.h"

#include <cstdint>
#include <cstring>

namespace {

win::HDRAWDIB draw_dib = nullptr;  // one handle for the process

}  // namespace

void OpenDrawDib() {
  if (draw_dib == nullptr) draw_dib = win::DrawDibOpen();
}

void CloseDrawDib() {
  if (draw_dib != nullptr) {
    win::DrawDibClose(draw_dib);
    draw_dib = nullptr;
  }
}

win::HDRAWDIB DrawDibHandle() { return draw_dib; }

void DrawDibToWindow(win::CWnd* wnd, const win::RECT* rect, const win::BITMAPINFOHEADER* header,
                     const void* bits) {
  if (wnd == nullptr || header == nullptr) return;
  OpenDrawDib();
  win::RECT target;
  if (rect != nullptr) target = *rect;
  else wnd->GetClientRect(&target);
  win::CClientDC dc(wnd);
  // A negative biHeight marks a top-down DIB, but the source extent passed to DrawDibDraw is a
  // positive row count: -480 becomes 480.
  win::LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  win::DrawDibDraw(draw_dib, &dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                   header, bits, 0, 0, header->biWidth, height, 0);
}

bool LocatePackedBmp(const unsigned char* image, std::size_t size, win::BITMAPINFO256* info,
                     const unsigned char** bits) {
  constexpr std::size_t kFileHeader = sizeof(win::BITMAPFILEHEADER);
  // Guarantees that both fixed-size copies below stay inside the image.
  if (image == nullptr || size < kFileHeader + sizeof(win::BITMAPINFOHEADER)) return false;
  win::BITMAPINFOHEADER h;
  std::memcpy(&h, image + kFileHeader, sizeof h);
  std::uint32_t off_bits;
  std::memcpy(&off_bits, image + 10, sizeof off_bits);
  if (h.biSize < sizeof(win::BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  if (h.biCompression != win::BI_RGB || (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)) return false;
  // A count of 0 or above 255 means a full palette, which also keeps the copy into bmiColors
  // within 256 entries.
  std::uint64_t colors = h.biBitCount == 8 ? (h.biClrUsed != 0 && h.biClrUsed < 256 ? h.biClrUsed : 256) : 0;
  std::uint64_t palette_start = kFileHeader + static_cast<std::uint64_t>(h.biSize);
  // With a 40-byte header and 16 colours the palette ends at 14 + 40 + 64 = 118.
  std::uint64_t palette_end = palette_start + colors * sizeof(win::RGBQUAD);
  // Widened before negation, because the lowest 32-bit height has no positive 32-bit counterpart.
  std::uint64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  // The row length in 64 bits: as a LONG (DibRowBytes) a width of 2^30 32-bit
  // pixels wraps to 0, and drawing finds the columns of a row in 32 bits.
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  if (row_bytes > static_cast<std::uint64_t>(INT32_MAX)) return false;
  // Cannot wrap: row_bytes is below 2^31 and rows at most 2^31. A 24-bit row of 5 pixels takes 16
  // bytes, padding included.
  std::uint64_t pixels_end = off_bits + row_bytes * rows;
  // A gap between palette and pixels is accepted, an overlap is not.
  if (palette_end > size || off_bits < palette_end || pixels_end > size) return false;
  h.biSize = sizeof(win::BITMAPINFOHEADER);  // the copied palette follows the copied header
  info->bmiHeader = h;
  // Copies nothing for 24 and 32 bits; palette entries beyond the copied ones keep whatever info
  // held.
  std::memcpy(info->bmiColors, image + palette_start, static_cast<std::size_t>(colors * sizeof(win::RGBQUAD)));
  *bits = image + off_bits;
  return true;
}

void DrawBmpImage(win::CWnd* wnd, const win::RECT* rect, const unsigned char* image, std::size_t size) {
  win::BITMAPINFO256 info;
  const unsigned char* bits;
  // bits points into image rather than to a copy, so image must stay alive until the draw returns.
  if (LocatePackedBmp(image, size, &info, &bits)) DrawDibToWindow(wnd, rect, &info.bmiHeader, bits);
}

win::BOOL DrawDibPart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                      const win::BITMAPINFOHEADER* header, const void* bits) {
  return win::DrawDibDraw(draw_dib, dc, destination.left, destination.top, destination.right - destination.left,
                          destination.bottom - destination.top, header, bits, source.left, source.top,
                          source.right - source.left, source.bottom - source.top, 0);
}

win::BOOL DrawBmpImagePart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                           const unsigned char* image, std::size_t size) {
  win::BITMAPINFO256 info;
  const unsigned char* bits;
  if (!LocatePackedBmp(image, size, &info, &bits)) return win::FALSE;
  return DrawDibPart(dc, source, destination, &info.bmiHeader, bits);
}
