// The input as the text of a .trashinfo, which anyone may have written into a
// trash: what it names is always an absolute path, in the home trash as in a
// drive's own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/trash.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* info : {"/home/u/.local/share/Trash/info/a.jpg.trashinfo", "/media/mo/.Trash-1000/info/a.trashinfo",
                           "/.Trash/1000/info/b.trashinfo"}) {
    const std::optional<std::string> path = win::TrashInfoOriginalPath(text, info);
    if (!path) continue;
    Check(!path->empty() && (*path)[0] == '/', "a trash info naming no absolute path");
  }
  return 0;
}
