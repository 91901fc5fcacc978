#pragma once
// The pieces of the purge of unneeded thumbnails: the main store's thumbnails,
// the fixed drives whose pictures protect them, and the names those pictures need.
#include <string>
#include <vector>

#include "platform/folder_walk.h"

struct StoreThumbnail {
  std::string path;      // where it was found
  std::string relative;  // "\c\name-tag.bmp" inside the store
};

// The "*.bmp" files in the store's sub-folders a … z, each folder in its search's
// order; one search of each. A sub-folder that is a link leads out of the store
// (or to another letter's files): it is left alone and named in *elsewhere. The
// others are swept of the temporaries killed writers left there.
std::vector<StoreThumbnail> ListStoreThumbnails(const std::string& store,
                                                std::vector<std::string>* elsewhere);

// Deletes a thumbnail that ListStoreThumbnails found, unless its sub-folder has
// become a link since. 0 when deleted, as _unlink.
int DeleteStoreThumbnail(const StoreThumbnail& thumbnail);

// The letters of the fixed drives, A … Z.
std::string FixedDriveLetters();

// The thumbnail names that the pictures found need: base name, "-", ThumbTag,
// the extension of a picture other than "*.jpg", ".bmp", in the sub-folder of
// the tag's first letter. Files of the walk that are no pictures need none.
class NeededThumbnails {
 public:
  explicit NeededThumbnails(const std::vector<win::WalkedFile>& jpegs);
  // Whether a thumbnail at that relative name is needed; names are whole and
  // compared without regard to letter case, as the store's paths are looked up.
  bool Needs(const std::string& relative) const;
  std::size_t size() const { return names_.size(); }

 private:
  std::vector<std::string> names_;  // sorted
};
