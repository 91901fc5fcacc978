// Layout and painting of the grid. Painting happens from the timer only: OnDraw
// raises the repaint-all flag, the timer paints through a client device context.
#include <algorithm>
#include <string>

#include "app/mivu_doc.h"
#include "app/shell_utils.h"
#include "thumbs/dib_draw.h"
#include "thumbs/thumbnail_file.h"
#include "view/comment_layout.h"
#include "view/mivu_view.h"
#include "view/thumb_rotate.h"

namespace {

constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kBlack = win::RGB(0, 0, 0);
// Labels need at least this font height to be readable.
constexpr int kMinLabelFontHeight = 5;
const char* const kGridFace = "ＭＳ Ｐゴシック";

// Weighs green 5, red 3 and blue 2, so the sum runs from 0 to 2550 and the limit lies about
// halfway. Pure green gives 1275 and gets white text; yellow gives 2040 and gets black.
win::COLORREF TextColorOn(win::COLORREF cell) {
  const int weight = 5 * win::GetGValue(cell) + 2 * win::GetBValue(cell) + 3 * win::GetRValue(cell);
  return weight > 1280 ? kBlack : kWhite;
}

win::COLORREF Inverse(win::COLORREF c) {
  return win::RGB(static_cast<win::BYTE>(255 - win::GetRValue(c)), static_cast<win::BYTE>(255 - win::GetGValue(c)),
                  static_cast<win::BYTE>(255 - win::GetBValue(c)));
}

// The rectangle is taken by value, so the offsets of repeated calls never add up in the caller's
// copy.
void DrawTextAt(win::CDC& dc, const std::string& text, win::RECT rect, int dx, int dy, win::UINT format) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  dc.DrawText(text, &rect, format);
}

}  // namespace

// The total height is at least one pixel more than the client area, so there is something to
// scroll even with an empty table. With a client height of 700 and cells of 150, a page is 700 -
// 100 = 600, four whole rows.
void CMivuView::SetScrollSizesForLayout() {
  const GridLayout& l = layout_;
  const int total = std::max(l.rows * l.cell + l.top_margin + 1, client_height + 1);
  // A page scrolls whole rows.
  const int page = l.cell > 0 ? client_height - client_height % l.cell : client_height;
  SetScrollSizes(win::MM_TEXT, win::SIZE{0, total}, win::SIZE{0, page}, win::SIZE{0, std::max(l.cell, 1)});
}

// Measures the client area afresh and rebuilds everything that depends on it. The old fonts are
// deleted before new ones are made in the same objects, so neither font may be selected into a
// device context when this is called; PaintGrid calls it before it opens one.
void CMivuView::ComputeGridLayout() {
  win::RECT client{};
  GetClientRect(&client);
  client_width = client.right;
  client_height = client.bottom;
  layout_ = ComputeLayoutValues(client_width, client_height, columns_, table().count, min_font_size);
  name_font.DeleteObject();
  comment_font.DeleteObject();
  CreateFaceFont(&name_font, kGridFace, layout_.name_font_height, 0);
  CreateFaceFont(&comment_font, kGridFace, layout_.comment_font_height, 0);
  SetScrollSizesForLayout();
}

// The result is relative to the cell's own corner: PaintCell adds the cell's origin, and
// OnLButtonDown compares it with a point inside the cell. An entry without a loaded trailer gets
// the rectangle of a default shape.
win::RECT CMivuView::ThumbRect(const ImageEntry& entry) const {
  PictureShape shape;
  if (entry.thumbnail_made && entry.info_trailer != nullptr) {
    shape.thumbnail_made = true;
    shape.full_width = TrailerFullWidth(entry.info_trailer);
    shape.full_height = TrailerFullHeight(entry.info_trailer);
    shape.orientation = TrailerOrientation(entry.info_trailer);
  }
  return ThumbRectInCell(layout_, shape);
}

// A trailer offset of 0 means the load failed; PaintCell notices that by the picture still being
// empty. On success info_trailer points into the picture's own buffer, so it is valid only as long
// as that buffer is neither resized nor released.
void CMivuView::LoadCellPicture(ImageEntry& entry) {
  const std::string path = GetDocument()->GetThumbnailPath(entry);
  const std::size_t trailer = LoadThumbnailFile(path.c_str(), entry.picture);
  if (trailer == 0) return;
  unsigned char* info = entry.picture.data() + trailer;
  entry.info_trailer = info;
  if (TrailerOrientation(info) > 0) RotateThumbnail(info);
}

void CMivuView::LetGoOfOldThumbnails() {
  loads_since_sweep_ = 0;
  const EntryRange visible = VisibleEntries(layout_, scroll_position.y, table().count);
  LetGoOfOldPictures(table(), kKeptThumbnails, visible.first, visible.last, current_entry);
}

