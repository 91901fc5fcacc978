#include "dialogs/setting_folders.h"

#include "app/shell_utils.h"
#include "platform/cp932.h"
#include "platform/filesystem.h"

namespace {

// Names this short are a drive ("C:"), a drive root ("C:\") or nothing a folder
// can be made from.
constexpr int kRootNameLength = 3;

// Characters, a double-byte character counting once.
int CharacterCount(const std::string& text) {
  int count = 0;
  for (std::string::size_type i = 0; i < text.size(); ++i, ++count) {
    if (win::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ++i;
  }
  return count;
}

// "C:" or "C:\": FolderExists answers for these without looking.
bool IsDriveOrDriveRoot(const std::string& folder) {
  if (folder.size() == 2) return folder[1] == ':';
  if (folder.size() == 3) return folder[1] == ':' && folder[2] == '\\';
  return false;
}

std::string LetterFolder(const std::string& folder, char letter) {
  return FormatText("%s\\%c", folder.c_str(), letter);
}

}  // namespace

const char* ThumbnailFolderRefusal(const std::string& folder) {
  if (folder.empty()) return "ｻﾑﾈｲﾙﾌｫﾙﾀﾞ名を入力してください";
  if (CharacterCount(folder) <= kRootNameLength) return "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｻﾑﾈｲﾙﾌｫﾙﾀﾞにできません";
  return nullptr;
}

std::string CreateThumbnailStore(const std::string& folder) {
  std::string fatal;
  if (MakeFolders(folder) == 0) fatal = FormatText("ｻﾑﾈｲﾙﾌｫﾙﾀﾞ(%s)作成不能", folder.c_str());
  for (int i = 0; i < kStoreLetterCount; ++i) {
    const std::string letter_folder = LetterFolder(folder, static_cast<char>('a' + i));
    if (FolderExists(letter_folder, 0) != 0) continue;
    if (win::_mkdir(letter_folder.c_str()) != 0) {
      fatal = FormatText("ｻﾑﾈｲﾙﾌｫﾙﾀﾞ %s 作成不能", letter_folder.c_str());
    }
  }
  return fatal;
}

int ThumbnailStoreComplete(const std::string& folder) {
  for (int i = 0; i < kStoreLetterCount; ++i) {
    if (FolderExists(LetterFolder(folder, static_cast<char>('a' + i)), 0) == 0) return 0;
  }
  return 1;
}

ScrapbookCheck CheckScrapbookFolder(const std::string& folder) {
  ScrapbookCheck check;
  // A drive root would make the pictures at the top of a drive scrapbook pictures;
  // it is refused as the message says, although FolderExists accepts it.
  if (IsDriveOrDriveRoot(folder)) {
    check.refusal = "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません";
    return check;
  }
  if (FolderExists(folder, 1) != 0) return check;
  if (folder.empty()) {
    check.refusal = "ｽｸﾗｯﾌﾟﾌﾞｯｸに使用するﾌｫﾙﾀﾞ名を入力してください";
    return check;
  }
  if (CharacterCount(folder) <= kRootNameLength) {
    check.refusal = "ﾙｰﾄﾃﾞｨﾚｸﾄﾘはｽｸﾗｯﾌﾟﾌｫﾙﾀﾞにできません";
    return check;
  }
  check.newly_set_up = 1;
  if (MakeFolders(folder) == 0) check.fatal_message = FormatText("ｽｸﾗｯﾌﾟﾌｫﾙﾀﾞ(%s)作成不能", folder.c_str());
  return check;
}
