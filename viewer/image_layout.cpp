/*
 * Works out window rectangles and drawing sizes by plain arithmetic, touching no window and
 * keeping no state. CImageWnd calls it when loading, moving and painting: the picture size goes in
 * already turned, the window target and the drawn size come out. Fractions of a pixel are cut off,
 * not rounded.
 */
#include "viewer/image_layout.h"

#include <algorithm>

// A window flush with the right or bottom edge fails: on a screen from 0 to 1920, a right of 1920
// is outside.
bool CornersOnScreen(const win::RECT& window, const win::RECT& screen) {
  auto on_screen = [&screen](win::LONG x, win::LONG y) {
    return x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom;
  };
  return on_screen(window.left, window.top) && on_screen(window.right, window.bottom);
}

OverlapLayout ComputeOverlapLayout(int zoom, win::SIZE picture, win::SIZE frame, const win::RECT& remembered,
                                   const win::RECT& screen) {
  OverlapLayout layout;
  layout.position_savable = 1;
  int needed_width = zoom * picture.cx / 100 + frame.cx;
  int needed_height = zoom * picture.cy / 100 + frame.cy;
  win::LONG left = remembered.left;
  win::LONG top = remembered.top;
  // Right and bottom are corrected before left and top, so an oversized window ends at the
  // screen's top-left corner. A needed width of 800 at left 300 on a 1000 pixel screen moves to
  // 200.
  if (remembered.left + needed_width > screen.right) {
    left = screen.right - needed_width;
    layout.position_savable = 0;
  }
  if (remembered.top + needed_height > screen.bottom) {
    top = screen.bottom - needed_height;
    layout.position_savable = 0;
  }
  if (top < screen.top) {
    top = screen.top;
    layout.position_savable = 0;
  }
  if (left < screen.left) {
    left = screen.left;
    layout.position_savable = 0;
  }
  const int screen_width = screen.right - screen.left;
  const int screen_height = screen.bottom - screen.top;
  if (needed_width >= screen_width) {
    needed_width = screen_width;
    layout.scroll_mode = 1;
    layout.position_savable = 0;
  }
  if (needed_height >= screen_height) {
    needed_height = screen_height;
    layout.scroll_mode = 1;
    layout.position_savable = 0;
  }
  layout.target = {left, top, left + needed_width, top + needed_height};
  return layout;
}

win::SIZE DrawnPictureSize(int zoom, win::SIZE picture, int display_mode) {
  int plus = 0;
  int minus = 0;
  // The window is still sized from the plain zoom: a width of 800 is drawn as 808 or 799.
  if (zoom == 100) {
    if (display_mode == kDisplayModePlusOnePercent) plus = 1;
    if (display_mode == kDisplayModeMinusOnePixel) minus = 1;
  }
  return {(zoom + plus) * picture.cx / 100 - minus, (zoom + plus) * picture.cy / 100 - minus};
}

win::RECT TileFitRect(win::SIZE picture, win::SIZE client) {
  if (picture.cx <= 0 || picture.cy <= 0) return {0, 0, 0, 0};
  if (picture.cx >= picture.cy) {
    // Scaling by client.cy keeps the proportions only in a square client area: 1600 × 1200 in 400
    // × 400 gives height 300, top 50.
    const int height = static_cast<int>(static_cast<double>(picture.cy) / picture.cx * client.cy);
    const int top = (client.cy - height) / 2;
    return {0, top, client.cx, top + height};
  }
  const int width = static_cast<int>(static_cast<double>(picture.cx) / picture.cy * client.cx);
  const int left = (client.cx - width) / 2;
  return {left, 0, left + width, client.cy};
}

win::SIZE OrientedSize(win::SIZE decoded, int orientation_mode) {
  if (orientation_mode >= 4) return {decoded.cy, decoded.cx};
  return decoded;
}

win::POINT ZoomBarPosition(const win::RECT& window, int client_height, win::SIZE zoom_bar_client) {
  const int window_height = window.bottom - window.top;
  return {window.right - zoom_bar_client.cx - 4,
          window.top + (window_height - client_height - zoom_bar_client.cy - 12) / 2 + 3};
}

int FitZoomPercent(win::SIZE picture, win::SIZE frame, const win::RECT& screen) {
  if (picture.cx <= 0 || picture.cy <= 0) return 100;
  // Scroll mode begins where the window is as wide or as high as the screen.
  const long long room_x = static_cast<long long>(screen.right) - screen.left - frame.cx - 1;
  const long long room_y = static_cast<long long>(screen.bottom) - screen.top - frame.cy - 1;
  // The tighter axis decides, rounded down: 1911 free pixels for a 4000 pixel width give 47.
  const long long zoom = std::min({room_x * 100 / picture.cx, room_y * 100 / picture.cy, 100LL});
  return static_cast<int>(std::max(zoom, 1LL));
}
