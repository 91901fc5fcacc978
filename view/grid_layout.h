#pragma once
// The geometry of the thumbnail grid: cell size, margins and the proportions of
// the picture inside a cell, all from the client width and the column count.
#include "platform/wintypes.h"

constexpr int kGridTopMargin = 3;
// Ratios of the picture rectangle: 4:3 and wider stand on a common base line,
// 3:5 and taller are not made thinner.
constexpr double kDefaultPictureRatio = 0.75;
constexpr double kMinBaseLineRatio = 0.6;
constexpr double kMinPictureRatio = 0.75;
constexpr double kMaxPictureRatio = 5.0 / 3.0;

struct GridLayout {
  int client_width = 0;
  int client_height = 0;
  int columns = 1;
  int cell = 0;  // cells are cell × cell pixels; 0 until a layout was made
  int top_margin = kGridTopMargin;
  int left_margin = 0;
  int c6 = 0, c7 = 0, c66 = 0, c88 = 0;  // per cent of the cell
  int rows = 1;
  int name_font_height = 0;
  int comment_font_height = 0;  // 0: comments are not shown
};

// The layout values of a client area client_width × client_height showing count
// entries in columns columns; min_font_size is "MINFONTSIZE".
GridLayout ComputeLayoutValues(int client_width, int client_height, int columns, int count, int min_font_size);

// What ThumbRect needs of an entry: whether its thumbnail is there, and then the
// picture's full size and orientation code from the thumbnail's trailer.
struct PictureShape {
  bool thumbnail_made = false;
  int full_width = 0;
  int full_height = 0;
  int orientation = 0;
};

// The picture's rectangle relative to the cell's top-left corner.
win::RECT ThumbRectInCell(const GridLayout& layout, const PictureShape& shape);

// The entry index under a client point, or −1 (no layout, outside the columns,
// past the last entry).
int HitTestGrid(const GridLayout& layout, int scroll_y, int count, win::POINT point);

// Top-left corner of cell index in client coordinates.
win::POINT CellOrigin(const GridLayout& layout, int index, win::POINT scroll);

// The entries whose cells show, wholly or in part, in the client area scrolled to
// scroll_y: first … last, or an empty range (last < first) before any layout.
struct EntryRange {
  int first = 0;
  int last = -1;
};
EntryRange VisibleEntries(const GridLayout& layout, int scroll_y, int count);

// The arrow keys' moves over the grid.
enum class GridKey { kLeft, kUp, kRight, kDown };
struct GridMove {
  int target;             // the entry to make current (may equal current)
  bool pass_to_default;   // Up in the first row and Down in the last row swallow the key
};
GridMove MoveInGrid(GridKey key, int current, int columns, int count);
