/*
 * Cuts a client area into square cells and answers questions about that grid: where a picture sits
 * in its cell, which entry lies under a point, where a cell starts and which entries show.
 * ComputeLayoutValues runs first, as the geometry functions read its result; MoveInGrid needs just
 * the column and entry counts. Nothing is kept between calls.
 */
#include "view/grid_layout.h"

#include <algorithm>
#include <cmath>

GridLayout ComputeLayoutValues(int client_width, int client_height, int columns, int count, int min_font_size) {
  GridLayout layout;
  layout.client_width = client_width;
  layout.client_height = client_height;
  layout.columns = std::max(columns, 1);
  // Three pixels of white on each side before the cells are cut.
  layout.cell = std::max((client_width - 6) / layout.columns, 0);
  layout.top_margin = kGridTopMargin;
  // Pixels left over from the division are shared by both sides: width 800 in 4 columns gives
  // cells of 198 and a left margin of 4.
  layout.left_margin = (client_width - layout.cell * layout.columns) / 2;
  layout.c6 = layout.cell * 6 / 100;
  layout.c7 = layout.cell * 7 / 100;
  layout.c66 = layout.cell * 66 / 100;
  layout.c88 = layout.cell * 88 / 100;
  // Rounds up: 9 entries in 4 columns take 3 rows. No entries in one column would give 0, hence
  // the next line.
  layout.rows = (count - 1) / layout.columns + 1;
  if (count <= 0) layout.rows = 1;
  layout.name_font_height = layout.c88 / 12;
  int comment = layout.c88 / 12;
  // A comment font far below the user's minimum would be unreadable: drop it then.
  if (min_font_size / 3 >= comment)
    comment = 0;
  else if (comment < min_font_size)
    comment = min_font_size;
  layout.comment_font_height = comment;
  return layout;
}

win::RECT ThumbRectInCell(const GridLayout& layout, const PictureShape& shape) {
  const int cell = layout.cell;
  double r = kDefaultPictureRatio;
  // A trailer without a size (damaged, or written by hand) keeps the default
  // shape instead of dividing by zero.
  if (shape.thumbnail_made && shape.full_width > 0 && shape.full_height > 0) {
    r = static_cast<double>(shape.full_height) / static_cast<double>(shape.full_width);
    if (shape.orientation % 8 >= 4) r = 1.0 / r;  // a quarter turn swaps the sides
  }
  const double rc = std::max(r, kMinBaseLineRatio);
  // r2 sets the width, the smaller of r2 and rc the height. A picture of ratio 0.5 gets r2 0.75
  // and rc 0.6: as broad as a 4:3 one, but lower.
  const double r2 = std::clamp(r, kMinPictureRatio, kMaxPictureRatio);
  int x_offset = static_cast<int>(cell * 0.5 - 0.25 * std::sqrt(3.0 / r2) * (cell - 2 * layout.c6));
  int width = cell - 2 * x_offset;
  int height = static_cast<int>(std::min(r2, rc) * layout.c88);
  // In a cell of 198 a square picture would be 174 high; it is held to 172, and its width follows.
  if (height > cell - 2 * layout.c7) {
    height = cell - 2 * layout.c7;
    width = static_cast<int>(height / r2);
    x_offset = (cell - width) / 2;
  }
  win::RECT rect{x_offset, layout.c7, x_offset + width, layout.c7 + height};
  if (rc < r2) {
    // Wider than 4:3: stand on the common base line.
    rect.top = layout.c66 + layout.c7 - height;
    rect.bottom = layout.c66 + layout.c7;
  }
  return rect;
}

int HitTestGrid(const GridLayout& layout, int scroll_y, int count, win::POINT point) {
  if (layout.cell <= 0) return -1;
  // Tested before the division, because -1 / cell is 0 and would hit the first column.
  if (point.x < layout.left_margin) return -1;
  const int column = (point.x - layout.left_margin) / layout.cell;
  if (column >= layout.columns) return -1;
  const int row = (point.y + scroll_y - layout.top_margin) / layout.cell;
  const int index = row * layout.columns + column;
  if (index < 0 || index >= count) return -1;
  return index;
}

win::POINT CellOrigin(const GridLayout& layout, int index, win::POINT scroll) {
  const int row = index / layout.columns;
  const int column = index % layout.columns;
  return {column * layout.cell - scroll.x + layout.left_margin, row * layout.cell - scroll.y + layout.top_margin};
}

EntryRange VisibleEntries(const GridLayout& layout, int scroll_y, int count) {
  if (layout.cell <= 0 || count <= 0) return {};
  // With cell 198, 4 columns, scroll_y 400 and height 600, rows 2 to 5 show: entries 8 to 23, cut
  // at the last entry.
  const int first_row = std::max(0, (scroll_y - layout.top_margin) / layout.cell);
  const int last_row = std::max(0, (scroll_y + layout.client_height - layout.top_margin) / layout.cell);
  return {std::min(first_row * layout.columns, count - 1), std::min((last_row + 1) * layout.columns - 1, count - 1)};
}

GridMove MoveInGrid(GridKey key, int current, int columns, int count) {
  const int last = count - 1;
  int n = current;
  switch (key) {
    case GridKey::kLeft:
      n = n == 0 ? last : n - 1;
      break;
    case GridKey::kUp:
      if (n < columns) return {current, false};
      n -= columns;
      break;
    case GridKey::kRight:
      n = n < last ? n + 1 : 0;
      break;
    case GridKey::kDown:
      if (n / columns >= last / columns) return {current, false};
      // The last row may be short: from entry 7 of 10 in 4 columns, 11 becomes 9.
      n = std::min(n + columns, last);
      break;
  }
  return {n, true};
}
