// The view's side of the background thumbnail creation: the orders for the
// workers, and at each tick the finished thumbnails shown in their cells. The
// current entry and the scroll position are left to the user; the status line
// shows the progress.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/mivu_doc.h"
#include "app/shell_utils.h"
#include "platform/process.h"
#include "thumbs/thumbnail_store.h"
#include "view/mivu_view.h"

namespace {

// A tick shows finished thumbnails for at most this long; the rest wait for the
// next tick, so that keys and the picture window are served in time.
constexpr win::DWORD kShowBudgetMs = 10;

// Pictures that cannot be decoded are told on the status line, which the work
// goes on under: a popup for each would stop a folder of them for seconds apiece.
constexpr char kBrokenSoFar[] = "   表示できない画像 %d 枚: %s";
constexpr char kOneBroken[] = "%s は表示できません（壊れている可能性があります）";
constexpr char kSeveralBroken[] = "表示できない画像が %d 枚あります（%s ほか）";

// The entry a result is for: at its index still, or moved down by as many places
// as entries before it were removed (new entries are appended at the end).
int FindEntry(const FolderTable& table, int index, const std::string& name) {
  const auto is_it = [&](int i) { return IsEntryFile(table.entries[static_cast<std::size_t>(i)], name); };
  for (int i = std::min(index, table.count - 1); i >= 0; --i)
    if (is_it(i)) return i;
  for (int i = std::max(index + 1, 0); i < table.count; ++i)
    if (is_it(i)) return i;
  return -1;
}

}  // namespace

void CMivuView::OrderMissingThumbnails() {
  FolderTable& t = table();
  if (!t.missing_thumbnails) return;
  t.missing_thumbnails = 0;
  StartThumbnailCreation(ComputeLayoutValues(client_width, client_height, columns_, t.count, min_font_size));
}

void CMivuView::StartThumbnailCreation(const GridLayout& layout) {
  const FolderTable& t = table();
  // Taken but not shown yet: their thumbnails exist already.
  std::unordered_set<std::string> arrived;
  for (const ThumbDone& done : arrived_thumbnails_) arrived.insert(done.name);
  std::vector<ThumbOrder> orders;
  for (int i = 0; i < t.count; ++i) {
    const ImageEntry& entry = t.entries[static_cast<std::size_t>(i)];
    const std::string file_name = EntryFileName(entry);
    if (entry.thumbnail_made || arrived.contains(file_name)) continue;
    orders.push_back(
        ThumbOrder{i, file_name, t.open_folder + "\\" + file_name, ThumbnailRelativeName(entry)});
  }
  if (orders.empty()) return;
  if (!thumb_workers_) thumb_workers_ = std::make_unique<ThumbWorkers>();
  if (!thumbnails_active_) {
    broken_pictures_ = 0;
    last_broken_picture_.clear();
  }
  // Each thumbnail made is shown as soon as the program is idle, not at the next tick.
  thumb_workers_->NotifyWhenFinished(win::WakeMessageLoop);
  const EntryRange visible = VisibleEntries(layout, scroll_position.y, t.count);
  thumb_workers_->SetVisible(visible.first, visible.last);
  thumb_workers_->Order(std::move(orders), ThumbStore{MainStore(), UseLocalFolder()});
  thumbnails_active_ = true;
}

