#include "folder/back_reference.h"

#include <cstring>

#include "platform/cfile.h"
#include "platform/filesearch.h"
#include "platform/filesystem.h"

namespace {
constexpr char kOtherPictureSuffix[] = ".from";
}  // namespace

std::string BackReferencePath(const std::string& scrapbook_folder, const char* name,
                              PictureExtension extension) {
  if (extension == PictureExtension::kJpg) return scrapbook_folder + "\\" + name + ".src";
  return scrapbook_folder + "\\" + name + std::string(ExtensionText(extension)) + kOtherPictureSuffix;
}

int WriteBackReference(const std::string& scrapbook_folder, const char* name, PictureExtension extension,
                       const std::string& origin_folder) {
  if (origin_folder.size() > static_cast<std::size_t>(kMaxBackReferenceBytes)) return 0;
  const std::string path = BackReferencePath(scrapbook_folder, name, extension);
  // A scrapbook on a removable disk keeps its back-references on the disk.
  if (!win::StaysOnRemovableDrive(path.c_str())) return 0;
  // An earlier picture's file of the same name is replaced, not written through.
  win::_unlink(path.c_str());
  win::CFile file;
  if (!file.Open(path.c_str(), win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite |
                                   win::CFile::typeBinary))
    return 0;
  const bool written =
      file.Write(origin_folder.data(), static_cast<win::UINT>(origin_folder.size())) && file.Flush();
  file.Close();
  // A cut path could name another folder: better none than a wrong one.
  if (!written) {
    win::_unlink(path.c_str());
    return 0;
  }
  return 1;
}

int ReadBackReference(const std::string& scrapbook_folder, const char* name, PictureExtension extension,
                      std::string* origin_folder) {
  const std::string path = BackReferencePath(scrapbook_folder, name, extension);
  if (win::_access(path.c_str(), 0) != 0) return 0;
  win::CFile file;
  if (!file.Open(path.c_str(), win::CFile::modeRead | win::CFile::typeBinary)) return 0;
  if (file.GetLength() > static_cast<win::DWORD>(kMaxBackReferenceBytes)) return 0;
  // One byte more than a path may have tells a file that grew since its length was read.
  char buffer[kMaxBackReferenceBytes + 1] = {};
  const win::UINT length = file.Read(buffer, sizeof buffer);
  if (length > static_cast<win::UINT>(kMaxBackReferenceBytes)) return 0;
  origin_folder->assign(buffer, strnlen(buffer, length));
  return 1;
}

namespace {

// Deletes each file of the pattern that is not a folder and whose picture, the
// path that picture_of gives (empty for a file that is no back-reference), is gone.
template <typename PictureOf>
void DeleteOrphans(const std::string& scrapbook_folder, const char* pattern, PictureOf picture_of) {
  win::_finddata_t found{};
  const std::intptr_t handle = win::_findfirst((scrapbook_folder + "\\" + pattern).c_str(), &found);
  if (handle == -1) return;
  do {
    if (found.attrib & win::_A_SUBDIR) continue;
    const std::string path = scrapbook_folder + "\\" + found.name;
    const std::string picture_path = picture_of(path);
    if (!picture_path.empty() && win::_access(picture_path.c_str(), 0) != 0) win::_unlink(path.c_str());
  } while (win::_findnext(handle, &found) == 0);
  win::_findclose(handle);
}

}  // namespace

void CleanUpOrphanBackReferences(const std::string& scrapbook_folder) {
  // The picture's path: the last three characters replaced by "jpg".
  DeleteOrphans(scrapbook_folder, "*.src",
                [](const std::string& path) { return path.substr(0, path.size() - 3) + "jpg"; });
  // The picture's path: the suffix cut off, when what is left is a picture's
  // other than "*.jpg" (any other file of the name is the user's).
  DeleteOrphans(scrapbook_folder, "*.from", [](const std::string& path) {
    const std::string picture = path.substr(0, path.size() - std::strlen(kOtherPictureSuffix));
    const std::optional<PictureName> parts = SplitPictureName(picture);
    return parts && parts->extension != PictureExtension::kJpg ? picture : std::string();
  });
}
