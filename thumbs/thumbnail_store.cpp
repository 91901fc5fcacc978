#include "thumbs/thumbnail_store.h"

#include <cstdint>

#include "folder/back_reference.h"
#include "platform/cfile.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"
#include "platform/shell_paths.h"
#include "thumbs/thumbnail_file.h"

namespace {

// A case twin's thumbnail only under exactly its own name.
bool FileExists(const std::string& path, const ImageEntry& entry) {
  return (entry.case_twin ? win::AccessExactName(path.c_str()) : win::_access(path.c_str(), 0)) == 0;
}

std::string DriveRoot(char letter) { return std::string(1, letter) + ":\\"; }

// "X:\Thumbnails\c\name-tag.bmp" in the local store of drive X.
std::string LocalStorePath(char letter, const ImageEntry& entry) {
  return LocalStoreFolder(letter) + ThumbnailRelativeName(entry);
}

// The drive letter of the folder a scrapbook picture came from, from its ".src"
// file; 0 when the file is missing, unreadable or empty.
char OriginDriveLetter(const StoreSettings& settings, const ImageEntry& entry) {
  std::string origin;
  if (!ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension, &origin) || origin.empty())
    return 0;
  return origin[0];
}

bool IsRemovable(const std::string& root) { return win::GetDriveTypeA(root.c_str()) == win::DRIVE_REMOVABLE; }

}  // namespace

std::string LocalStoreFolder(char drive_letter) { return std::string(1, drive_letter) + ":\\Thumbnails"; }

std::string ThumbnailRelativeName(const char* name, const char* tag, PictureExtension extension) {
  std::string relative = "\\";
  relative += tag[0];
  relative += '\\';
  relative += name;
  relative += '-';
  relative += tag;
  if (extension != PictureExtension::kJpg) relative += ExtensionText(extension);
  relative += ".bmp";
  return relative;
}

std::string ThumbnailRelativeName(const ImageEntry& entry) {
  return ThumbnailRelativeName(entry.name, entry.tag, entry.extension);
}

int IsThumbnailCurrent(const std::string& thumbnail_path, std::time_t jpeg_mtime, bool exact_name) {
  if (exact_name && win::AccessExactName(thumbnail_path.c_str()) != 0) return 0;
  win::CFileStatus status;
  if (!win::CFile::GetStatus(thumbnail_path.c_str(), status)) return 0;
  // A folder, or a file of a length no thumbnail has (one cut by a killed
  // writer), is no thumbnail.
  constexpr win::BYTE kFolderAttribute = 0x10;
  const auto length = static_cast<std::size_t>(status.m_size);
  if ((status.m_attribute & kFolderAttribute) || length < kMinThumbFileLength || length > kMaxThumbFileLength)
    return 0;
  const std::time_t difference = status.m_mtime - jpeg_mtime;
  return (difference < 0 ? -difference : difference) < kThumbnailTimeTolerance ? 1 : 0;
}

std::string GetThumbnailPath(const FolderTable& table, const StoreSettings& settings, ImageEntry& entry) {
  entry.removable_store = 0;

  if (settings.scrapbook_shown) {
    if (const char origin = OriginDriveLetter(settings, entry)) {
      std::string path = LocalStorePath(origin, entry);
      if (FileExists(path, entry)) {
        entry.removable_store = IsRemovable(DriveRoot(origin)) ? 1 : 0;
        return path;
      }
    }
  }

  if (table.local_store && !table.open_folder.empty()) {
    std::string path = LocalStorePath(table.open_folder[0], entry);
    if (FileExists(path, entry)) {
      entry.removable_store = 1;
      return path;
    }
  }

  return settings.main_store + ThumbnailRelativeName(entry);
}

std::string ThumbnailStoreChoice::ChooseStore(const char* jpeg_path, const std::string& main_store,
                                              bool use_local_folder, int* local_store_flag) {
  const char letter = jpeg_path[0];
  if (win::toupper(static_cast<unsigned char>(last_drive_root_[0])) !=
      win::toupper(static_cast<unsigned char>(letter))) {
    chosen_local_store_.clear();
    last_drive_root_ = DriveRoot(letter);

    std::uint64_t free_bytes = 0, total_bytes = 0;
    if (use_local_folder && IsRemovable(last_drive_root_) &&
        win::GetDiskFreeSpaceBytes(last_drive_root_.c_str(), &free_bytes, &total_bytes) &&
        free_bytes >= kLocalStoreMinFreeToChoose && total_bytes >= kLocalStoreMinCapacity &&
        win::StaysOnRemovableDrive(LocalStoreFolder(letter).c_str())) {
      // (A store folder that is a link off the disk is not made or written into.)
      chosen_local_store_ = LocalStoreFolder(letter);
      // Sub-folder z is made last, so a store that has it is complete.
      if (!FolderExists(chosen_local_store_ + "\\z", 1)) {
        if (!FolderExists(chosen_local_store_, 1)) win::_mkdir(chosen_local_store_.c_str());
        for (char c = 'a'; c <= 'z'; ++c) {
          const std::string sub = chosen_local_store_ + "\\" + c;
          if (!FolderExists(sub, 1)) win::_mkdir(sub.c_str());
        }
        if (local_store_flag != nullptr) *local_store_flag = 1;
      }
    }
  }

  if (!chosen_local_store_.empty()) {
    std::uint64_t free_bytes = 0, total_bytes = 0;
    // A disk that no longer answers counts as full.
    if (!win::GetDiskFreeSpaceBytes(last_drive_root_.c_str(), &free_bytes, &total_bytes) ||
        free_bytes < kLocalStoreMinFreeToKeep || total_bytes < kLocalStoreMinCapacity) {
      chosen_local_store_.clear();
    }
  }

  return chosen_local_store_.empty() ? main_store : chosen_local_store_;
}
