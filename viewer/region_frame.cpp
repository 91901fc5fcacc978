/*
 * Holds the arithmetic of the overview window and draws nothing: it converts between overview
 * pixels, picture pixels and pixels of the zoomed picture. LayoutRegionFrame sets the frame's size
 * and place, DragFrameTo moves it, and the remaining functions derive rectangles from it or from
 * an exact origin. The frame also carries its centre and last zoom from one layout to the next.
 * Divisions are on whole numbers and mostly round down, so positions are only as fine as an
 * overview pixel, except in VisiblePartAtOrigin.
 */
#include "viewer/region_frame.h"

#include <algorithm>

win::SIZE RegionClientSize(win::SIZE zoomed) {
  // A picture in scroll mode is at least a screen wide or high, so a side of 0
  // comes only from a degenerate call; it gets the smallest window instead of a
  // division by zero.
  const int zw = std::max<int>(zoomed.cx, 1);
  const int zh = std::max<int>(zoomed.cy, 1);
  if (zw < zh) return {zw * kRegionLongSide / zh, kRegionLongSide};
  return {kRegionLongSide, zh * kRegionLongSide / zw};
}

void LayoutRegionFrame(RegionFrame& frame, win::SIZE client, win::SIZE view, win::SIZE picture, int zoom) {
  frame.cw = client.cx;
  frame.ch = client.cy;
  const int zoomed_width = std::max(picture.cx * zoom / 100, 1);
  const int zoomed_height = std::max(picture.cy * zoom / 100, 1);
  // One less than the frame's share, because the outline covers fw + 1 pixels. Overview 150, view
  // 1200, zoomed width 3000: the share is 60 and fw is 59.
  frame.fw = frame.cw * view.cx / zoomed_width - 1;
  frame.fh = frame.ch * view.cy / zoomed_height - 1;
  // The first layout, or one at an unchanged zoom, centres the frame; a changed zoom keeps the old
  // centre. With fw = 59 in 150, x is 45 and the centre 74; doubling the zoom makes fw 29 and x
  // 60, with the centre still 74.
  if (frame.last_zoom == -1 || frame.last_zoom == zoom) {
    frame.x = (frame.cw - frame.fw) / 2;
    frame.y = (frame.ch - frame.fh) / 2;
  } else {
    frame.x = frame.centre_x - frame.fw / 2;
    frame.y = frame.centre_y - frame.fh / 2;
    // The right and bottom limits come first, so a frame larger than the overview ends at 0 and
    // not at a negative place.
    if (frame.x + frame.fw >= frame.cw) frame.x = frame.cw - frame.fw - 1;
    if (frame.y + frame.fh >= frame.ch) frame.y = frame.ch - frame.fh - 1;
    if (frame.x < 0) frame.x = 0;
    if (frame.y < 0) frame.y = 0;
  }
  frame.centre_x = frame.x + frame.fw / 2;
  frame.centre_y = frame.y + frame.fh / 2;
  frame.last_zoom = zoom;
}

win::RECT FrameOuterRect(const RegionFrame& frame) {
  return {frame.x, frame.y, frame.x + frame.fw + 1, frame.y + frame.fh + 1};
}

win::RECT FrameInnerRect(const RegionFrame& frame) {
  return {frame.x + 1, frame.y + 1, frame.x + frame.fw, frame.y + frame.fh};
}

// outer supplies only the size. An outline 60 wide in an overview of 150 stops at x = 90, the same
// limit as in the layout. Updating the centre makes the next zoom change stay where the frame was
// dragged.
void DragFrameTo(RegionFrame& frame, const win::RECT& outer, int x, int y) {
  if (x < 1) x = 0;
  if (y < 1) y = 0;
  x = std::min<int>(x, frame.cw - (outer.right - outer.left));
  y = std::min<int>(y, frame.ch - (outer.bottom - outer.top));
  frame.x = x;
  frame.y = y;
  frame.centre_x = frame.x + frame.fw / 2;
  frame.centre_y = frame.y + frame.fh / 2;
}

