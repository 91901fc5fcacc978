/*
 * Fills the folder table from the disk, either whole or by one picture at the end. A found file is
 * split into name and extension, checked for a twin that differs only in letter case, and then
 * given its status, tag and thumbnail state by a shared helper. The view is told through the
 * listener once the entries are filled in. LoadFolder expects a cleared table with open_folder
 * set, while AppendEntry builds on the entries already there.
 */
#include "folder/load_folder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"
#include "platform/temporary_files.h"

namespace {

// The entry's status, tag and whether its thumbnail is current.
void FillFromStatus(FolderTable& table, const StoreSettings& settings, const win::CFileStatus& status,
                    ImageEntry& entry) {
  // The order matters: the tag is made from the size and creation time, and the thumbnail is tied
  // to its picture by name and tag. The caller must have set the name, extension and case_twin
  // before.
  entry.creation_time = status.m_ctime;
  entry.modification_time = status.m_mtime;
  entry.size = status.m_size;
  ThumbTag(entry.size, entry.creation_time, entry.tag);
  entry.thumbnail_made = IsThumbnailCurrent(GetThumbnailPath(table, settings, entry), entry.modification_time,
                                            entry.case_twin != 0);
}

// Cuts at 255 bytes, which leaves room for the NUL. The length is given, so the source needs no
// NUL of its own.
void CopyName(char (&target)[kMaxNameBytes + 1], const char* source, std::size_t length) {
  length = std::min(length, static_cast<std::size_t>(kMaxNameBytes));
  std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

void LoadFolder(FolderTable& table, const StoreSettings& settings, FolderLoadListener& listener,
                void (*order)(FolderTable& table)) {
  // One reading of the folder gives every file's status: a folder of thousands
  // of pictures looks up no name again.
  std::vector<win::FoundFile> found;
  win::FindWithStatus((table.open_folder + "\\" + kPictureSearchPattern).c_str(), &found);
  // Stable, so that names equal but for case keep the search's order on every run.
  std::stable_sort(found.begin(), found.end(), [](const win::FoundFile& a, const win::FoundFile& b) {
    return win::_stricmp(a.name.c_str(), b.name.c_str()) < 0;
  });

  // Counts the entries apart from i, so that a skipped name leaves no gap: a.jpg, b.jpx, c.jpg
  // fill slots 0 and 1.
  int count = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const win::FoundFile& file = found[i];
    const std::optional<PictureName> parts = SplitPictureName(file.name);
    if (!parts) continue;
    ImageEntry& entry = table.entries[static_cast<std::size_t>(count)];
    CopyName(entry.name, parts->base.data(), parts->base.size());
    SetEntryExtension(entry, *parts, file.name);
    // Names equal but for case lie side by side in this order.
    const auto same_but_case = [&found, &file](std::size_t other) {
      return other < found.size() && win::_stricmp(found[other].name.c_str(), file.name.c_str()) == 0;
    };
    // With A.jpg, a.JPG, b.jpg the first finds its twin after it, the second before it, and b.jpg
    // has none. This is set before FillFromStatus, which hands it to the thumbnail check.
    entry.case_twin = (i > 0 && same_but_case(i - 1)) || same_but_case(i + 1) ? 1 : 0;
    FillFromStatus(table, settings, file.status, entry);
    ++count;
  }
  table.count = count;
  // Ordering moves entries, so it comes before the name is looked up below; an index taken earlier
  // could mean another picture. The count is set first because FindEntryNamed scans up to it.
  if (order != nullptr) order(table);

  table.missing_thumbnails = 0;
  for (int i = 0; i < count; ++i)
    if (!table.entries[static_cast<std::size_t>(i)].thumbnail_made) table.missing_thumbnails = 1;

  if (win::_stricmp(table.open_folder.c_str(), settings.scrapbook_folder.c_str()) != 0)
    listener.AddToHistory(table.open_folder);

  int current = 0;
  const std::string name_to_select = listener.TakeNameToSelect();
  // A remembered name that is gone gives -1, which becomes the first entry. An empty folder also
  // selects 0, though it has no entry there.
  if (!name_to_select.empty()) current = std::max(FindEntryNamed(table, name_to_select), 0);
  listener.SetCurrentEntry(current);
  listener.SelectEntryWithoutRedraw(current);
  listener.ShowArrowCursor();
  listener.SetAutoPlayRange(0, count - 1);
}

int AppendEntry(FolderTable& table, const StoreSettings& settings, const char* file_name,
                FolderLoadListener& listener) {
  const std::optional<PictureName> parts = SplitPictureName(file_name);
  // A name cut to fit could name another file.
  if (!parts || parts->base.size() > static_cast<std::size_t>(kMaxNameBytes)) return 0;
  // The new slot lies just past the valid entries and stays uncounted until its status has been
  // read, so a failure leaves the count as it was.
  const int index = table.count;
  ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  CopyName(entry.name, parts->base.data(), parts->base.size());
  SetEntryExtension(entry, *parts, file_name);
  entry.thumbnail_made = 0;
  entry.case_twin = 0;
  // The table may be in any order by now, so every entry is compared, not just neighbours as in
  // LoadFolder. Both sides are marked, since the older entry has gained a twin too.
  for (int i = 0; i < index; ++i) {
    ImageEntry& other = table.entries[static_cast<std::size_t>(i)];
    if (win::_stricmp(EntryFileName(other).c_str(), EntryFileName(entry).c_str()) == 0)
      other.case_twin = entry.case_twin = 1;
  }
  win::CFileStatus status;
  if (!win::CFile::GetStatus((table.open_folder + "\\" + EntryFileName(entry)).c_str(), status)) {
    ClearEntry(table, index);
    return 0;
  }
  FillFromStatus(table, settings, status, entry);
  table.missing_thumbnails = entry.thumbnail_made ? 0 : 1;
  // The picture and the pointer into it go together; a trailer left behind would point into freed
  // memory.
  std::vector<unsigned char>().swap(entry.picture);
  entry.info_trailer = nullptr;

  listener.SetCurrentEntry(index);
  // Raised before the slider range and the repaint, so that both take in the new entry.
  table.count = index + 1;
  listener.SetAutoPlayRange(0, table.count - 1);
  listener.RepaintAll();
  return 1;
}

void RemoveAbandonedMoveCopies(const std::string& folder) {
  win::RemoveAbandonedTemporaryFiles(folder, kMoveCopyPrefix);
}
