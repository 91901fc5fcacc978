#include "fileops/take_back.h"

#include <optional>

#include "app/shell_utils.h"
#include "platform/cfile.h"
#include "platform/config_files.h"
#include "platform/cp932.h"
#include "platform/filesystem.h"
#include "platform/trash.h"

namespace {

// A thumbnail copy is one thumbnail file: far below this.
constexpr std::size_t kMaxThumbnailCopy = 1024 * 1024;

const char kPictureGone[] = "画像が見つかりません";
const char kPictureChanged[] = "画像はその後変更されています";
const char kFolderGone[] = "元のフォルダは存在していません";
const char kPlaceTaken[] = "元の場所に同じ名前のファイルがあります";
const char kNotInTrash[] = "ゴミ箱に画像がありません";
const char kNotReversible[] = "この削除は元に戻せません";
const char kRenameFailed[] = "名前を元に戻せませんでした";
const char kRestoreFailed[] = "ゴミ箱から戻せませんでした";
const char kNotTheDeleted[] = "ゴミ箱の画像は削除したものと違います";
const char kCopyNotDeleted[] = "コピーを削除できませんでした";

struct Outcome {
  enum Kind { kTakenBack, kRefused, kFailed } kind;
  const char* reason = nullptr;  // kRefused and kFailed: told to the user; null when told already
};

Outcome Refused(const char* reason) { return {Outcome::kRefused, reason}; }

bool SameFolder(const std::string& a, const std::string& b) { return win::_mbsicmp(a.c_str(), b.c_str()) == 0; }

bool Exists(const std::string& path) { return win::_access(path.c_str(), 0) == 0; }

std::string WithoutJpg(const std::string& file_name) {
  return file_name.size() > 4 ? file_name.substr(0, file_name.size() - 4) : file_name;
}

// The entry of exactly that file name; only where there is none, one equal to it
// but for letter case (a folder may hold a.jpg and A.JPG, two pictures).
int FindEntry(const FolderTable& table, const std::string& file_name) {
  for (int i = 0; i < table.count; ++i)
    if (EntryFileName(table.entries[i]) == file_name) return i;
  for (int i = 0; i < table.count; ++i)
    if (win::_mbsicmp(EntryFileName(table.entries[i]).c_str(), file_name.c_str()) == 0) return i;
  return -1;
}

// The picture is still the one the action left: same size, same modification time.
std::optional<Outcome> CheckUnchanged(const std::string& path, const UndoAction& action) {
  win::CFileStatus status;
  if (!win::CFile::GetStatus(path.c_str(), status)) return Refused(kPictureGone);
  if (status.m_size != action.size || status.m_mtime != action.modification_time) return Refused(kPictureChanged);
  return std::nullopt;
}

// Two files of the same bytes and the same times, a named exactly so.
bool SamePicture(const std::string& a, const std::string& b) {
  if (win::AccessExactName(a.c_str()) != 0) return false;
  win::CFileStatus sa, sb;
  if (!win::CFile::GetStatus(a.c_str(), sa) || !win::CFile::GetStatus(b.c_str(), sb)) return false;
  if (sa.m_size != sb.m_size || sa.m_mtime != sb.m_mtime || sa.m_ctime != sb.m_ctime) return false;
  win::CFile fa, fb;
  if (!fa.Open(a.c_str(), win::CFile::modeRead) || !fb.Open(b.c_str(), win::CFile::modeRead)) return false;
  std::string ba(fa.GetLength(), '\0'), bb(fb.GetLength(), '\0');
  if (ba.size() != bb.size()) return false;
  return fa.Read(ba.data(), static_cast<win::UINT>(ba.size())) == ba.size() &&
         fb.Read(bb.data(), static_cast<win::UINT>(bb.size())) == bb.size() && ba == bb;
}

std::optional<Outcome> CheckOldPlace(const std::string& folder, const std::string& path) {
  if (!FolderExists(folder, 1)) return Refused(kFolderGone);
  if (Exists(path)) return Refused(kPlaceTaken);
  return std::nullopt;
}

// The old place of the action's picture. Any name equal to its name but for
// letter case takes it, as on Windows, unless the picture came from beside such
// names: then only a file of exactly its name does.
std::optional<Outcome> CheckOldPlaceOf(const UndoAction& action, const std::string& path) {
  if (!action.beside_case_twins) return CheckOldPlace(action.folder, path);
  if (!FolderExists(action.folder, 1)) return Refused(kFolderGone);
  if (win::AccessExactName(path.c_str()) == 0) return Refused(kPlaceTaken);
  return std::nullopt;
}

// A back-reference: one path, never more than a few hundred bytes.
std::string ReadBackReferenceFile(const std::string& path) {
  constexpr win::DWORD kMaxBytes = 4096;
  win::CFile file;
  if (!file.Open(path.c_str(), win::CFile::modeRead) || file.GetLength() > kMaxBytes) return {};
  std::string bytes(file.GetLength(), '\0');
  bytes.resize(file.Read(bytes.data(), static_cast<win::UINT>(bytes.size())));
  return bytes;
}

// Writes a new file, never replacing one; a short write leaves none.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  win::CFile file;
  if (!file.Open(path.c_str(), win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite))
    return false;
  const bool written = file.Write(bytes.data(), static_cast<win::UINT>(bytes.size())) && file.Flush();
  file.Close();
  if (!written) win::_unlink(path.c_str());
  return written;
}

