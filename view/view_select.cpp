// The current entry, the mouse buttons, the keys and dropped files.
#include <cstring>
#include <string>

#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "fileops/file_move.h"
#include "fileops/undo_record.h"
#include "platform/cp932.h"
#include "platform/filesystem.h"
#include "platform/gui/dropfiles.h"
#include "platform/process.h"
#include "thumbs/date_order.h"
#include "thumbs/exif_facts.h"
#include "view/mivu_view.h"
#include "viewer/auto_load_dlg.h"
#include "viewer/image_wnd.h"
#include "viewer/region_dlg.h"
#include "viewer/zoom_bar.h"

namespace {

// The picture a dropped path names, split into its folder and the file name it
// moves under (its extension as the program writes it); false for another file.
bool DroppedPicture(const std::string& path, std::string* folder, std::string* file_name) {
  std::string base;
  SplitPath(path, folder, &base);
  const std::size_t name_start = folder->empty() ? 0 : folder->size() + 1;
  // The dropped file under its own name and letter case: "A.JPG" looked up as
  // "A.jpg" could find a.jpg beside it.
  *file_name = path.substr(name_start);
  return IsPictureFileName(*file_name);
}

}  // namespace

int CMivuView::HitTest(win::POINT point) const {
  return HitTestGrid(layout_, scroll_position.y, table().count, point);
}

std::string CMivuView::CurrentEntryStatus() const {
  const FolderTable& t = table();
  if (current_entry < 0 || current_entry >= t.count) return std::string();
  const ImageEntry& entry = t.entries[static_cast<std::size_t>(current_entry)];
  const std::string taken = entry.taken_read ? TakenText(entry.taken) : std::string();
  return FormatText("*%4d/%4d  ...  %s%s%s", current_entry + 1, t.count, EntryFileName(entry).c_str(),
                    taken.empty() ? "" : "  撮影 ", taken.c_str());
}

void CMivuView::SelectEntry(int index, int redraw) {
  const int count = table().count;
  if (index < 0 || index >= count) return;
  const int previous = current_entry;
  current_entry = index;
  ImageEntry& entry = table().entries[static_cast<std::size_t>(index)];
  ReadDateTaken(table(), entry);  // for the status line
  ComputeGridLayout();
  SetStatusText("%s", CurrentEntryStatus().c_str());
  if (g_auto_load_dlg != nullptr) g_auto_load_dlg->UpdatePosition();

  const GridLayout& l = layout_;
  const int row_top = (index / l.columns) * l.cell + l.top_margin;
  const int row_bottom = row_top + l.cell + 1;
  const int visible_bottom = scroll_position.y + client_height;
  bool scrolled = false;
  if (l.top_margin + scroll_position.y > row_top) {
    scroll_position.y = row_top - l.top_margin;
    scrolled = true;
  } else if (row_bottom > visible_bottom) {
    scroll_position.y += row_bottom - visible_bottom;
    scrolled = true;
  }
  if (scrolled) ScrollToPosition(scroll_position);
  if (!redraw) return;
  if (previous < count) PaintCell(previous, 1);
  // After scrolling the timer repaints the grid, the new cell in its colour.
  if (!scrolled) PaintCell(index, 0);
}

void CMivuView::OnLButtonDown(win::UINT flags, win::CPoint point) {
  StopAutoPlay();
  const int index = HitTest(point);
  if (index != -1) {
    const GridLayout& l = layout_;
    // Worked out before SelectEntry, which may scroll the grid and so move the cell away from
    // under the point.
    const win::POINT in_cell{(point.x - l.left_margin) % l.cell, (point.y + scroll_position.y - l.top_margin) % l.cell};
    SelectEntry(index, 1);
    // With Shift held a click only selects. Otherwise a click on the picture asks for the full
    // image, unless double clicks do that, and a click beside it shows the details.
    if (shift_anchor == -1) {
      const win::RECT picture = ThumbRect(table().entries[static_cast<std::size_t>(current_entry)]);
      if (win::PtInRect(&picture, in_cell)) {
        if (!OpenByDblClk()) full_image_request = 1;
      } else {
        ShowImageInfo();
      }
    }
  }
  CScrollView::OnLButtonDown(flags, point);
}

void CMivuView::OnRButtonDown(win::UINT flags, win::CPoint point) {
  StopAutoPlay();
  const int index = HitTest(point);
  if (index != -1) {
    SelectEntry(index, 1);
    ShowImageInfo();
  }
  CScrollView::OnRButtonDown(flags, point);
}

// The first click of the pair has already been through OnLButtonDown, which selected the entry and
// stopped auto-play. Where single clicks open images, a double click therefore starts auto-play
// afresh, provided an image is shown.
void CMivuView::OnLButtonDblClk(win::UINT flags, win::CPoint point) {
  if (OpenByDblClk()) {
    full_image_request = 1;
  } else if (g_image_shown && table().count > 0) {
    auto_play_running = 1;
  }
  CScrollView::OnLButtonDblClk(flags, point);
}

