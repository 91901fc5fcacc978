/*
 * Works out, for scanned pictures, which thumbnail file belongs to each and whether it is still
 * good. The drive table is filled once, when the stores object is built, and only read afterwards,
 * so the checking threads share it without a lock. Each check derives the name from the picture's
 * name, size and creation time, lets the table pick the store, then tests the file found there.
 * Dropping shared names is a separate step on the finished list.
 */
#include "thumbs/picture_check.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "folder/folder_table.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

// Maps 'A' … 'Z' in either case to 0 … 25, so 'd' gives 3; anything else gives −1, which must not
// be used as an index.
int DriveIndex(char letter) {
  const int upper = win::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

}  // namespace

ThumbnailCheckStores::ThumbnailCheckStores(std::string main_store, bool use_local_folder)
    : main_store_(std::move(main_store)), use_local_folder_(use_local_folder) {
  // Drives skipped here keep the zero value of the table, kMain. A drive that becomes removable
  // media later is not noticed by this object.
  for (int d = 0; d < 26; ++d) {
    const std::string root = std::string(1, static_cast<char>('A' + d)) + ":\\";
    if (win::GetDriveTypeA(root.c_str()) != win::DRIVE_REMOVABLE) continue;
    if (use_local_folder)
      by_drive_[static_cast<std::size_t>(d)] = Lookup::kLocal;
    else if (win::_access(LocalStoreFolder(root[0]).c_str(), 0) == 0)
      by_drive_[static_cast<std::size_t>(d)] = Lookup::kLocalThenMain;
  }
}

std::string ThumbnailCheckStores::ThumbnailFor(const std::string& jpeg_path, const std::string& relative_name) const {
  // A network path starts with a backslash, so it gets −1 and the main store, as an empty path
  // does.
  const int drive = jpeg_path.empty() ? -1 : DriveIndex(jpeg_path[0]);
  const Lookup lookup = drive < 0 ? Lookup::kMain : by_drive_[static_cast<std::size_t>(drive)];
  if (lookup == Lookup::kMain) return main_store_ + relative_name;
  std::string local = LocalStoreFolder(jpeg_path[0]) + relative_name;
  if (lookup == Lookup::kLocal || win::_access(local.c_str(), 0) == 0) return local;
  return main_store_ + relative_name;
}

PictureCheck CheckPicture(const win::WalkedFile& picture, const ThumbnailCheckStores& stores) {
  const PictureName parts =
      SplitPictureName(std::string_view(picture.path).substr(picture.name_start)).value_or(PictureName{});
  char tag[kThumbTagLength + 1];
  ThumbTag(picture.size, picture.ctime, tag);
  PictureCheck check;
  check.jpeg_path = picture.path;
  check.relative_name = ThumbnailRelativeName(parts.base.c_str(), tag, parts.extension);
  const std::string thumbnail = stores.ThumbnailFor(picture.path, check.relative_name);
  check.current = IsThumbnailCurrent(thumbnail, picture.mtime) != 0 && IsUsableThumbnailFile(thumbnail.c_str());
  return check;
}

std::vector<PictureCheck> CheckPictures(const std::vector<win::WalkedFile>& pictures,
                                        const ThumbnailCheckStores& stores, int jobs) {
  std::vector<PictureCheck> checks(pictures.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to one thread, and each writes only its own element of
    // the presized vector, so results keep the input order.
    for (std::size_t i; (i = next++) < pictures.size();) checks[i] = CheckPicture(pictures[i], stores);
  };
  // At least 1, even for an empty list or jobs of 0; the calling thread counts as one, so 4 starts
  // three helpers.
  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(pictures.size())));
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  return checks;
}

int RemoveSharedThumbnails(std::vector<PictureCheck>& pictures) {
  // Store paths are looked up case-insensitively, so names equal but for case are one file.
  auto less = [](const std::string& a, const std::string& b) { return win::_mbsicmp(a.c_str(), b.c_str()) < 0; };
  std::set<std::string, decltype(less)> names(less);
  const std::size_t before = pictures.size();
  std::erase_if(pictures, [&](const PictureCheck& picture) { return !names.insert(picture.relative_name).second; });
  return static_cast<int>(before - pictures.size());
}
