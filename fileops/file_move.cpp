#include "fileops/file_move.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "folder/load_folder.h"
#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "platform/temporary_files.h"

namespace {

constexpr int kDestinationExistsDelay = 1500;
constexpr int kRemovalPause = 200;
constexpr win::BYTE kArchiveOnly = 0x20;

void DropTrailingBackslash(std::string& folder) {
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
}

void ShowDestinationExists(const std::string& file_name) {
  CMessageDlg popup;
  popup.m_delay = kDestinationExistsDelay;
  popup.m_top = "移動先に同じ名前のファイルがあります";
  popup.m_middle = file_name;
  popup.m_bottom = "データの移動を中止しました";
  popup.DoModal();
}

int ReportWriteFailure(const std::string& path) {
  MessageBoxF("%sの書き込みに失敗しました", path.c_str());
  return 0;
}

}  // namespace

int MoveImageFile(std::string source_folder, std::string destination_folder, std::string file_name,
                  NameClash clash) {
  if (destination_folder.empty() || file_name.empty()) return 0;
  DropTrailingBackslash(source_folder);
  DropTrailingBackslash(destination_folder);
  if (win::_mbsicmp(source_folder.c_str(), destination_folder.c_str()) == 0) return 0;

  const std::string source = source_folder + "\\" + file_name;
  const std::string destination = destination_folder + "\\" + file_name;
  const bool exact = clash == NameClash::kExactName;
  if ((exact ? win::AccessExactName(destination.c_str()) : win::_access(destination.c_str(), 0)) == 0) {
    ShowDestinationExists(file_name);
    return 0;
  }

  std::vector<unsigned char> block;
  {
    win::CFile in;
    if (!in.Open(source.c_str(), win::CFile::modeRead)) {
      MessageBoxF("%sの読み込みに失敗しました", source.c_str());
      return 0;
    }
    block.resize(in.GetLength());
    if (in.Read(block.data(), static_cast<win::UINT>(block.size())) != block.size()) {
      MessageBoxF("%sの読み込みに失敗しました", source.c_str());
      return 0;
    }
  }

  // The copy is made complete under a temporary name and only then given its
  // final name, so that a move killed at any moment leaves no cut picture under
  // that name (which would refuse every later move of the picture).
  RemoveAbandonedMoveCopies(destination_folder);
  win::CFile out;
  std::string temporary;
  if (!win::CreateTemporaryFile(destination_folder, kMoveCopyPrefix, out, temporary))
    return ReportWriteFailure(destination);
  win::CFileStatus source_status, copy_status;
  // A short write (a full disk) or a failed flush leaves no incomplete copy behind,
  // and the caller keeps the source because the move reports failure. Without
  // the source's times the copy would lose its thumbnail name.
  bool written = out.Write(block.data(), static_cast<win::UINT>(block.size())) &&
                 win::CFile::GetStatus(source.c_str(), source_status) &&
                 win::CFile::GetStatus(temporary.c_str(), copy_status);
  if (written) {
    copy_status.m_ctime = source_status.m_ctime;
    copy_status.m_mtime = source_status.m_mtime;
    copy_status.m_attribute = kArchiveOnly;
    written = win::CFile::SetStatus(temporary.c_str(), copy_status) && out.Flush();
  }
  if (!written) {
    out.Close();
    win::_unlink(temporary.c_str());
    return ReportWriteFailure(destination);
  }
  // The final name is given while the copy is still held, and never replaces a
  // file: one that appeared since the test above stays as it was.
  if ((exact ? win::RenameExactName(temporary.c_str(), destination.c_str())
             : win::rename(temporary.c_str(), destination.c_str())) != 0) {
    const bool exists = errno == EEXIST;
    out.Close();
    win::_unlink(temporary.c_str());
    if (exists) {
      ShowDestinationExists(file_name);
      return 0;
    }
    return ReportWriteFailure(destination);
  }
  out.Close();
  // Until the folder's new name is on the disk the source must stay.
  if (!win::FlushFolder(destination_folder.c_str())) return ReportWriteFailure(destination);
  return 1;
}

void RemoveEntry(FolderTable& table, const StoreSettings& settings, int& index, int delete_thumbnail,
                 RemoveEntryListener& listener, EntryPicture picture) {
  if (index < 0 || index >= table.count) return;
  ImageEntry& entry = table.entries[index];
  entry.picture.clear();
  entry.picture.shrink_to_fit();
  entry.info_trailer = nullptr;

  const std::string jpeg_path = table.open_folder + "\\" + EntryFileName(entry);
  const std::string thumbnail_path = GetThumbnailPath(table, settings, entry);
  table.changed = 1;
  if (picture == EntryPicture::kDelete) win::UnlinkExactName(jpeg_path.c_str());
  if (delete_thumbnail) win::UnlinkExactName(thumbnail_path.c_str());
  win::Sleep(kRemovalPause);

  for (int i = index; i + 1 < table.count; ++i) table.entries[i] = std::move(table.entries[i + 1]);
  --table.count;
  ClearEntry(table, table.count);
  if (index >= table.count && index > 0) --index;

  listener.ShowEntryAfterRemoval(index);
  listener.RefreshImageWindowIfShown();
  listener.SetAutoPlayRange(0, table.count - 1);
}
