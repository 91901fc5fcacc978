#include "view/comment_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kLine = 9;  // the font's line, lower than its nominal 10

// Wraps after every `width` bytes, as a fixed-pitch face would.
int Measure(const std::string& text, std::size_t width) {
  const std::size_t lines = (text.size() + width - 1) / width;
  return static_cast<int>(lines) * kLine;
}

TEST(CommentLayoutTest, WholeLinesAndAnEllipsisWhenTheCellIsTooSmall) {
  const std::string sea = "Sea", fifteen(15, 'a'), fifty(50, 'b'), twenty_five(25, 'c');
  struct Case {
    const char* name;
    std::string comment;
    int space;
    int height;       // whole lines only
    bool shortened;   // ends in "…" and still fits
    bool one_line;
  };
  const Case cases[] = {
      {"one line", sea, 40, kLine, false, true},
      {"two lines", fifteen, 40, 2 * kLine, false, false},
      // Three lines and a space of 25: two whole lines, not two and a part.
      {"more than the space", std::string(27, 'd'), 25, 2 * kLine, true, false},
      {"more than three lines", fifty, 40, 3 * kLine, true, false},
      {"room for one line", twenty_five, 12, kLine, true, true},
      {"no room", sea, 5, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto measure = [](const std::string& text) { return Measure(text, 10); };
    const CommentPlacement placed = PlaceComment(c.comment, kLine, c.space, measure);
    EXPECT_EQ(placed.height, c.height);
    EXPECT_EQ(placed.one_line, c.one_line);
    if (c.height == 0) continue;
    EXPECT_EQ(placed.top, (c.space - c.height) / 2);
    EXPECT_LE(measure(placed.text), placed.height);
    if (c.shortened) {
      ASSERT_TRUE(placed.text.ends_with("…")) << placed.text;
      EXPECT_EQ(c.comment.rfind(placed.text.substr(0, placed.text.size() - 2), 0), 0u) << "a start of the comment";
      // The longest start that fits: one more character does not.
      EXPECT_GT(measure(c.comment.substr(0, placed.text.size() - 2 + 1) + "…"), placed.height);
    } else {
      EXPECT_EQ(placed.text, c.comment);
    }
  }
}

TEST(CommentLayoutTest, AShortenedCommentKeepsItsDoubleByteCharactersWhole) {
  std::string comment;
  for (int i = 0; i < 20; ++i) comment += "海";
  const CommentPlacement placed =
      PlaceComment(comment, kLine, 20, [](const std::string& text) { return Measure(text, 9); });
  ASSERT_EQ(placed.height, 2 * kLine);
  ASSERT_TRUE(placed.text.ends_with("…"));
  const std::string start = placed.text.substr(0, placed.text.size() - 2);
  EXPECT_EQ(start.size() % 2, 0u) << "no half of a character";
  EXPECT_EQ(comment.rfind(start, 0), 0u);
}

// A word wider than the cell measures as more than any space: it is shortened
// to what fits instead of running past the cell's edge.
TEST(CommentLayoutTest, AWordWiderThanTheCellIsShortened) {
  const std::string word(30, 'w');
  auto measure = [](const std::string& text) { return text.size() > 10 ? 1000 : kLine; };
  const CommentPlacement placed = PlaceComment(word, kLine, 40, measure);
  EXPECT_EQ(placed.height, 3 * kLine);
  EXPECT_EQ(placed.text, std::string(8, 'w') + "…");
}

}  // namespace
