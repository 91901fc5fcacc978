#pragma once
// Finding the pictures of folder trees and whether their thumbnails are current,
// the way bulk thumbnail creation scans a folder.
#include <optional>
#include <string>
#include <vector>

// The folder (one trailing "\" removed) and all folders below it, depth first,
// each sub-folder walked right after it is found. Folders named "RECYCLED"
// (exactly) are left out with everything below them.
std::vector<std::string> ListFolderTree(const std::string& root);

// Appends the full path of each "*.jpg" file of the folder, in the search's order.
void ListJpegFiles(const std::string& folder, std::vector<std::string>& paths);

struct PictureCheck {
  std::string jpeg_path;
  std::string relative_name;  // "\c\name-tag.bmp" inside a store
  bool current = false;       // the store holds a thumbnail within 3 seconds of the JPEG
};

// Reads the picture's status and looks for its thumbnail in the store. false when
// the picture's status cannot be read (it vanished since the listing).
bool CheckPicture(const std::string& jpeg_path, const std::string& store, PictureCheck* check);

// CheckPicture for each picture, in the order given; nullopt for a picture that
// vanished. A check is a few status reads: `jobs` threads share them out, as
// they would otherwise come before any thumbnail is made.
std::vector<std::optional<PictureCheck>> CheckPictures(const std::vector<std::string>& jpeg_paths,
                                                       const std::string& store, int jobs);

// Keeps the first of the pictures that share a thumbnail name (copies of one
// picture in several folders: same name, size and time) and returns how many
// others it removed. Two threads must never make one thumbnail file at once: the
// second would find the first one's ".Failed" marker and write a placeholder.
int RemoveSharedThumbnails(std::vector<PictureCheck>& pictures);
