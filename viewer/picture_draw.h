#pragma once
// Drawing the decoded picture and the entries' thumbnails for the picture
// windows: the source rectangle of a DIB (picture pixels, origin top left)
// stretched into a destination rectangle of a device context.
#include <vector>

#include "platform/bitmap.h"
#include "platform/gui/dc.h"

// FALSE when nothing could be drawn (no pixels, or a format DrawDib refuses).
win::BOOL DrawPicturePart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                          const win::BITMAPINFOHEADER* header, const void* bits);

// The same for an entry's loaded thumbnail file (a checked 120 × 120 BMP with its
// trailer, as grid painting loads it); FALSE when the entry holds none.
win::BOOL DrawThumbnailPart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                            const std::vector<unsigned char>& thumbnail_file);