void CMivuView::OnKeyDown(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (key == win::VK_ESCAPE && g_sel_folder_shown) {
    if (links.hide_folder_chooser) links.hide_folder_chooser();
    CScrollView::OnKeyDown(key, repeat_count, flags);
    return;
  }
  if (opening) {
    // Other keys are dropped, as they would act on a grid not shown yet; the
    // details asked for open on the entry the new grid shows current.
    if (key == win::VK_RETURN) enter_while_opening_ = true;
    CScrollView::OnKeyDown(key, repeat_count, flags);
    return;
  }
  const int count = table().count;
  const bool shift = shift_anchor != -1;
  const int pan = shift ? 2 : 8;
  int n = current_entry;
  switch (key) {
    case win::VK_RETURN: {
      const win::DWORD now = win::timeGetTime();
      // The time rule is for a held Enter's repeats; a new press always counts
      // (a quick user, or a dialog closed and opened again in under 100 ms).
      const bool repeat = (flags & kKeyWasDown) != 0;
      if (!repeat || now - last_enter_time_ > kEnterRepeatMs) ShowImageInfo();
      last_enter_time_ = now;
      break;
    }
    case win::VK_SHIFT:
      shift_anchor = current_entry;
      break;
    case win::VK_ESCAPE:
      if (overlap_mode && g_image_shown && image_window() != nullptr) image_window()->CloseImage();
      break;
    case win::VK_SPACE:
    case win::VK_PROCESSKEY:
      if (overlap_mode && !draw_visible_part) {
        if (g_image_shown) {
          if (image_window() != nullptr) image_window()->CloseImage();
          focus_back = 1;
        } else {
          full_image_request = 1;
        }
      }
      break;
    case win::VK_PRIOR:
      if (g_region_dlg != nullptr) g_region_dlg->Pan(0, -pan);
      break;
    case win::VK_NEXT:
      if (g_region_dlg != nullptr) g_region_dlg->Pan(0, pan);
      break;
    case win::VK_END:
      if (g_region_dlg != nullptr) g_region_dlg->Pan(pan, 0);
      break;
    case win::VK_HOME:
      if (g_region_dlg != nullptr) g_region_dlg->Pan(-pan, 0);
      break;
    case win::VK_LEFT:
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_DOWN: {
      const GridKey grid_key = key == win::VK_LEFT ? GridKey::kLeft
                               : key == win::VK_UP ? GridKey::kUp
                               : key == win::VK_RIGHT ? GridKey::kRight
                                                      : GridKey::kDown;
      const GridMove move = MoveInGrid(grid_key, current_entry, columns_, count);
      if (!move.pass_to_default) return;  // the first row's Up and the last row's Down do nothing
      n = move.target;
      break;
    }
    case win::VK_INSERT:
      if (g_image_shown && g_zoom_bar != nullptr) {
        if (shift)
          g_zoom_bar->Reset();
        else
          g_zoom_bar->ZoomIn();
      }
      break;
    case win::VK_DELETE:
      if (g_image_shown && g_zoom_bar != nullptr) {
        if (shift)
          g_zoom_bar->Reset();
        else
          g_zoom_bar->ZoomOut();
      }
      break;
    default:
      break;
  }
  if (n != current_entry) {
    SelectEntry(n, 1);
    if (!shift && g_image_shown) full_image_request = 1;
  }
  CScrollView::OnKeyDown(key, repeat_count, flags);
}

void CMivuView::OnKeyUp(win::UINT key, win::UINT repeat_count, win::UINT flags) {
  if (key == win::VK_TAB) {
    if (links.show_folder_chooser) links.show_folder_chooser();
  } else if (key == win::VK_SHIFT) {
    // The picture of the entry reached while Shift was held loads now.
    if (shift_anchor != current_entry && g_image_shown) full_image_request = 1;
    shift_anchor = -1;
  }
  CScrollView::OnKeyUp(key, repeat_count, flags);
}

namespace {

// Dropped path index whole, however long the host allowed it to be.
std::string DroppedPath(win::HDROP drop, win::UINT index) {
  // The first call returns the length without the terminating zero. The second passes one more,
  // and that zero lands on the string's own terminator.
  std::string path(win::DragQueryFile(drop, index, nullptr, 0), '\0');
  win::DragQueryFile(drop, index, path.data(), static_cast<win::UINT>(path.size() + 1));
  return path;
}

}  // namespace

void CMivuView::OnDropFiles(win::HDROP drop) {
  const win::UINT count = win::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  std::string path = DroppedPath(drop, 0);
  if (count > 0 && FolderExists(path, 1)) {
    folder_to_open = path;
    win::DragFinish(drop);
    CScrollView::OnDropFiles(drop);
    return;
  }
  CMivuDoc* doc = GetDocument();
  // After a removal the table no longer matches the disk's order: reload first.
  if (table().changed) doc->OpenFolder(table().open_folder);
  for (win::UINT i = 0; i < count; ++i) {
    path = DroppedPath(drop, i);
    std::string folder, file_name;
    if (!DroppedPicture(path, &folder, &file_name)) continue;
    if (MoveImageFile(folder, table().open_folder, file_name) != 1) continue;
    RecordMove(folder, table().open_folder, file_name);
    // Only a complete copy with the source's times lets the dropped file go.
    win::UnlinkExactName(path.c_str());
    doc->AppendEntry(file_name.c_str());
  }
  win::DragFinish(drop);
  CScrollView::OnDropFiles(drop);
}

void CMivuView::OnSetFocus(win::CWnd* old_focus) {
  // The base class handles the focus first. The call after it changes only the stacking order:
  // without SWP_NOACTIVATE the image window would take the focus straight back from the view.
  CScrollView::OnSetFocus(old_focus);
  // Keeps the image window in front of the main frame.
  if (g_image_shown && image_window() != nullptr)
    image_window()->SetWindowPos(&win::CWnd::wndTop, 0, 0, 0, 0,
                                 win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}
