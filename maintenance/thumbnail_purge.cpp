/*
 * Finds the stored thumbnails that no picture needs by comparing names alone. Each listed
 * thumbnail keeps its path relative to the store; the pictures of a walk are turned into names of
 * the same form and sorted, so a binary search answers for one thumbnail at a time. Deletion
 * checks the sub-folder again, because it may have been replaced since the listing.
 */
#include "maintenance/thumbnail_purge.h"

#include <algorithm>

#include "folder/folder_table.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

bool NameLess(const std::string& a, const std::string& b) { return win::_mbsicmp(a.c_str(), b.c_str()) < 0; }

}  // namespace

std::vector<StoreThumbnail> ListStoreThumbnails(const std::string& store,
                                                std::vector<std::string>* elsewhere) {
  win::FolderTreeWalk walk("*.bmp");
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::string folder = store + "\\" + c;
    if (win::IsFolderInPlace(folder.c_str())) {
      RemoveAbandonedStoreTemporaries(folder);
      walk.ListFolder(folder);
    } else if (win::_access(folder.c_str(), 0) == 0)
      if (elsewhere != nullptr) elsewhere->push_back(folder);
  }
  std::vector<StoreThumbnail> thumbnails;
  for (win::WalkedFile& file : walk.TakeFiles()) {
    StoreThumbnail thumbnail;
    // Cut out before the path is moved away. The leading "\" stays: store "C:\T" and
    // "C:\T\c\a-x.bmp" give "\c\a-x.bmp".
    thumbnail.relative = file.path.substr(store.size());
    thumbnail.path = std::move(file.path);
    thumbnails.push_back(std::move(thumbnail));
  }
  return thumbnails;
}

int DeleteStoreThumbnail(const StoreThumbnail& thumbnail) {
  // Path without relative is the store, and 2 more characters add "\" and the letter: 14 - 10 + 2
  // = 6 characters of "C:\T\c\a-x.bmp" give "C:\T\c".
  const std::string folder = thumbnail.path.substr(0, thumbnail.path.size() - thumbnail.relative.size() + 2);
  if (!win::IsFolderInPlace(folder.c_str())) return -1;
  return win::_unlink(thumbnail.path.c_str());
}

std::string FixedDriveLetters() {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    if (win::GetDriveTypeA(root) == win::DRIVE_FIXED) letters += letter;
  }
  return letters;
}

NeededThumbnails::NeededThumbnails(const std::vector<win::WalkedFile>& jpegs) {
  names_.reserve(jpegs.size());
  for (const win::WalkedFile& jpeg : jpegs) {
    const std::optional<PictureName> parts =
        SplitPictureName(std::string_view(jpeg.path).substr(jpeg.name_start));
    if (!parts) continue;
    char tag[kThumbTagLength + 1];
    ThumbTag(jpeg.size, jpeg.ctime, tag);
    names_.push_back(ThumbnailRelativeName(parts->base.c_str(), tag, parts->extension));
  }
  // The search in Needs must use this same order, or it would miss names and a needed thumbnail
  // would be listed for deletion.
  std::sort(names_.begin(), names_.end(), NameLess);
}

bool NeededThumbnails::Needs(const std::string& relative) const {
  return std::binary_search(names_.begin(), names_.end(), relative, NameLess);
}
