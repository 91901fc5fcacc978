#pragma once
// Where a cell's comment goes in the space below its base line, in whole lines:
// as many as the space holds (three at most), the last one ending in "…" when
// the comment has more to say than the cell has room for.
#include <functional>
#include <string>

struct CommentPlacement {
  std::string text;  // the comment, or its shortened form
  int top = 0;       // offset from the text top
  int height = 0;    // whole lines; 0: no line fits
  bool one_line = false;  // a single line, which is centred
};

constexpr int kMaxCommentLines = 3;

// measure: the height of a text wrapped in the comment's width, or more than
// any space when a word of it is wider than that; line_height: one line's.
CommentPlacement PlaceComment(const std::string& comment, int line_height, int space,
                              const std::function<int(const std::string&)>& measure);