// Paints the white frame and grid lines first, then the cells over them. With all at 0 it paints
// just the rows a drag has uncovered. The repaint flag is cleared at the start, so a request
// raised during the painting is kept for the next tick.
void CMivuView::PaintGrid(int all) {
  repaint_all = 0;
  ComputeGridLayout();
  const GridLayout& l = layout_;
  const int count = table().count;
  const int sy = scroll_position.y;
  const int cw = client_width, ch = client_height;
  {
    // This device context lives only for the block, since PaintCell opens its own. The old pen and
    // brush go back in before the local ones are destroyed.
    win::CClientDC dc(this);
    win::CBrush white_brush(kWhite);
    win::CPen white_pen(win::PS_SOLID, 1, kWhite);
    win::CBrush* old_brush = dc.SelectObject(&white_brush);
    win::CPen* old_pen = dc.SelectObject(&white_pen);
    dc.Rectangle(0, 0, l.left_margin + 1, ch);
    dc.Rectangle(l.cell * l.columns + l.left_margin - 2, 0, cw, ch);
    if (l.top_margin - sy >= -2 * l.cell) dc.Rectangle(0, 0, cw, l.top_margin - sy + 1);
    // Column i holds (count - i) / columns cells, rounded up. With 10 entries in 4 columns,
    // columns 0 and 1 hold 3 and columns 2 and 3 hold 2; the space beneath is cleared to white.
    for (int i = 0; i < l.columns; ++i) {
      const int x = i * l.cell + l.left_margin;
      dc.Rectangle(x - 2, 0, x + 2, ch);
      // Below the last cell of this column.
      const int y = l.top_margin + ((count - i + l.columns - 1) / l.columns) * l.cell - sy - 3;
      if (y < ch) dc.Rectangle(x, y, x + l.cell, ch);
    }
    for (int r = 1; r < l.rows; ++r) {
      const int y = r * l.cell - sy + l.top_margin;
      if (y >= 0 && y <= ch) dc.Rectangle(0, y - 3, cw, y + 1);
    }
    dc.SelectObject(old_pen);
    dc.SelectObject(old_brush);
  }
  bool done = false;
  for (int r = 0; r < l.rows && !done; ++r) {
    const int y0 = r * l.cell - sy + l.top_margin;
    // Rows entirely above or below the client area are skipped, so their thumbnails are not loaded
    // either.
    if (y0 + l.cell < 0 || y0 > ch) continue;
    if (!all) {
      // While the scroll box is dragged only the rows it uncovers are painted.
      if (sy == last_painted_scroll_.y) continue;
      // Scrolling down uncovers the bottom, scrolling up the top. With a height of 600 and cells
      // of 100, a downward drag paints rows starting at 450 or lower, an upward one rows starting
      // at 50 or higher.
      if (last_painted_scroll_.y < sy && y0 < ch - 3 * l.cell / 2) continue;
      if (last_painted_scroll_.y > sy && y0 > l.cell / 2) continue;
    }
    for (int c = 0; c < l.columns; ++c) {
      const int index = r * l.columns + c;
      if (index >= count) {
        done = true;
        break;
      }
      PaintCell(index, 0);
    }
  }
  // Full paints record the position too, as the next drag step takes its direction from it.
  last_painted_scroll_ = scroll_position;
  // PaintCell may have raised this flag during the loop above, so an unusable thumbnail is queued
  // at the end of the same paint. The flag is cleared before creation starts.
  if (table().missing_thumbnails) {
    table().missing_thumbnails = 0;
    StartThumbnailCreation(layout_);
  }
}

void CMivuView::PaintCell(int index, [[maybe_unused]] int with_background) {
  if (index < 0 || index >= table().count) return;
  ImageEntry& entry = table().entries[static_cast<std::size_t>(index)];
  if (entry.thumbnail_made && entry.picture.empty()) {
    LoadCellPicture(entry);
    // A thumbnail file with its picture's time that is no usable thumbnail (cut,
    // or another program's) counts as missing: it is made again, once. Until
    // then the cell stays unpainted.
    if (entry.picture.empty()) {
      if (!entry.thumbnail_tried) {
        entry.thumbnail_tried = 1;
        entry.thumbnail_made = 0;
        table().missing_thumbnails = 1;
      }
      return;
    }
    ++loads_since_sweep_;
  }
  entry.last_drawn = ++cells_drawn_;
  if (loads_since_sweep_ >= kLoadsPerSweep) LetGoOfOldThumbnails();
  const GridLayout& l = layout_;
  const win::COLORREF cell_color = index == current_entry ? sel_color : back_color;
  const win::COLORREF text_color = TextColorOn(cell_color);

  win::CClientDC dc(this);
  win::CBrush brush(cell_color);
  win::CBrush* old_brush = dc.SelectObject(&brush);
  win::CFont* old_font = dc.SelectObject(&name_font);
  dc.SetBkMode(win::TRANSPARENT);

  const win::POINT origin = CellOrigin(l, index, scroll_position);
  win::RECT image = ThumbRect(entry);
  image.left += origin.x;
  image.right += origin.x;
  image.top += origin.y;
  image.bottom += origin.y;
  const win::RECT cell{origin.x + 2, origin.y + 1, origin.x + l.cell - 1, origin.y + l.cell - 2};

  // The bands are filled on every paint, not only for the current cell or with
  // background: outside those cases they hold the background colour already, and
  // antialiased text drawn again over itself would grow darker with each paint.
  {
    win::CGdiObject* old_pen = dc.SelectStockObject(win::NULL_PEN);
    dc.Rectangle(cell.left, cell.top, image.left + 1, cell.bottom);
    dc.Rectangle(image.right, cell.top, cell.right, cell.bottom);
    dc.Rectangle(cell.left, cell.top, cell.right, image.top + 1);
    dc.Rectangle(cell.left, image.bottom, cell.right, cell.bottom);
    dc.SelectObject(static_cast<win::CPen*>(old_pen));
  }

  if (l.c88 / 12 > kMinLabelFontHeight) {
    win::RECT label{cell.left + l.c6, cell.top - 1, cell.right - l.c6, image.top};
    // A "*.jpg" picture is shown by its name alone; another kind keeps its
    // extension, so that "a.jpg" and "a.jpeg" are told apart.
    std::string name =
        entry.extension == PictureExtension::kJpg ? std::string(entry.name) : EntryFileName(entry);
    if (entry.removable_store) name += "*";
    dc.SetTextColor(text_color);
    dc.DrawText(name, &label, win::DT_RIGHT);
  }

  if (entry.thumbnail_made && entry.info_trailer != nullptr) {
    DrawBmpImage(this, &image, entry.picture.data(), entry.picture.size());
    if (l.comment_font_height > 0 && l.cell - l.c66 - l.c7 > l.comment_font_height) {
      dc.SelectObject(&comment_font);
      DrawComment(dc, entry, image, cell, origin, text_color);
    }
  }
  dc.SelectObject(old_font);
  dc.SelectObject(old_brush);
}

