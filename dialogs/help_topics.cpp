#include "dialogs/help_topics.h"

namespace {
// A marker's two characters and the line end after them.
constexpr std::size_t kMarkerLineLength = 4;
}  // namespace

HelpTopics SplitHelpFile(std::string_view file) {
  HelpTopics topics;
  std::size_t piece_start = 0;
  auto piece = [&file, &piece_start](std::size_t end) {
    return piece_start < end ? std::string(file.substr(piece_start, end - piece_start)) : std::string();
  };
  // Pairs of bytes up to the one before the last, as the file was scanned in place
  // (a marker taking the last byte is not seen).
  for (std::size_t i = 1; i + 1 < file.size(); ++i) {
    const char first = file[i - 1];
    if (first != file[i] || (first != '$' && first != '#')) continue;
    const std::size_t marker = i - 1;
    if (first == '$') {
      if (topics.titles.size() < kMaxHelpTopics) topics.titles.push_back(piece(marker));
    } else if (topics.texts.size() < kMaxHelpTopics) {
      topics.texts.push_back(piece(marker));
    }
    piece_start = marker + kMarkerLineLength;
  }
  return topics;
}
