#include "folder/picture_name.h"

#include <algorithm>
#include <array>

#include "platform/cp932.h"

namespace {

constexpr std::array<std::pair<PictureExtension, std::string_view>, 3> kExtensions{{
    {PictureExtension::kJpg, ".jpg"},
    {PictureExtension::kJpeg, ".jpeg"},
    {PictureExtension::kJpe, ".jpe"},
}};

// Whether the name's last bytes are the extension in any case. An extension is
// ASCII, and a trail byte is never '.', so the last bytes are whole characters.
bool EndsInExtension(std::string_view name, std::string_view extension) {
  return name.size() >= extension.size() && win::_strnicmp(name.data() + name.size() - extension.size(),
                                                           extension.data(), extension.size()) == 0;
}

}  // namespace

std::string_view ExtensionText(PictureExtension extension) {
  for (const auto& [kind, text] : kExtensions)
    if (kind == extension) return text;
  return ".jpg";
}

std::optional<PictureName> SplitPictureName(std::string_view file_name) {
  for (const auto& [kind, text] : kExtensions)
    if (EndsInExtension(file_name, text))
      return PictureName{std::string(file_name.substr(0, file_name.size() - text.size())), kind};
  return std::nullopt;
}

void KeepPictureFiles(std::vector<win::WalkedFile>& files) {
  std::erase_if(files, [](const win::WalkedFile& file) {
    return !IsPictureFileName(std::string_view(file.path).substr(file.name_start));
  });
}
