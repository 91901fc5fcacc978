#include "thumbs/date_order.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/profile.h"
#include "thumbs/exif_facts.h"

bool SortByDateTaken() { return win::GetProfileInt("SETTINGS", "SORT_ORDER", 0) == 1; }

std::time_t TakenTime(const std::string& taken) {
  if (TakenText(taken).empty()) return -1;
  std::tm local{};
  std::sscanf(taken.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
              &local.tm_min, &local.tm_sec);
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;  // the camera's clock says nothing of summer time
  return std::mktime(&local);
}

namespace {

// What this run read, so that a folder opened again, or reordered, reads no
// picture a second time; a picture changed since has another key.
std::unordered_map<std::string, std::string>& TakenCache() {
  static std::unordered_map<std::string, std::string> cache;
  return cache;
}

}  // namespace

void ForgetDatesTaken() { std::unordered_map<std::string, std::string>().swap(TakenCache()); }

void ReadDateTaken(const FolderTable& table, ImageEntry& entry) {
  if (entry.taken_read) return;
  const std::string path = table.open_folder + "\\" + entry.name + ".jpg";
  const std::string key =
      path + '|' + std::to_string(entry.size) + '|' + std::to_string(static_cast<long long>(entry.modification_time));
  auto [slot, added] = TakenCache().try_emplace(key);
  if (added) slot->second = ReadExifFactsOfFile(path.c_str()).taken;
  entry.taken = slot->second;
  entry.taken_read = 1;
}

void OrderByDateTaken(FolderTable& table) {
  struct Key {
    std::time_t time;
    int index;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(table.count));
  for (int i = 0; i < table.count; ++i) {
    ImageEntry& entry = table.entries[static_cast<std::size_t>(i)];
    ReadDateTaken(table, entry);
    const std::time_t taken = TakenTime(entry.taken);
    keys.push_back({taken >= 0 ? taken : entry.modification_time, i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  // Moved, not copied: an entry's trailer points into its own picture buffer,
  // which a move keeps.
  std::vector<ImageEntry> ordered;
  ordered.reserve(keys.size());
  for (const Key& key : keys) ordered.push_back(std::move(table.entries[static_cast<std::size_t>(key.index)]));
  for (std::size_t i = 0; i < ordered.size(); ++i) table.entries[i] = std::move(ordered[i]);
}