void RestoreBackReference(const UndoAction& action) {
  if (action.back_reference_path.empty()) return;
  if (action.back_reference == BackReferenceChange::kWritten) {
    // Only the file this move wrote: a later move of a picture of that name owns it now.
    if (ReadBackReferenceFile(action.back_reference_path) == action.back_reference_content)
      win::_unlink(action.back_reference_path.c_str());
  } else if (action.back_reference == BackReferenceChange::kRemoved) {
    WriteNewFile(action.back_reference_path, action.back_reference_content);
  }
}

Outcome TakeBackMove(const UndoAction& action, TakeBackHost& host) {
  const std::string moved = action.target_folder + "\\" + action.name;
  const std::string original = action.folder + "\\" + action.name;
  if (std::optional<Outcome> refusal = CheckUnchanged(moved, action)) return *refusal;
  // A move killed between its copy and the removal of its source left the same
  // picture in both places: only the copy has to go.
  const bool source_left = SamePicture(original, moved);
  if (!source_left) {
    if (std::optional<Outcome> refusal = CheckOldPlaceOf(action, original)) return *refusal;
    const NameClash clash = action.beside_case_twins ? NameClash::kExactName : NameClash::kAnyCase;
    if (MoveImageFile(action.target_folder, action.folder, action.name, clash) != 1) return {Outcome::kFailed};
  }
  FolderTable& table = host.Table();
  int index = SameFolder(table.open_folder, action.target_folder) ? FindEntry(table, action.name) : -1;
  if (index >= 0)
    RemoveEntry(table, host.Settings(), index, 0, host.RemovalListener());
  else
    win::UnlinkExactName(moved.c_str());
  RestoreBackReference(action);
  return {Outcome::kTakenBack};
}

// A copy goes only as the file the copy made: a picture changed since, or
// another under its name, stays.
Outcome TakeBackCopy(const UndoAction& action, TakeBackHost& host) {
  const std::string copy = action.target_folder + "\\" + action.name;
  if (win::AccessExactName(copy.c_str()) != 0) return Refused(kPictureGone);
  if (std::optional<Outcome> refusal = CheckUnchanged(copy, action)) return *refusal;
  FolderTable& table = host.Table();
  int index = SameFolder(table.open_folder, action.target_folder) ? FindEntry(table, action.name) : -1;
  if (index >= 0) {
    RemoveEntry(table, host.Settings(), index, 0, host.RemovalListener());
  } else if (win::UnlinkExactName(copy.c_str()) != 0) {
    return {Outcome::kFailed, kCopyNotDeleted};
  }
  return {Outcome::kTakenBack};
}

void FollowRename(const std::string& from, const std::string& to) {
  if (!from.empty() && !to.empty() && Exists(from) && !Exists(to)) win::rename(from.c_str(), to.c_str());
}

