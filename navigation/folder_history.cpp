#include "navigation/folder_history.h"

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"

std::vector<std::string> SplitStoredFolders(std::string_view stored) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < stored.size(); ++i) {
    if (stored[i] != '>' || stored[i + 1] != '>') continue;
    // A pair overlapping the one before ends an empty entry.
    folders.emplace_back(i > start ? stored.substr(start, i - start) : std::string_view());
    start = i + 2;
  }
  return folders;
}

std::string JoinStoredFolders(const std::vector<std::string>& folders) {
  std::string stored;
  for (const std::string& folder : folders) stored += folder + ">>";
  return stored;
}

DriveTypes ReadDriveTypes() {
  DriveTypes types{};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    types[static_cast<std::size_t>(letter - 'A')] = win::GetDriveTypeA(root);
  }
  return types;
}

bool KeepStoredFolder(const std::string& folder, const DriveTypes& drive_types, const std::string& scrapbook) {
  if (folder.empty()) return false;
  const int letter = win::toupper(static_cast<unsigned char>(folder[0]));
  if (letter < 'A' || letter > 'Z') return false;
  if (drive_types[static_cast<std::size_t>(letter - 'A')] != win::DRIVE_FIXED) return true;
  if (win::_access(folder.c_str(), 0) != 0) return false;
  return win::_mbsicmp(folder.c_str(), scrapbook.c_str()) != 0;
}