void CMivuView::CollectThumbnails(bool draw_cells) {
  if (!thumb_workers_) {
    thumbnails_active_ = false;
    return;
  }
  const EntryRange visible = VisibleEntries(layout_, scroll_position.y, table().count);
  thumb_workers_->SetVisible(visible.first, visible.last);
  for (ThumbDone& done : thumb_workers_->TakeFinished()) arrived_thumbnails_.push_back(std::move(done));

  const win::DWORD start = win::timeGetTime();
  int last_shown = -1;
  while (!arrived_thumbnails_.empty() && win::timeGetTime() - start < kShowBudgetMs) {
    const int index = ShowFinishedThumbnail(arrived_thumbnails_.front(), draw_cells);
    arrived_thumbnails_.pop_front();
    if (index >= 0) last_shown = index;
  }
  const FolderTable& t = table();
  if (last_shown >= 0) {
    std::string progress =
        FormatText(" %4d/%4d  ...  %s", last_shown + 1, t.count,
                   EntryFileName(t.entries[static_cast<std::size_t>(last_shown)]).c_str());
    if (broken_pictures_ > 0)
      progress += FormatText(kBrokenSoFar, broken_pictures_, last_broken_picture_.c_str());
    SetStatusText("%s", progress.c_str());
  }
  if (arrived_thumbnails_.empty() && thumb_workers_->idle()) {
    thumbnails_active_ = false;
    // The progress gives way to the current entry again, or to the pictures that
    // could not be shown, until the status line next changes.
    SetStatusText("%s", broken_pictures_ > 0 ? BrokenPicturesStatus().c_str() : CurrentEntryStatus().c_str());
  }
}

std::string CMivuView::BrokenPicturesStatus() const {
  if (broken_pictures_ == 0) return {};
  if (broken_pictures_ == 1) return FormatText(kOneBroken, last_broken_picture_.c_str());
  return FormatText(kSeveralBroken, broken_pictures_, last_broken_picture_.c_str());
}

void CMivuView::NoteBrokenPictures(int count, const std::string& name) {
  if (count <= 0) return;
  if (!thumbnails_active_) broken_pictures_ = 0;
  broken_pictures_ += count;
  last_broken_picture_ = name;
  if (!thumbnails_active_) SetStatusText("%s", BrokenPicturesStatus().c_str());
}

int CMivuView::ShowFinishedThumbnail(const ThumbDone& done, bool draw_cell) {
  FolderTable& t = table();
  if (done.local_store_made) t.local_store = 1;
  const int index = FindEntry(t, done.index, done.name);
  if (index < 0) return -1;  // removed meanwhile
  if (done.result == ThumbResult::kBroken) {
    ++broken_pictures_;
    last_broken_picture_ = EntryFileName(t.entries[static_cast<std::size_t>(index)]);
  }
  // Also after a failure, so that the picture is not tried again in this run.
  t.entries[static_cast<std::size_t>(index)].thumbnail_made = 1;
  t.entries[static_cast<std::size_t>(index)].thumbnail_tried = 1;
  if (!draw_cell) return index;
  const EntryRange visible = VisibleEntries(layout_, scroll_position.y, t.count);
  if (index >= visible.first && index <= visible.last) PaintCell(index, 0);
  return index;
}

void CMivuView::CancelThumbnailCreation() {
  thumbnails_active_ = false;
  arrived_thumbnails_.clear();
  if (thumb_workers_) thumb_workers_->Cancel();
}

bool CMivuView::HasThumbnail(ImageEntry& entry) {
  if (entry.thumbnail_made) return true;
  // A worker gives the file its picture's times last, so a current one is whole.
  if (!IsThumbnailCurrent(GetDocument()->GetThumbnailPath(entry), entry.modification_time)) return false;
  entry.thumbnail_made = 1;
  return true;
}

void CMivuView::ResumeThumbnailCreation() {
  FolderTable& t = table();
  CMivuDoc* doc = GetDocument();
  for (int i = 0; i < t.count; ++i) {
    ImageEntry& entry = t.entries[static_cast<std::size_t>(i)];
    if (entry.thumbnail_made) continue;
    // Made meanwhile by the bulk creation: painting reads it.
    if (IsThumbnailCurrent(doc->GetThumbnailPath(entry), entry.modification_time, entry.case_twin != 0))
      entry.thumbnail_made = 1;
    else
      t.missing_thumbnails = 1;  // the next full paint orders it again
  }
  repaint_all = 1;
}
