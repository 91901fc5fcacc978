#include "tools/mivu-thumbs/picture_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <thread>

#include "app/shell_utils.h"
#include "folder/folder_table.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"
#include "thumbs/thumbnail_store.h"

namespace {

std::string WithoutTrailingBackslash(const std::string& folder) {
  std::string result = folder;
  // Only a whole "\" counts; a trail byte 0x5C belongs to its character.
  std::string parent, base;
  if (!result.empty() && result.back() == '\\') {
    SplitPath(result, &parent, &base);
    if (parent.size() + 1 == result.size()) result.pop_back();
  }
  return result;
}

// CFile::GetStatus gives at most this size; the search reports up to 4 GB.
constexpr std::uint32_t kLargestStatusSize = static_cast<std::uint32_t>(std::numeric_limits<win::LONG>::max());

// The searches of the folder and of its sub-folders, depth first; each folder's
// pictures go to its own slot of pictures_by_folder, so that the pictures come out
// in the order of the folder list.
void WalkFolder(const std::string& folder, std::vector<std::string>& folders,
                std::vector<std::vector<ListedPicture>>& pictures_by_folder) {
  const std::size_t slot = pictures_by_folder.size();
  pictures_by_folder.emplace_back();
  win::_finddata_t data;
  const std::intptr_t handle = win::_findfirst((folder + "\\*.*").c_str(), &data);
  if (handle == -1) return;
  do {
    const std::string path = folder + "\\" + data.name;
    if (win::MatchesSearchPattern(data.name, "*.jpg")) {
      const win::LONG size = static_cast<win::LONG>(std::min(data.size, kLargestStatusSize));
      pictures_by_folder[slot].push_back(ListedPicture{path, size, data.time_create, data.time_write});
    }
    if (!(data.attrib & win::_A_SUBDIR)) continue;
    if (std::strcmp(data.name, ".") == 0 || std::strcmp(data.name, "..") == 0 ||
        std::strcmp(data.name, "RECYCLED") == 0)
      continue;
    folders.push_back(path);
    WalkFolder(path, folders, pictures_by_folder);
  } while (win::_findnext(handle, &data) == 0);
  win::_findclose(handle);
}

}  // namespace

PictureTree ListPictureTree(const std::string& root) {
  PictureTree tree;
  const std::string top = WithoutTrailingBackslash(root);
  tree.folders.push_back(top);
  std::vector<std::vector<ListedPicture>> pictures_by_folder;
  WalkFolder(top, tree.folders, pictures_by_folder);  // not folders.front(): the list grows while it is walked
  for (std::vector<ListedPicture>& pictures : pictures_by_folder)
    std::move(pictures.begin(), pictures.end(), std::back_inserter(tree.pictures));
  return tree;
}

PictureCheck CheckPicture(const ListedPicture& picture, const std::string& store) {
  std::string base;
  SplitPath(picture.path, nullptr, &base);
  char tag[kThumbTagLength + 1];
  ThumbTag(picture.size, picture.ctime, tag);
  PictureCheck check;
  check.jpeg_path = picture.path;
  check.relative_name = ThumbnailRelativeName(base.c_str(), tag);
  check.current = IsThumbnailCurrent(store + check.relative_name, picture.mtime) != 0;
  return check;
}

std::vector<PictureCheck> CheckPictures(const std::vector<ListedPicture>& pictures, const std::string& store,
                                        int jobs) {
  std::vector<PictureCheck> checks(pictures.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < pictures.size();) checks[i] = CheckPicture(pictures[i], store);
  };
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
