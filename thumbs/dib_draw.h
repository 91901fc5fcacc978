#pragma once
// Drawing device-independent bitmaps on the screen through the process-wide
// DrawDib handle: whole pictures stretched into a window, and parts of pictures
// into a device context. A packed BMP image is a whole BMP file held in memory.
#include <cstddef>

#include "platform/bitmap.h"
#include "platform/gui/dc.h"
#include "platform/gui/drawdib.h"
#include "platform/gui/wnd.h"

// Opens the handle if it is closed; closes it (and makes it null).
void OpenDrawDib();
void CloseDrawDib();
// The handle; null while closed.
win::HDRAWDIB DrawDibHandle();

// The whole DIB stretched into rect of the window's client area (the whole client
// area when rect is null). Opens the handle when needed.
void DrawDibToWindow(win::CWnd* wnd, const win::RECT* rect, const win::BITMAPINFOHEADER* header,
                     const void* bits);
// As DrawDibToWindow, header and pixels taken from a packed BMP image of size
// bytes. An image whose header, palette or pixels do not lie inside those bytes,
// or that DrawDib cannot draw, is not drawn.
void DrawBmpImage(win::CWnd* wnd, const win::RECT* rect, const unsigned char* image, std::size_t size);

// The source rectangle (picture pixels, origin top left) stretched into the
// destination rectangle of dc. Needs the handle open: FALSE when it is closed.
win::BOOL DrawDibPart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                      const win::BITMAPINFOHEADER* header, const void* bits);
win::BOOL DrawBmpImagePart(win::CDC* dc, const win::RECT& source, const win::RECT& destination,
                           const unsigned char* image, std::size_t size);

// The header and palette of a packed BMP image, copied into info (the header sits
// at byte 14 of the file, not aligned for its fields), and where its pixels lie.
// false when the image is too short for what its headers declare or has a format
// DrawDib cannot draw.
bool LocatePackedBmp(const unsigned char* image, std::size_t size, win::BITMAPINFO256* info,
                     const unsigned char** bits);
