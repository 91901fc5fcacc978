#pragma once
// The scrapbook's back-reference files: beside each picture parked in the
// scrapbook, "name.src" holds the path of the folder it came from, as bare
// Shift-JIS bytes without terminator, so that the picture can be sent back.
#include <string>

// A back-reference holds one path: at most this many bytes.
constexpr int kMaxBackReferenceBytes = 259;

// "scrapbook\name.src".
std::string BackReferencePath(const std::string& scrapbook_folder, const char* name);

// Replaces the picture's back-reference with origin_folder. A file or link of
// that name is removed first and the new file is created, never followed, so
// that no other file is written through it. 1 when the whole path is on the
// disk; 0 (and no file left) otherwise.
int WriteBackReference(const std::string& scrapbook_folder, const char* name, const std::string& origin_folder);

// The origin folder of a picture in the scrapbook: the whole content of its
// ".src" file, up to a zero byte if one is inside. 0 when the file is missing,
// cannot be read, is not a regular file or is longer than a path can be.
int ReadBackReference(const std::string& scrapbook_folder, const char* name, std::string* origin_folder);

// Deletes every "*.src" file of the scrapbook whose picture ("name.jpg") is gone.
void CleanUpOrphanBackReferences(const std::string& scrapbook_folder);
