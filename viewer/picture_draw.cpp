#include "viewer/picture_draw.h"

#include <cstring>

#include "platform/gui/drawdib.h"
#include "thumbs/thumbnail_file.h"

namespace {

// One DrawDib handle for the picture windows, opened at the first drawing and
// kept for the run, as the view keeps its own.
win::HDRAWDIB PictureDrawDib() {
  static win::HDRAWDIB handle = win::DrawDibOpen();
  return handle;
}

}  // namespace

win::BOOL DrawPicturePart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                          const win::BITMAPINFOHEADER* header, const void* bits) {
  if (dc == nullptr || header == nullptr || bits == nullptr) return win::FALSE;
  return win::DrawDibDraw(PictureDrawDib(), dc, destination.left, destination.top,
                          destination.right - destination.left, destination.bottom - destination.top, header, bits,
                          source.left, source.top, source.right - source.left, source.bottom - source.top, 0);
}

win::BOOL DrawThumbnailPart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                            const std::vector<unsigned char>& thumbnail_file) {
  const std::size_t trailer = ThumbnailTrailerOffset(thumbnail_file.data(), thumbnail_file.size());
  if (trailer == 0) return win::FALSE;
  // The info header sits at offset 14 of the file, not aligned for its fields: it is
  // copied out with its palette, which DrawDib expects right after it.
  win::BITMAPINFO256 header;
  std::memcpy(&header, thumbnail_file.data() + sizeof(win::BITMAPFILEHEADER), sizeof header);
  return DrawPicturePart(dc, source, destination, &header.bmiHeader, thumbnail_file.data() + trailer - kThumbPixelBytes);
}