bool FrameContains(const RegionFrame& frame, win::POINT point) {
  return point.x >= frame.x && point.x < frame.x + frame.fw && point.y >= frame.y &&
         point.y < frame.y + frame.fh;
}

// The right edge counts the full outline, fw + 1: x = 45 and fw = 59 in 150, on a picture 3000
// wide, give columns 900 to 2100.
win::RECT VisiblePartSource(const RegionFrame& frame, win::SIZE picture) {
  const int cw = std::max(frame.cw, 1);
  const int ch = std::max(frame.ch, 1);
  return {frame.x * picture.cx / cw, frame.y * picture.cy / ch, picture.cx * (frame.x + frame.fw + 1) / cw,
          picture.cy * (frame.y + frame.fh + 1) / ch};
}

win::POINT ClampVisibleOrigin(win::POINT origin, win::SIZE zoomed, win::SIZE view) {
  // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not allow;
  // a picture smaller than the view therefore starts at 0.
  return {std::clamp<win::LONG>(origin.x, 0, std::max<win::LONG>(0, zoomed.cx - view.cx)),
          std::clamp<win::LONG>(origin.y, 0, std::max<win::LONG>(0, zoomed.cy - view.cy))};
}

VisiblePartDrawing VisiblePartAtOrigin(win::POINT origin, win::SIZE picture, int zoom, win::SIZE view) {
  zoom = std::max(zoom, 1);
  // Whole picture pixels cover the view; the first may start before its edge.
  // 64 bits: a 500 % zoom of a very large picture passes 2^31 in the products.
  auto first = [zoom](long long zoomed) { return zoomed * 100 / zoom; };
  auto past = [zoom](long long zoomed, long long limit) {
    return std::min((zoomed * 100 + zoom - 1) / zoom, limit);
  };
  auto at = [zoom](long long pixel, long long zoomed_origin) { return pixel * zoom / 100 - zoomed_origin; };
  // The start rounds down and the end rounds up, but not past the picture. At 300 %, origin 100
  // and a view of 201 take pixels 33 to 101, drawn from −1 to 203, so the edges are covered
  // without changing the scale.
  const long long left = first(origin.x), top = first(origin.y);
  const long long right = past(static_cast<long long>(origin.x) + view.cx, picture.cx);
  const long long bottom = past(static_cast<long long>(origin.y) + view.cy, picture.cy);
  VisiblePartDrawing part;
  part.source = {static_cast<win::LONG>(left), static_cast<win::LONG>(top), static_cast<win::LONG>(right),
                 static_cast<win::LONG>(bottom)};
  part.destination = {static_cast<win::LONG>(at(left, origin.x)), static_cast<win::LONG>(at(top, origin.y)),
                      static_cast<win::LONG>(at(right, origin.x)),
                      static_cast<win::LONG>(at(bottom, origin.y))};
  return part;
}

std::array<win::RECT, 4> FrameEraseStrips(const win::RECT& outer) {
  // Two pixels cover the white line and the black line inside it that DrawFrame draws.
  constexpr int kStrip = 2;
  return {{{outer.left, outer.top, outer.left + kStrip, outer.bottom},
           {outer.left, outer.top, outer.right, outer.top + kStrip},
           {outer.right - kStrip, outer.top, outer.right, outer.bottom},
           {outer.left, outer.bottom - kStrip, outer.right, outer.bottom}}};
}

// Each axis has its own ratio, so the whole overview, whatever its shape, maps onto the whole
// square thumbnail.
win::RECT ThumbSourceRect(const win::RECT& client_rect, int cw, int ch) {
  cw = std::max(cw, 1);
  ch = std::max(ch, 1);
  return {client_rect.left * kRegionThumbSide / cw, client_rect.top * kRegionThumbSide / ch,
          client_rect.right * kRegionThumbSide / cw, client_rect.bottom * kRegionThumbSide / ch};
}
