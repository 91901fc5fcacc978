#pragma once
// The checks and the creation behind the settings dialog's "設 定": the thumbnail
// folder with its 26 letter folders, and the scrapbook folder.
#include <string>

// Sub-folders "a" … "z" of a thumbnail store.
constexpr int kStoreLetterCount = 26;

// The message that refuses a thumbnail folder (empty, or a drive root of at most
// three characters), or null when it may be used.
const char* ThumbnailFolderRefusal(const std::string& folder);

// Creates the folder with every missing level of its path and then each missing
// letter folder (all of them are tried). Returns the fatal message of the last
// failure, or an empty string when the store is complete.
std::string CreateThumbnailStore(const std::string& folder);

// 1 when all 26 letter folders of the store exist.
int ThumbnailStoreComplete(const std::string& folder);

struct ScrapbookCheck {
  const char* refusal = nullptr;  // a message box text: the folder is refused, nothing else happens
  int newly_set_up = 0;           // the folder did not exist and creating it was attempted
  std::string fatal_message;      // the creation failed
};

// An existing folder is accepted as it is. A drive, a drive root and other names
// of at most three characters are refused, as is an empty name; any other folder
// is created with the missing levels of its path.
ScrapbookCheck CheckScrapbookFolder(const std::string& folder);
