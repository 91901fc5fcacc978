#pragma once
// The image window's geometry: where the window goes and how large the picture
// is drawn, in overlap mode (sized to the zoomed picture, cut to the screen) and
// in tile mode (fitted into a square), and where the zoom bar sits on the caption.
#include "platform/wintypes.h"

// "DISPLAY_MODE": what 100 % means on the screen.
constexpr int kDisplayModeExact = 0;
constexpr int kDisplayModePlusOnePercent = 1;  // draws 101 %, cutting the right and bottom edge
constexpr int kDisplayModeMinusOnePixel = 2;   // draws one pixel smaller, leaving a margin

// Both the top-left and the bottom-right corner lie on the screen (left and top
// inclusive, right and bottom exclusive): the rectangle may be remembered.
bool CornersOnScreen(const win::RECT& window, const win::RECT& screen);

struct OverlapLayout {
  win::RECT target{};        // the window rectangle to apply
  int scroll_mode = 0;       // only a part of the zoomed picture fits on the screen
  int position_savable = 0;  // the window stands exactly at the remembered position
};

// zoom: percent; picture: decoded size (already turned); frame: window size minus
// client size; remembered: only its left and top are used.
OverlapLayout ComputeOverlapLayout(int zoom, win::SIZE picture, win::SIZE frame, const win::RECT& remembered,
                                   const win::RECT& screen);

// The fit step's zoom: the largest percentage, at most 100, at which the window
// around the picture stays narrower and lower than the screen, so that the whole
// picture is shown without scroll mode; at least 1. 100 without a picture.
int FitZoomPercent(win::SIZE picture, win::SIZE frame, const win::RECT& screen);

// The size the picture is drawn at, with the 100 % adjustment of the display mode.
win::SIZE DrawnPictureSize(int zoom, win::SIZE picture, int display_mode);

// Tile mode: the picture fitted into the client area, centred in its shorter direction.
win::RECT TileFitRect(win::SIZE picture, win::SIZE client);

// The decoded picture's size as shown: quarter turns (modes 4 … 7) swap it.
win::SIZE OrientedSize(win::SIZE decoded, int orientation_mode);

// The zoom bar's top-left corner: at the right end of the caption, centred in the
// band above the client area.
win::POINT ZoomBarPosition(const win::RECT& window, int client_height, win::SIZE zoom_bar_client);
