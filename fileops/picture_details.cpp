#include "fileops/picture_details.h"

#include <cstring>

#include "fileops/undo_record.h"
#include "folder/back_reference.h"
#include "platform/cp932.h"
#include "platform/filesystem.h"
#include "platform/host_name_form.h"

namespace {

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace

bool IsUsablePictureName(const std::string& name, PictureExtension extension) {
  if (name.empty() || name.size() + ExtensionText(extension).size() > static_cast<std::size_t>(kMaxNameBytes))
    return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (win::IsLeadByte(c)) {
      if (i + 1 >= name.size() || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  return win::ProgramNameToHostName(name).has_value();
}

RenameOutcome RenamePicture(FolderTable& table, const StoreSettings& settings, int index,
                            const std::string& new_name) {
  if (index < 0 || index >= table.count) return RenameOutcome::kRefused;
  ImageEntry& entry = table.entries[static_cast<std::size_t>(index)];
  if (!IsUsablePictureName(new_name, entry.extension)) return RenameOutcome::kRefused;
  const std::string old_name = entry.name;
  // The picture keeps its extension as it is, so that the path names this file.
  const std::string extension = entry.exact_extension;
  const std::string old_path = table.open_folder + "\\" + old_name + extension;
  const std::string new_path = table.open_folder + "\\" + new_name + extension;
  if (win::_access(new_path.c_str(), 0) == 0) return RenameOutcome::kNameTaken;

  // The thumbnail the entry uses now, in whichever store the lookup finds it.
  const std::string old_thumbnail = GetThumbnailPath(table, settings, entry);
  const std::string store =
      old_thumbnail.substr(0, old_thumbnail.size() - ThumbnailRelativeName(entry).size());
  if (win::rename(old_path.c_str(), new_path.c_str()) != 0) return RenameOutcome::kRefused;

  std::memcpy(entry.name, new_name.c_str(), new_name.size() + 1);
  // A thumbnail that cannot follow is made again under the new name.
  const std::string new_thumbnail = store + ThumbnailRelativeName(entry);
  win::rename(old_thumbnail.c_str(), new_thumbnail.c_str());
  std::string old_reference, new_reference;
  if (settings.scrapbook_shown) {
    // Without its back-reference the picture could not be sent back, and its
    // thumbnail on the origin's drive would no longer be found.
    old_reference = BackReferencePath(settings.scrapbook_folder, old_name.c_str(), entry.extension);
    if (win::_access(old_reference.c_str(), 0) == 0) {
      new_reference = BackReferencePath(settings.scrapbook_folder, entry.name, entry.extension);
      win::_unlink(new_reference.c_str());  // an orphan: its picture is not there
      win::rename(old_reference.c_str(), new_reference.c_str());
    } else {
      old_reference.clear();
    }
  }
  RecordRename(table.open_folder, old_name + extension, new_name + extension, old_thumbnail, new_thumbnail,
               old_reference, new_reference);
  return RenameOutcome::kRenamed;
}

void DeletePicture(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener) {
  DeleteEntry(table, settings, index, listener);
}
