#include "view/comment_layout.h"

#include <algorithm>
#include <vector>

#include "platform/cp932.h"

namespace {

const char kEllipsis[] = "…";

}  // namespace

CommentPlacement PlaceComment(const std::string& comment, int line_height, int space,
                              const std::function<int(const std::string&)>& measure) {
  CommentPlacement placed;
  if (comment.empty() || line_height <= 0) return placed;
  const int needed = measure(comment);
  placed.one_line = needed <= line_height;
  // A font's line may be lower than its nominal height: the lines are counted
  // in its own height, so that no line is shown in part.
  const int lines = std::min({kMaxCommentLines, space / line_height, std::max(1, (needed + line_height - 1) / line_height)});
  if (lines <= 0) return placed;
  placed.height = lines * line_height;
  placed.top = (space - placed.height) / 2;
  if (needed <= placed.height) {
    placed.text = comment;
    return placed;
  }
  // The longest start of whole characters that fits with "…" after it.
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < comment.size();) {
    i += win::IsLeadByte(static_cast<unsigned char>(comment[i])) && i + 1 < comment.size() ? 2 : 1;
    ends.push_back(i);
  }
  std::size_t low = 0, high = ends.size();  // ends[0 .. low) fit
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (measure(comment.substr(0, ends[mid - 1]) + kEllipsis) <= placed.height)
      low = mid;
    else
      high = mid - 1;
  }
  placed.text = (low > 0 ? comment.substr(0, ends[low - 1]) : std::string()) + kEllipsis;
  placed.one_line = lines == 1;
  return placed;
}
