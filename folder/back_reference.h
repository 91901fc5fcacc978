#pragma once
// The scrapbook's back-reference files: beside each picture parked in the
// scrapbook, "name.src" holds the path of the folder it came from, as bare
// Shift-JIS bytes without terminator, so that the picture can be sent back.
// "name.src" is a "*.jpg" picture's; a "*.jpeg" or "*.jpe" picture's is its whole
// file name and ".from" ("name.jpeg.from"), which no picture's ".src" name is.
#include <string>

#include "folder/picture_name.h"

// A back-reference holds one path: at most this many bytes.
constexpr int kMaxBackReferenceBytes = 259;

// "scrapbook\name.src", or "scrapbook\name.jpeg.from" for another kind of picture.
std::string BackReferencePath(const std::string& scrapbook_folder, const char* name,
                              PictureExtension extension);

// Replaces the picture's back-reference with origin_folder. A file or link of
// that name is removed first and the new file is created, never followed, so
// that no other file is written through it. 1 when the whole path is on the
// disk; 0 (and no file left) otherwise.
int WriteBackReference(const std::string& scrapbook_folder, const char* name, PictureExtension extension,
                       const std::string& origin_folder);

// The origin folder of a picture in the scrapbook: the whole content of its
// ".src" file, up to a zero byte if one is inside. 0 when the file is missing,
// cannot be read, is not a regular file or is longer than a path can be.
int ReadBackReference(const std::string& scrapbook_folder, const char* name, PictureExtension extension,
                      std::string* origin_folder);

// Deletes every back-reference of the scrapbook whose picture is gone: "*.src"
// without its "name.jpg", "*.jpeg.from" and "*.jpe.from" without their picture.
void CleanUpOrphanBackReferences(const std::string& scrapbook_folder);
