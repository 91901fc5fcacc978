#include "fileops/undo_record.h"

#include <cerrno>
#include <optional>

#include "app/shell_utils.h"
#include "folder/back_reference.h"
#include "platform/cfile.h"
#include "platform/filesearch.h"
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
  // Without a status, size and time stay 0 and the action is recorded all the same.
  if (!win::CFile::GetStatus(path.c_str(), status)) return;
  action.size = status.m_size;
  action.modification_time = status.m_mtime;
}

// Empty bytes stand for any failure, and Record then keeps no copy. status can be filled even so,
// as it is read before the file is opened.
std::string ReadThumbnail(const std::string& path, win::CFileStatus& status) {
  win::CFile file;
  if (!win::CFile::GetStatus(path.c_str(), status) || !file.Open(path.c_str(), win::CFile::modeRead)) return {};
  const win::DWORD length = file.GetLength();
  if (length > kMaxThumbnailBytes) return {};
  std::string bytes(length, '\0');
  // A short read counts as failure, so that no cut thumbnail is kept.
  if (file.Read(bytes.data(), length) != length) return {};
  return bytes;
}

// Whether folder holds another name equal to file_name but for letter case.
bool HasCaseTwins(const std::string& folder, const std::string& file_name) {
  win::_finddata_t found{};
  const std::intptr_t search = win::_findfirst((folder + "\\" + file_name).c_str(), &found);
  if (search == -1) return false;
  bool twins = false;
  do {
    twins = twins || file_name != found.name;
  } while (win::_findnext(search, &found) == 0);
  win::_findclose(search);
  return twins;
}

// Told once while the journal cannot be written, not at every action; told
// again after it could be written once more.
bool told_journal_unwritable = false;

// Records the action; when the journal cannot take it, the user learns that it
// cannot be taken back.
void RecordOrTell(UndoAction& action, std::string_view thumbnail = {}) {
  if (ProgramUndoJournal().Record(action, thumbnail)) {
    told_journal_unwritable = false;
    return;
  }
  if (told_journal_unwritable) return;
  told_journal_unwritable = true;
  MessageBoxF("元に戻すための記録を書き込めません\nこの操作は元に戻せません");
}


// A picture that now stands in target_folder, as the move or copy left it.
UndoAction PictureArrived(UndoKind kind, std::string folder, std::string target_folder, const std::string& file_name) {
  DropTrailingBackslash(folder);
  DropTrailingBackslash(target_folder);
  UndoAction action;
  action.kind = kind;
  action.folder = std::move(folder);
  action.target_folder = std::move(target_folder);
  action.name = file_name;
  NoteStatus(action, action.target_folder + "\\" + file_name);
  return action;
}

}  // namespace

void RecordMove(std::string folder, std::string target_folder, const std::string& file_name,
                BackReferenceChange back_reference, const std::string& back_reference_path,
                const std::string& back_reference_content) {
  UndoAction action = PictureArrived(UndoKind::kMove, std::move(folder), std::move(target_folder), file_name);
  action.beside_case_twins = HasCaseTwins(action.folder, file_name);
  action.back_reference = back_reference;
  action.back_reference_path = back_reference_path;
  action.back_reference_content = back_reference_content;
  RecordOrTell(action);
}

void RecordCopy(std::string folder, std::string target_folder, const std::string& file_name) {
  UndoAction action = PictureArrived(UndoKind::kCopy, std::move(folder), std::move(target_folder), file_name);
  RecordOrTell(action);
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
  RecordOrTell(action);
}

void DeleteEntry(FolderTable& table, const StoreSettings& settings, int& index, RemoveEntryListener& listener) {
  if (index < 0 || index >= table.count) return;
  ImageEntry& entry = table.entries[index];
  UndoAction action;
  action.kind = UndoKind::kDelete;
  action.folder = table.open_folder;
  action.name = EntryFileName(entry);
  const std::string jpeg_path = action.folder + "\\" + action.name;
  NoteStatus(action, jpeg_path);
  action.beside_case_twins = HasCaseTwins(action.folder, action.name);
  // In the scrapbook the clean-up deletes the back-reference of a picture gone:
  // it is kept with the action, so that the picture comes back with its way home.
  if (settings.scrapbook_shown && ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension,
                                                    &action.back_reference_content)) {
    action.back_reference = BackReferenceChange::kRemoved;
    action.back_reference_path = BackReferencePath(settings.scrapbook_folder, entry.name, entry.extension);
  }
  action.thumbnail_path = GetThumbnailPath(table, settings, entry);
  win::CFileStatus thumbnail_status;
  const std::string thumbnail = ReadThumbnail(action.thumbnail_path, thumbnail_status);
  action.thumbnail_creation_time = thumbnail_status.m_ctime;
  action.thumbnail_modification_time = thumbnail_status.m_mtime;
  if (std::optional<win::TrashedFile> trashed = win::MoveToTrash(jpeg_path.c_str())) {
    action.trash_file = trashed->file;
    action.trash_info = trashed->info;
    RecordOrTell(action, thumbnail);
  } else if (win::_access(jpeg_path.c_str(), 0) == 0) {
    // Deleting for good is the user's choice alone.
    if (!AskYesNoF("ゴミ箱に移せません\n%s\nを完全に削除しますか？", action.name.c_str())) return;
    if (win::UnlinkExactName(jpeg_path.c_str()) != 0) {
      // A picture that is gone already leaves the grid; one still there stays in it.
      if (errno != ENOENT) {
        MessageBoxF("%sの削除に失敗しました", jpeg_path.c_str());
        return;
      }
    } else {
      // The journal says that this deletion cannot come back.
      RecordOrTell(action);
    }
  }
  // The picture has left already: its name looked up again could find another.
  RemoveEntry(table, settings, index, 1, listener, EntryPicture::kGoneAlready);
}
