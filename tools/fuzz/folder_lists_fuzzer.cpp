// The input as the stored history or favourites ("FOLDER" / "HISTORY"): the
// split stays within the input, no entry holds a separator past its first
// character, and the folders the load keeps are stored and split again to
// the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/folder_history.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  static const std::string& drive_c = mivu_fuzz::SetUpDriveC();
  static const DriveTypes drive_types = ReadDriveTypes();
  (void)drive_c;
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> folders = SplitStoredFolders(stored);
  std::size_t total = 0;
  std::vector<std::string> kept;
  for (const std::string& folder : folders) {
    total += folder.size() + 2;
    Check(folder.find(">>", 1) == std::string::npos, "an entry holds a separator");
    if (KeepStoredFolder(folder, drive_types, "C:\\ScrapBook")) kept.push_back(folder);
  }
  Check(total <= size, "entries longer than the input");
  Check(SplitStoredFolders(JoinStoredFolders(kept)) == kept, "kept folders do not round-trip");
  return 0;
}
