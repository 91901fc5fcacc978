#pragma once
// Video for Windows DrawDib: draws a device-independent bitmap (8-bit with a
// palette of RGBQUADs right after the header, 24- or 32-bit, rows bottom-up)
// stretched from a source rectangle into a destination rectangle of a device
// context, nearest neighbour, without copying the picture: only the destination
// pixels inside the context's clip are touched.
//
// Rows are padded to 4 bytes as in every DIB (the program's 8- and 24-bit
// pictures are 120 wide and 32-bit rows are always aligned, so its unpadded rows
// are the same). The source rectangle is in picture pixels with (0, 0) at the top
// left of the picture; source pixels outside the picture are never read.
#include "platform/bitmap.h"
#include "platform/wintypes.h"

namespace win {

class CDC;
struct DrawDibContext;
using HDRAWDIB = DrawDibContext*;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// header: a BITMAPINFOHEADER, followed by the palette for 8 bits. bits: the pixels;
// when null, they follow the header (and palette). FALSE for a format it cannot draw.
BOOL DrawDibDraw(HDRAWDIB hdd, CDC* dc, int dst_x, int dst_y, int dst_w, int dst_h, const BITMAPINFOHEADER* header,
                 const void* bits, int src_x, int src_y, int src_w, int src_h, UINT flags);

// The bytes of one row of a DIB of this header.
LONG DibRowBytes(const BITMAPINFOHEADER& header);

}  // namespace win
