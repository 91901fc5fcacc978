/*
 * Rereads the open folder from the disk into a second table and, when a file name, size or
 * modification time differs, puts that table in place of the old one. Entries of unchanged
 * pictures are carried over, so that their thumbnail state survives the swap.
 */
#include "folder/folder_sync.h"

#include <map>
#include <tuple>
#include <utility>

#include "folder/load_folder.h"

namespace {

using Identity = std::tuple<win::LONG, std::time_t>;

std::map<std::string, Identity> Pictures(const FolderTable& table) {
  std::map<std::string, Identity> pictures;
  for (int i = 0; i < table.count; ++i) {
    const ImageEntry& entry = table.entries[static_cast<std::size_t>(i)];
    pictures.emplace(EntryFileName(entry), Identity{entry.size, entry.modification_time});
  }
  return pictures;
}

}  // namespace

bool SyncFolderWithDisk(FolderTable& table, const StoreSettings& settings, void (*order)(FolderTable& table),
                        const std::string& current_file_name, int* current) {
  FolderTable fresh;
  fresh.open_folder = table.open_folder;
  fresh.local_store = table.local_store;
  fresh.drive_type = table.drive_type;
  fresh.folder_behind = table.folder_behind;
  QuietFolderLoadListener quiet;
  LoadFolder(fresh, settings, quiet, order);
  // The maps are sorted by name, so a mere difference in order is no change; *current then keeps
  // its value.
  if (Pictures(fresh) == Pictures(table)) return false;

  std::map<std::string, int> old_index;
  for (int i = 0; i < table.count; ++i) old_index.emplace(EntryFileName(table.entries[static_cast<std::size_t>(i)]), i);
  *current = -1;
  for (int i = 0; i < fresh.count; ++i) {
    ImageEntry& entry = fresh.entries[static_cast<std::size_t>(i)];
    const std::string file_name = EntryFileName(entry);
    if (file_name == current_file_name) *current = i;
    const auto found = old_index.find(file_name);
    if (found == old_index.end()) continue;
    ImageEntry& old = table.entries[static_cast<std::size_t>(found->second)];
    // Written over since: its thumbnail and date are those of the new file.
    if (old.size != entry.size || old.modification_time != entry.modification_time) continue;
    // This uses up the old entry, so table must be replaced before returning.
    entry = std::move(old);
  }
  // Worked out only now, because entries carried over bring their own thumbnail_made.
  fresh.missing_thumbnails = 0;
  for (int i = 0; i < fresh.count; ++i)
    if (!fresh.entries[static_cast<std::size_t>(i)].thumbnail_made) fresh.missing_thumbnails = 1;
  fresh.changed = 1;
  table = std::move(fresh);
  return true;
}
