#pragma once
// The stored form of the history and favourites lists: every folder followed
// by ">>" (A>>B>>), and the rules a stored folder must pass to be listed again
// at start-up. No folder name holds ">" (the platform hides such host names),
// so the separator cannot occur inside an entry.
#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int kFolderListCapacity = 100;

// The entries in stored order. Text after the last ">>" is ignored; an empty
// entry (">>>>") is not one: the entry after it begins with ">>" and so is
// dropped by the load as well.
std::vector<std::string> SplitStoredFolders(std::string_view stored);
std::string JoinStoredFolders(const std::vector<std::string>& folders);

// The drive type of each letter A to Z, as GetDriveType gives it.
using DriveTypes = std::array<unsigned, 26>;
DriveTypes ReadDriveTypes();

// Whether a stored folder is listed: it begins with a drive letter, and on a
// fixed disk it still exists and is not the scrapbook. Folders on other drives
// (removable, network) are kept without looking.
bool KeepStoredFolder(const std::string& folder, const DriveTypes& drive_types, const std::string& scrapbook);