void CMivuView::DrawComment(win::CDC& dc, const ImageEntry& entry, const win::RECT& image, const win::RECT& cell,
                            win::POINT origin, win::COLORREF text_color) {
  const std::string comment = TrailerComment(entry.info_trailer);
  if (comment.empty()) return;
  const GridLayout& l = layout_;
  const int h = l.comment_font_height;
  const int left = origin.x + l.c6;
  const int right = origin.x + l.c88 + l.c6;
  const int base = std::min(image.top + l.c66, image.bottom);
  const int text_top = h == 10 ? base - 1 : base;
  const int space = cell.bottom - base;

  // A word wider than the cell does not fit at all: it is shortened like the rest.
  auto measure = [&](const std::string& text) {
    win::RECT box{left, 0, right, 0};
    dc.DrawText(text, &box, win::DT_CALCRECT | win::DT_WORDBREAK);
    return box.right > right ? space + 1 : box.bottom - box.top;
  };
  win::RECT one{left, 0, right, 0};
  dc.DrawText("X", &one, win::DT_CALCRECT | win::DT_SINGLELINE);
  const CommentPlacement placed = PlaceComment(comment, std::min(h, one.bottom - one.top), space, measure);
  if (placed.height <= 0) return;
  const win::UINT format = win::DT_WORDBREAK | (placed.one_line ? win::DT_CENTER : 0);
  win::RECT rect{left, text_top + placed.top, right, 0};
  rect.bottom = rect.top + placed.height;
  const std::string& shown = placed.text;

  if (image.bottom - image.top > l.c66) {
    // Over the picture: an outline in the inverse colour keeps the text readable.
    dc.SetTextColor(Inverse(text_color));
    DrawTextAt(dc, shown, rect, 0, 0, format);
    DrawTextAt(dc, shown, rect, -2, 0, format);
    DrawTextAt(dc, shown, rect, -2, -2, format);
    DrawTextAt(dc, shown, rect, 0, -2, format);
    dc.SetTextColor(text_color);
    DrawTextAt(dc, shown, rect, -1, -1, format);
  } else {
    dc.SetTextColor(text_color);
    DrawTextAt(dc, shown, rect, 0, 0, format);
  }
}

win::BOOL CMivuView::OnEraseBkgnd(win::CDC* dc) {
  // The scroll size is 0 wide, so everything outside it is the whole client area.
  win::CBrush brush(back_color);
  FillOutsideRect(dc, &brush);
  return win::TRUE;
}

void CMivuView::OnSize(win::UINT type, int cx, int cy) {
  CScrollView::OnSize(type, cx, cy);
  // Size messages can arrive before InitView has run, when there is no layout or timer yet.
  if (app == nullptr) return;
  Invalidate(win::TRUE);
  // Lays the grid out for the new size and scrolls the current entry back into view.
  SelectEntry(current_entry, 1);
}

void CMivuView::OnVScroll(win::UINT code, win::UINT pos, win::CScrollBar* bar) {
  // While scrolling is 1, OnDraw does not ask for a full repaint, so the drag paints only
  // uncovered rows. Any other scroll code clears it, and the next OnDraw brings the whole grid up
  // to date.
  if (code == win::SB_THUMBTRACK) {
    scrolling = 1;
    scroll_position = GetScrollPosition();
    PaintGrid(0);
  } else {
    scrolling = 0;
  }
  CScrollView::OnVScroll(code, pos, bar);
}
