#include "fileops/file_move.h"

#include <utility>
#include <vector>

#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/filesystem.h"
#include "platform/process.h"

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

int MoveImageFile(std::string source_folder, std::string destination_folder, std::string file_name) {
  if (destination_folder.empty() || file_name.empty()) return 0;
  DropTrailingBackslash(source_folder);
  DropTrailingBackslash(destination_folder);
  if (win::_mbsicmp(source_folder.c_str(), destination_folder.c_str()) == 0) return 0;

  const std::string source = source_folder + "\\" + file_name;
  const std::string destination = destination_folder + "\\" + file_name;
  if (win::_access(destination.c_str(), 0) == 0) {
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

  // Created exclusively: a file that appeared since the test above is never overwritten.
  win::CFile out;
  if (!out.Open(destination.c_str(),
                win::CFile::modeCreate | win::CFile::modeCreateExclusive | win::CFile::modeWrite)) {
    if (win::_access(destination.c_str(), 0) == 0) {
      ShowDestinationExists(file_name);
      return 0;
    }
    return ReportWriteFailure(destination);
  }
  // A short write (a full disk) or a failed flush leaves no incomplete copy behind,
  // and the caller keeps the source because the move reports failure.
  bool written = out.Write(block.data(), static_cast<win::UINT>(block.size())) && out.Flush();
  out.Close();
  if (!written) {
    win::_unlink(destination.c_str());
    return ReportWriteFailure(destination);
  }

  win::CFileStatus source_status, destination_status;
  if (!win::CFile::GetStatus(source.c_str(), source_status) ||
      !win::CFile::GetStatus(destination.c_str(), destination_status)) {
    win::_unlink(destination.c_str());
    return ReportWriteFailure(destination);
  }
  destination_status.m_ctime = source_status.m_ctime;
  destination_status.m_mtime = source_status.m_mtime;
  destination_status.m_attribute = kArchiveOnly;
  if (!win::CFile::SetStatus(destination.c_str(), destination_status)) {
    // Without the source's times the copy would lose its thumbnail name.
    win::_unlink(destination.c_str());
    return ReportWriteFailure(destination);
  }
  return 1;
}

void RemoveEntry(FolderTable& table, const StoreSettings& settings, int& index, int delete_thumbnail,
                 RemoveEntryListener& listener) {
  if (index < 0 || index >= table.count) return;
  ImageEntry& entry = table.entries[index];
  entry.picture.clear();
  entry.picture.shrink_to_fit();
  entry.info_trailer = nullptr;

  const std::string jpeg_path = table.open_folder + "\\" + entry.name + ".jpg";
  const std::string thumbnail_path = GetThumbnailPath(table, settings, entry);
  table.changed = 1;
  win::_unlink(jpeg_path.c_str());
  if (delete_thumbnail) win::_unlink(thumbnail_path.c_str());
  win::Sleep(kRemovalPause);

  for (int i = index; i + 1 < table.count; ++i) table.entries[i] = std::move(table.entries[i + 1]);
  --table.count;
  ClearEntry(table, table.count);
  if (index >= table.count && index > 0) --index;

  listener.ShowEntryAfterRemoval(index);
  listener.RefreshImageWindowIfShown();
  listener.SetAutoPlayRange(0, table.count - 1);
}
