#include "folder/load_folder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"

namespace {

constexpr std::size_t kExtensionLength = 4;  // ".jpg"
using FoundName = std::array<char, sizeof(win::_finddata_t::name)>;

// Every name the search gives, in its order.
std::vector<FoundName> ListJpegNames(const std::string& folder) {
  std::vector<FoundName> names;
  win::_finddata_t data;
  const std::intptr_t handle = win::_findfirst((folder + "\\*.jpg").c_str(), &data);
  if (handle == -1) return names;
  do {
    FoundName& name = names.emplace_back();
    std::memcpy(name.data(), data.name, name.size());
    name.back() = '\0';
  } while (win::_findnext(handle, &data) == 0);
  win::_findclose(handle);
  return names;
}

// Reads the JPEG's status into the entry and finds its thumbnail; 0 when the
// file's status cannot be read.
int FillEntry(FolderTable& table, const StoreSettings& settings, ImageEntry& entry) {
  const std::string jpeg_path = table.open_folder + "\\" + entry.name + ".jpg";
  win::CFileStatus status;
  if (!win::CFile::GetStatus(jpeg_path.c_str(), status)) return 0;
  entry.creation_time = status.m_ctime;
  entry.modification_time = status.m_mtime;
  entry.size = status.m_size;
  ThumbTag(entry.size, entry.creation_time, entry.tag);
  entry.thumbnail_made = IsThumbnailCurrent(GetThumbnailPath(table, settings, entry), entry.modification_time);
  return 1;
}

void CopyName(char (&target)[kMaxNameBytes + 1], const char* source, std::size_t length) {
  length = std::min(length, static_cast<std::size_t>(kMaxNameBytes));
  std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

void LoadFolder(FolderTable& table, const StoreSettings& settings, FolderLoadListener& listener) {
  std::vector<FoundName> names = ListJpegNames(table.open_folder);
  // Stable, so that names equal but for case keep the search's order on every run.
  std::stable_sort(names.begin(), names.end(), [](const FoundName& a, const FoundName& b) {
    return win::_stricmp(a.data(), b.data()) < 0;
  });

  int count = 0;
  for (const FoundName& found : names) {
    const std::size_t length = std::strlen(found.data());
    if (length < kExtensionLength) continue;
    ImageEntry& entry = table.entries[static_cast<std::size_t>(count)];
    CopyName(entry.name, found.data(), length - kExtensionLength);
    // A file that vanished since the search has no place in the table.
    if (FillEntry(table, settings, entry))
      ++count;
    else
      ClearEntry(table, count);
  }
  table.count = count;

  table.missing_thumbnails = 0;
  for (int i = 0; i < count; ++i)
    if (!table.entries[static_cast<std::size_t>(i)].thumbnail_made) table.missing_thumbnails = 1;

  if (win::_stricmp(table.open_folder.c_str(), settings.scrapbook_folder.c_str()) != 0)
    listener.AddToHistory(table.open_folder);

  int current = 0;
  const std::string name_to_select = listener.TakeNameToSelect();
  if (!name_to_select.empty()) {
    for (int i = 0; i < count; ++i) {
      if (win::_mbscmp(table.entries[static_cast<std::size_t>(i)].name, name_to_select.c_str()) == 0) {
        current = i;
        break;
      }
    }
  }
  listener.SetCurrentEntry(current);
  listener.SelectEntryWithoutRedraw(current);
  listener.ShowArrowCursor();
  listener.SetAutoPlayRange(0, count - 1);
}

int AppendEntry(FolderTable& table, const StoreSettings& settings, const char* name,
                FolderLoadListener& listener) {
  // A name cut to fit could name another file.
  const std::size_t length = std::strlen(name);
  if (length > static_cast<std::size_t>(kMaxNameBytes)) return 0;
  const int index = table.count;
  ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  CopyName(entry.name, name, length);
  entry.thumbnail_made = 0;
  if (!FillEntry(table, settings, entry)) {
    ClearEntry(table, index);
    return 0;
  }
  table.missing_thumbnails = entry.thumbnail_made ? 0 : 1;
  std::vector<unsigned char>().swap(entry.picture);
  entry.info_trailer = nullptr;

  listener.SetCurrentEntry(index);
  table.count = index + 1;
  listener.SetAutoPlayRange(0, table.count - 1);
  listener.RepaintAll();
  return 1;
}
