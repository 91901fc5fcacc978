/*
 * Works on the folder table and its entries: names and extensions, thumbnail tags, lookup, and the
 * giving back of memory. An entry keeps its base name and its extension's exact spelling apart;
 * joined again they name the file, and that joined name is what lookups try first. Thumbnail bytes
 * sit in an entry's picture with info_trailer pointing into them, so code here that frees the one
 * also nulls the other. Scans stop at table.count, as slots past it hold no listed picture.
 */
#include "folder/folder_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// The sum is written as three base-26 digits, lowest first. For n = 1000: 1000 % 26 = 12 gives
// 'm', 38 % 26 = 12 gives 'm', 1 gives 'b', so the tag is "mmb". Tags repeat every 17576 sums, so
// two pictures can share one.
void ThumbTag(win::LONG size, std::time_t creation_time, char tag[kThumbTagLength + 1]) {
  // The sum of size and creation time wraps at 32 bits. Taken as a signed value, a
  // negative sum would give remainders below zero and so characters below 'a', "\"
  // among them, which would split the thumbnail's name into a folder. Taken as
  // unsigned it gives letters always, and the same letters for every non-negative
  // sum, so that stored thumbnails keep their names.
  const std::uint32_t n = static_cast<std::uint32_t>(size) + static_cast<std::uint32_t>(creation_time);
  tag[0] = static_cast<char>('a' + n % 26);
  tag[1] = static_cast<char>('a' + n / 26 % 26);
  tag[2] = static_cast<char>('a' + n / 26 / 26 % 26);
  tag[kThumbTagLength] = '\0';
}

std::string EntryFileName(const ImageEntry& entry) { return std::string(entry.name) + entry.exact_extension; }

// The kind gives the length and the file name gives the letters: "photo.JPEG" is kJpeg, five bytes
// long, so ".JPEG" is kept. A name shorter than its extension falls back to ".jpg".
void SetEntryExtension(ImageEntry& entry, const PictureName& parts, std::string_view file_name) {
  entry.extension = parts.extension;
  const std::size_t length = ExtensionText(parts.extension).size();
  const std::string_view text = file_name.size() >= length ? file_name.substr(file_name.size() - length) : ".jpg";
  const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(kExtensionBytes));
  std::memcpy(entry.exact_extension, text.data(), copied);
  entry.exact_extension[copied] = '\0';
}

bool IsEntryFile(const ImageEntry& entry, std::string_view file_name) {
  const std::optional<PictureName> parts = SplitPictureName(file_name);
  return parts && parts->extension == entry.extension && parts->base == entry.name;
}

// Each pass covers the whole table before a looser one begins, so an exact match late in the table
// beats a loose one early in it. With a.jpg at 0 and a.JPG at 1, "a.JPG" gives 1; the second pass
// alone would give 0.
int FindEntryNamed(const FolderTable& table, const std::string& name) {
  for (int i = 0; i < table.count; ++i)
    if (EntryFileName(table.entries[static_cast<std::size_t>(i)]) == name) return i;
  for (int i = 0; i < table.count; ++i)
    if (IsEntryFile(table.entries[static_cast<std::size_t>(i)], name)) return i;
  for (int i = 0; i < table.count; ++i)
    if (name == table.entries[static_cast<std::size_t>(i)].name) return i;
  return -1;
}

void ClearEntry(FolderTable& table, int index) {
  // A slot never reached is clear already.
  if (index < 0 || static_cast<std::size_t>(index) >= table.entries.size()) return;
  ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  entry.name[0] = '\0';
  entry.extension = PictureExtension::kJpg;
  entry.tag[0] = '\0';
  std::memcpy(entry.exact_extension, ".jpg", sizeof ".jpg");
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<unsigned char>().swap(entry.picture);
  entry.info_trailer = nullptr;
  entry.thumbnail_made = 0;
  entry.thumbnail_tried = 0;
  entry.case_twin = 0;
  entry.size = 0;
  entry.last_drawn = 0;
  entry.taken.clear();
  entry.taken_read = 0;
}

// The open folder and the drive's fields stay, since LoadFolder reads open_folder to fill the
// cleared table again.
void ClearTable(FolderTable& table) {
  table.entries.Release();
  table.count = 0;
  table.changed = 0;
  table.missing_thumbnails = 0;
}

int LetGoOfOldPictures(FolderTable& table, int keep, int first, int last, int pinned) {
  std::vector<std::pair<std::uint64_t, int>> candidates;  // (last drawn, index)
  int loaded = 0;
  for (int i = 0; i < table.count; ++i) {
    const ImageEntry& entry = table.entries[static_cast<std::size_t>(i)];
    if (entry.picture.empty()) continue;
    ++loaded;
    // Protected entries count as loaded but cannot be dropped.
    if (i == pinned || (i >= first && i <= last)) continue;
    candidates.emplace_back(entry.last_drawn, i);
  }
  // With 10 loaded, keep 6 and 3 protected, the excess is 4 and there are 7 candidates, so 4 go
  // and 6 stay. With 8 protected only 2 can go, and 8 stay. A negative keep counts as 0.
  const std::size_t excess = static_cast<std::size_t>(std::max(loaded - std::max(keep, 0), 0));
  const std::size_t dropped = std::min(excess, candidates.size());
  if (dropped == 0) return loaded;
  // Only the oldest ones must come to the front, in no special order, so a full sort is not
  // needed. Equal paint counts are decided by the lower index. The return above keeps dropped - 1
  // from going below zero.
  std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(dropped - 1),
                   candidates.end());
  for (std::size_t k = 0; k < dropped; ++k) {
    ImageEntry& entry = table.entries[static_cast<std::size_t>(candidates[k].second)];
    std::vector<unsigned char>().swap(entry.picture);
    entry.info_trailer = nullptr;
  }
  return loaded - static_cast<int>(dropped);
}