Outcome TakeBackRename(const UndoAction& action) {
  const std::string renamed = action.folder + "\\" + action.new_name;
  const std::string original = action.folder + "\\" + action.name;
  if (std::optional<Outcome> refusal = CheckUnchanged(renamed, action)) return *refusal;
  // A change of letter case only: the old name is the picture itself.
  const bool case_only = win::_mbsicmp(action.name.c_str(), action.new_name.c_str()) == 0;
  if (!case_only)
    if (std::optional<Outcome> refusal = CheckOldPlace(action.folder, original)) return *refusal;
  if (win::rename(renamed.c_str(), original.c_str()) != 0) return {Outcome::kFailed, kRenameFailed};
  // The thumbnail and the back-reference follow where they are still under their
  // new names and the old ones are free.
  FollowRename(action.new_thumbnail_path, action.thumbnail_path);
  FollowRename(action.new_back_reference_path, action.back_reference_path);
  return {Outcome::kTakenBack};
}

// The thumbnail copy the journal kept goes back with the thumbnail's own times.
void RestoreThumbnail(const UndoAction& action) {
  if (action.thumbnail_copy.empty() || action.thumbnail_path.empty()) return;
  std::string bytes;
  if (!win::ReadConfigFile(action.thumbnail_copy, bytes, kMaxThumbnailCopy) || bytes.empty()) return;
  if (!WriteNewFile(action.thumbnail_path, bytes)) return;
  win::CFileStatus status;
  if (win::CFile::GetStatus(action.thumbnail_path.c_str(), status)) {
    status.m_ctime = static_cast<std::time_t>(action.thumbnail_creation_time);
    status.m_mtime = static_cast<std::time_t>(action.thumbnail_modification_time);
    win::CFile::SetStatus(action.thumbnail_path.c_str(), status);
  }
}

Outcome TakeBackDelete(const UndoAction& action) {
  if (action.trash_file.empty()) return Refused(kNotReversible);
  const std::string original = action.folder + "\\" + action.name;
  if (std::optional<Outcome> refusal = CheckOldPlaceOf(action, original)) return *refusal;
  const win::TrashedStatus deleted{action.size, action.modification_time};
  switch (win::RestoreFromTrash({action.trash_file, action.trash_info}, deleted, original.c_str())) {
    case win::TrashRestore::kRestored: break;
    case win::TrashRestore::kNotInTrash: return Refused(kNotInTrash);
    case win::TrashRestore::kNotTheFile: return Refused(kNotTheDeleted);
    case win::TrashRestore::kPlaceTaken: return Refused(kPlaceTaken);
    case win::TrashRestore::kFolderGone: return Refused(kFolderGone);
    case win::TrashRestore::kFailed: return {Outcome::kFailed, kRestoreFailed};
  }
  RestoreThumbnail(action);
  RestoreBackReference(action);
  return {Outcome::kTakenBack};
}

Outcome TakeBack(const UndoAction& action, TakeBackHost& host) {
  switch (action.kind) {
    case UndoKind::kMove: return TakeBackMove(action, host);
    case UndoKind::kRename: return TakeBackRename(action);
    case UndoKind::kDelete: return TakeBackDelete(action);
    case UndoKind::kCopy: return TakeBackCopy(action, host);
    case UndoKind::kTakenBack:
    case UndoKind::kGivenUp: break;
  }
  return {Outcome::kFailed};
}

}  // namespace

int TakeBackNewestAction(CUndoJournal& journal, TakeBackHost& host) {
  std::optional<UndoAction> action = journal.NewestOpenAction();
  if (!action) return 0;
  const Outcome outcome = TakeBack(*action, host);
  const std::string& shown_name = action->kind == UndoKind::kRename ? action->new_name : action->name;
  // A take-back that failed is given up like a refused one: left open, it would
  // be the newest again at every Ctrl+Z, failing each time, and no action before
  // it could be reached. Its files stay as the action left them.
  if (outcome.kind == Outcome::kTakenBack)
    journal.MarkTakenBack(action->sequence);
  else
    journal.MarkGivenUp(action->sequence);
  // The action is closed either way: its thumbnail copy is needed no more.
  if (!action->thumbnail_copy.empty()) win::RemoveConfigFile(action->thumbnail_copy);
  if (outcome.kind != Outcome::kTakenBack) {
    if (outcome.reason != nullptr) host.TellRefusal(shown_name, outcome.reason);
    return 0;
  }
  if (SameFolder(host.Table().open_folder, action->folder)) host.ShowEntryAgain(WithoutJpg(action->name));
  return 1;
}

int CanTakeBack(CUndoJournal& journal) { return journal.NewestOpenAction() ? 1 : 0; }
