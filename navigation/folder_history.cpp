/*
 * Converts the folder lists between one stored string and separate entries, and decides which
 * entries are still worth listing. ReadDriveTypes takes the drive types once, so KeepStoredFolder
 * can test many entries against that table.
 */
#include "navigation/folder_history.h"

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesystem.h"

std::vector<std::string> SplitStoredFolders(std::string_view stored) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  std::size_t from = 0;
  for (std::size_t pair; (pair = stored.find(">>", from)) != std::string_view::npos;) {
    // For "A>>B>>" the pairs are at 1 and 4, giving "A" and "B". For "A>>>>B>>" the second entry
    // is ">>B", which KeepStoredFolder refuses for want of a drive letter.
    folders.emplace_back(stored.substr(start, pair - start));
    start = pair + 2;
    // The next pair is looked for one character into the next entry, so a pair
    // right after a pair belongs to that entry.
    from = start + 1;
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
  // The cast keeps bytes above 127 from becoming negative arguments. The range check after it also
  // keeps the table index within 0 to 25.
  const int letter = win::toupper(static_cast<unsigned char>(folder[0]));
  if (letter < 'A' || letter > 'Z') return false;
  if (drive_types[static_cast<std::size_t>(letter - 'A')] != win::DRIVE_FIXED) return true;
  // Reached for fixed disks alone, so other drives are not accessed here.
  if (win::_access(folder.c_str(), 0) != 0) return false;
  return win::_mbsicmp(folder.c_str(), scrapbook.c_str()) != 0;
}
