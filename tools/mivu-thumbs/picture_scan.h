#pragma once
// Finding the pictures of folder trees and whether their thumbnails are current,
// the way bulk thumbnail creation scans a folder.
#include <ctime>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// A "*.jpg" file as the folder's search found it, with the status that
// CFile::GetStatus gives.
struct ListedPicture {
  std::string path;
  win::LONG size = 0;
  std::time_t ctime = 0;
  std::time_t mtime = 0;
};

struct PictureTree {
  // The root (one trailing "\" removed) and all folders below it, depth first,
  // each sub-folder walked right after it is found. Folders named "RECYCLED"
  // (exactly) are left out with everything below them.
  std::vector<std::string> folders;
  // The "*.jpg" files of each folder in the search's order, folder by folder in
  // the order above.
  std::vector<ListedPicture> pictures;
};

// One search per folder finds both its sub-folders and its pictures, with their
// status: a collection's first scan is mostly status reads.
PictureTree ListPictureTree(const std::string& root);

struct PictureCheck {
  std::string jpeg_path;
  std::string relative_name;  // "\c\name-tag.bmp" inside a store
  bool current = false;       // the store holds a thumbnail within 3 seconds of the JPEG
};

// Looks for the picture's thumbnail in the store.
PictureCheck CheckPicture(const ListedPicture& picture, const std::string& store);

// CheckPicture for each picture, in the order given. A check is a status read or
// two: `jobs` threads share them out, as they would otherwise come before any
// thumbnail is made.
std::vector<PictureCheck> CheckPictures(const std::vector<ListedPicture>& pictures, const std::string& store,
                                        int jobs);

// Keeps the first of the pictures that share a thumbnail name (copies of one
// picture in several folders: same name, size and time) and returns how many
// others it removed. Two threads must never make one thumbnail file at once: the
// second would find the first one's ".Failed" marker and write a placeholder.
int RemoveSharedThumbnails(std::vector<PictureCheck>& pictures);
