// The input as the help file: the split stays within the input, holds at most
// the table's topics, and no piece holds the marker that ended it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogs/help_topics.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const HelpTopics topics = SplitHelpFile(file);
  Check(topics.titles.size() <= kMaxHelpTopics && topics.texts.size() <= kMaxHelpTopics, "more topics than the table");
  std::size_t total = 0;
  for (const auto& title : topics.titles) {
    total += title.size();
    Check(title.find("$$") == std::string_view::npos, "a title holds its marker");
  }
  for (const auto& text : topics.texts) {
    total += text.size();
    Check(text.find("##") == std::string_view::npos, "a text holds its marker");
  }
  Check(total <= size, "pieces longer than the input");
  return 0;
}
