#include "fileops/undo_record.h"

#include <optional>

#include "platform/cfile.h"
#include "platform/filesystem.h"
#include "platform/trash.h"

namespace {

// A thumbnail file is about 16 KB; anything far larger is not kept.
constexpr win::DWORD kMaxThumbnailBytes = 1024 * 1024;

void DropTrailingBackslash(std::string& folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
}

// The file's size and modification time as the action leaves it.
void NoteStatus(UndoAction& action, const std::string& path) {
  win::CFileStatus status;
  if (!win::CFile::GetStatus(path.c_str(), status)) return;
  action.size = status.m_size;
  action.modification_time = status.m_mtime;
}

std::string ReadThumbnail(const std::string& path, win::CFileStatus& status) {
  win::CFile file;
  if (!win::CFile::GetStatus(path.c_str(), status) || !file.Open(path.c_str(), win::CFile::modeRead)) return {};
  const win::DWORD length = file.GetLength();
  if (length > kMaxThumbnailBytes) return {};
  std::string bytes(length, '\0');
  if (file.Read(bytes.data(), length) != length) return {};
  return bytes;
}

}  // namespace

void RecordMove(std::string folder, std::string target_folder, const std::string& file_name,
                BackReferenceChange back_reference, const std::string& back_reference_path,
                const std::string& back_reference_content) {
  DropTrailingBackslash(folder);
  DropTrailingBackslash(target_folder);
  UndoAction action;
  action.kind = UndoKind::kMove;
  action.folder = std::move(folder);
  action.target_folder = std::move(target_folder);
  action.name = file_name;
  NoteStatus(action, action.target_folder + "\\" + file_name);
  action.back_reference = back_reference;
  action.back_reference_path = back_reference_path;
  action.back_reference_content = back_reference_content;
  ProgramUndoJournal().Record(action);
}

void RecordRename(std::string folder, const std::string& old_name, const std::string& new_name,
                  const std::string& old_thumbnail, const std::string& new_thumbnail,
                  const std::string& old_back_reference, const std::string& new_back_reference) {
  DropTrailingBackslash(folder);
  UndoAction action;
  action.kind = UndoKind::kRename;
  action.folder = std::move(folder);
  action.name = old_name;
  action.new_name = new_name;
  NoteStatus(action, action.folder + "\\" + new_name);
  action.thumbnail_path = old_thumbnail;
  action.new_thumbnail_path = new_thumbnail;
  action.back_reference_path = old_back_reference;
  action.new_back_reference_path = new_back_reference;
  ProgramUndoJournal().Record(action);
}

void DeleteEntry(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener) {
  if (index < 0 || index >= table.count) return;
  ImageEntry& entry = table.entries[index];
  UndoAction action;
  action.kind = UndoKind::kDelete;
  action.folder = table.open_folder;
  action.name = PictureFileName(entry);
  const std::string jpeg_path = action.folder + "\\" + action.name;
  NoteStatus(action, jpeg_path);
  action.thumbnail_path = GetThumbnailPath(table, settings, entry);
  win::CFileStatus thumbnail_status;
  const std::string thumbnail = ReadThumbnail(action.thumbnail_path, thumbnail_status);
  action.thumbnail_creation_time = thumbnail_status.m_ctime;
  action.thumbnail_modification_time = thumbnail_status.m_mtime;
  if (std::optional<win::TrashedFile> trashed = win::MoveToTrash(jpeg_path.c_str())) {
    action.trash_file = trashed->file;
    action.trash_info = trashed->info;
    ProgramUndoJournal().Record(action, thumbnail);
  } else if (win::_unlink(jpeg_path.c_str()) == 0) {
    // Without a trash the picture is deleted as before, and the journal says that
    // it cannot come back; a picture that could not be deleted is no action.
    ProgramUndoJournal().Record(action);
  }
  RemoveEntry(table, settings, index, 1, listener);
}
