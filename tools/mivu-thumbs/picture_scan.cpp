#include "tools/mivu-thumbs/picture_scan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>

#include "app/shell_utils.h"
#include "folder/folder_table.h"
#include "platform/cfile.h"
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

void WalkFolder(const std::string& folder, std::vector<std::string>& folders) {
  win::_finddata_t data;
  const std::intptr_t handle = win::_findfirst((folder + "\\*.*").c_str(), &data);
  if (handle == -1) return;
  do {
    if (!(data.attrib & win::_A_SUBDIR)) continue;
    if (std::strcmp(data.name, ".") == 0 || std::strcmp(data.name, "..") == 0 ||
        std::strcmp(data.name, "RECYCLED") == 0)
      continue;
    const std::string sub = folder + "\\" + data.name;
    folders.push_back(sub);
    WalkFolder(sub, folders);
  } while (win::_findnext(handle, &data) == 0);
  win::_findclose(handle);
}

}  // namespace

std::vector<std::string> ListFolderTree(const std::string& root) {
  const std::string top = WithoutTrailingBackslash(root);
  std::vector<std::string> folders{top};
  WalkFolder(top, folders);  // not folders.front(): the list grows while it is walked
  return folders;
}

void ListJpegFiles(const std::string& folder, std::vector<std::string>& paths) {
  const std::string base = WithoutTrailingBackslash(folder);
  win::_finddata_t data;
  const std::intptr_t handle = win::_findfirst((base + "\\*.jpg").c_str(), &data);
  if (handle == -1) return;
  do {
    paths.push_back(base + "\\" + data.name);
  } while (win::_findnext(handle, &data) == 0);
  win::_findclose(handle);
}

bool CheckPicture(const std::string& jpeg_path, const std::string& store, PictureCheck* check) {
  win::CFileStatus status;
  if (!win::CFile::GetStatus(jpeg_path.c_str(), status)) return false;
  std::string base;
  SplitPath(jpeg_path, nullptr, &base);
  char tag[kThumbTagLength + 1];
  ThumbTag(status.m_size, status.m_ctime, tag);
  check->jpeg_path = jpeg_path;
  check->relative_name = ThumbnailRelativeName(base.c_str(), tag);
  check->current = IsThumbnailCurrent(store + check->relative_name, status.m_mtime) != 0;
  return true;
}

std::vector<std::optional<PictureCheck>> CheckPictures(const std::vector<std::string>& jpeg_paths,
                                                       const std::string& store, int jobs) {
  std::vector<std::optional<PictureCheck>> checks(jpeg_paths.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < jpeg_paths.size();) {
      PictureCheck check;
      if (CheckPicture(jpeg_paths[i], store, &check)) checks[i] = std::move(check);
    }
  };
  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(jpeg_paths.size())));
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
