#pragma once
// Which files are pictures: JPEG files named "*.jpg", "*.jpeg" or "*.jpe", in any
// case. An entry keeps its name without the extension, as a "*.jpg" picture
// always had it, and the kind of extension beside it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_walk.h"

enum class PictureExtension : unsigned char { kJpg, kJpeg, kJpe };

// A search pattern that finds every picture, and other names too ("a.jpx"),
// which SplitPictureName then leaves out.
constexpr char kPictureSearchPattern[] = "*.jp*";

// ".jpg", ".jpeg" or ".jpe": the form paths are built with (lookups ignore case).
std::string_view ExtensionText(PictureExtension extension);

struct PictureName {
  std::string base;  // the file name without its extension
  PictureExtension extension = PictureExtension::kJpg;
};
// The parts of a picture's file name; nothing for a name that is no picture's.
std::optional<PictureName> SplitPictureName(std::string_view file_name);
inline bool IsPictureFileName(std::string_view file_name) { return SplitPictureName(file_name).has_value(); }

// Leaves out the files of a walk with kPictureSearchPattern that are no pictures.
void KeepPictureFiles(std::vector<win::WalkedFile>& files);
