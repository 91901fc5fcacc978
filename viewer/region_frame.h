#pragma once
// The display range window's geometry: its client size from the zoomed picture,
// the frame that marks the visible part (its size, its centre kept across zoom
// changes, the limits of dragging), and the part of the picture it selects.
#include <array>

#include "platform/wintypes.h"

// The long side of the display range window's client area, in pixels.
constexpr int kRegionLongSide = 120;
// Thumbnails are this square, stretched over the whole client area.
constexpr int kRegionThumbSide = 120;
// Pan steps of the view's Home, End, Page Up and Page Down keys, and with Shift held.
constexpr int kRegionPanStep = 8;
constexpr int kRegionFinePanStep = 2;

// The client size for a picture drawn zoomed × zoomed: 120 on its long side.
win::SIZE RegionClientSize(win::SIZE zoomed);

struct RegionFrame {
  int cw = 0, ch = 0;              // client size of the display range window
  int fw = 0, fh = 0;              // frame size
  int x = 0, y = 0;                // top-left corner of the frame
  int centre_x = 0, centre_y = 0;  // kept across zoom changes
  int last_zoom = -1;              // zoom of the last layout; −1 before the first
};

// Lays the frame out for the image window's client size view, its picture size
// and its zoom (without the 100 % adjustment): a new picture at the same zoom is
// centred; a changed zoom keeps the centre, pulled back inside the client area.
void LayoutRegionFrame(RegionFrame& frame, win::SIZE client, win::SIZE view, win::SIZE picture, int zoom);

// The white outer outline as Rectangle draws it (right and bottom exclusive);
// dragging is limited by its size.
win::RECT FrameOuterRect(const RegionFrame& frame);
// The black inner outline.
win::RECT FrameInnerRect(const RegionFrame& frame);

// Moves the frame's corner to (x, y) within the client area, as a drag does;
// outer: the outline as last drawn.
void DragFrameTo(RegionFrame& frame, const win::RECT& outer, int x, int y);

// A click at point zooms in when it lies in the frame, else out.
bool FrameContains(const RegionFrame& frame, win::POINT point);

// The part of a picture × picture image that the frame marks, in picture pixels
// with the origin at the top left.
win::RECT VisiblePartSource(const RegionFrame& frame, win::SIZE picture);

// A picture dragged by itself is placed by the corner of its visible part in
// zoomed pixels, finer than the frame: the corner kept inside the picture, and
// the source and destination that show the zoomed picture from there in a view
// of that size (the destination may start left of or above the view).
win::POINT ClampVisibleOrigin(win::POINT origin, win::SIZE zoomed, win::SIZE view);
struct VisiblePartDrawing {
  win::RECT source;       // picture pixels, origin at the top left
  win::RECT destination;  // view pixels
};
VisiblePartDrawing VisiblePartAtOrigin(win::POINT origin, win::SIZE picture, int zoom, win::SIZE view);

// The four strips, 2 pixels wide, along the inside of an outline (left, top,
// right, bottom) that erase it when the thumbnail is drawn into them again.
std::array<win::RECT, 4> FrameEraseStrips(const win::RECT& outer);
// The thumbnail pixels under a rectangle of the client area.
win::RECT ThumbSourceRect(const win::RECT& client_rect, int cw, int ch);
