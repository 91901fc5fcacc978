// The manual beside the built program: the help viewer's format, and every key
// of the accelerator table and every menu command named in it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/help_topics.h"
#include "platform/cp932.h"
#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tests/support/test_support.h"

namespace {

class ManualTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterProgramResources(); }
  const std::string manual = mivu_test::ReadHostFile(MIVU_MANUAL);
};

// "Ctrl+A", "Alt+0", "F1": as the manual and the menu write a key.
std::string KeyName(const win::ACCEL& accel) {
  std::string name;
  if (accel.fVirt & win::FCONTROL) name += "Ctrl+";
  if (accel.fVirt & win::FALT) name += "Alt+";
  if (accel.fVirt & win::FSHIFT) name += "Shift+";
  constexpr win::WORD kF1 = 0x70, kF12 = 0x7B;
  if (accel.key >= kF1 && accel.key <= kF12) return name + "F" + std::to_string(accel.key - kF1 + 1);
  return name + static_cast<char>(accel.key);
}

TEST_F(ManualTest, IsCodePage932WithCarriageReturnLineFeedsInAtMost32Topics) {
  ASSERT_FALSE(manual.empty()) << MIVU_MANUAL;
  EXPECT_TRUE(win::Cp932ToUtf8(manual).has_value());
  for (std::size_t i = 0; i < manual.size(); ++i) {
    if (manual[i] == '\n') {
      ASSERT_TRUE(i > 0 && manual[i - 1] == '\r') << "a bare line feed at " << i;
    }
  }
  const HelpTopics topics = SplitHelpFile(manual);
  EXPECT_LE(topics.titles.size(), kMaxHelpTopics);
  EXPECT_EQ(topics.titles.size(), topics.texts.size()) << "every title has its text";
  EXPECT_GE(topics.titles.size(), 20u);
  // The text box has no scroll bar: a topic fits it, 22 double-byte characters
  // wide and 19 lines high.
  constexpr std::size_t kLineBytes = 44, kTopicLines = 19;
  for (std::size_t k = 0; k < topics.texts.size(); ++k) {
    const std::string& text = topics.texts[k];
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      EXPECT_LE(end - start, kLineBytes) << "topic " << k << ": " << *win::Cp932ToUtf8(text.substr(start, end - start));
      start = end + 2;
    }
    EXPECT_LE(lines, kTopicLines) << "topic " << k;
  }
  // The markers pair: nothing is left over after the last topic.
  EXPECT_EQ(manual.substr(manual.size() - 4), "##\r\n");
}

// Where the text of a table's line starts, in the columns of a fixed-pitch face
// (a byte a column in code page 932): after the first run of blanks that holds a
// full-width blank, or after the blanks a continued line starts with; npos for
// a line that is no row of a table.
std::size_t TextColumn(const std::string& line) {
  constexpr char kWideBlank[] = "\x81\x40";
  auto blank_at = [&](std::size_t i) { return line[i] == ' ' || line.compare(i, 2, kWideBlank) == 0; };
  auto skip_blanks = [&](std::size_t i) {
    while (i < line.size() && blank_at(i)) i += line[i] == ' ' ? 1 : 2;
    return i < line.size() ? i : std::string::npos;
  };
  if (line.empty()) return std::string::npos;
  if (blank_at(0)) return skip_blanks(0);
  for (std::size_t i = 0; i < line.size(); i += win::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1)
    if (line.compare(i, 2, kWideBlank) == 0) return skip_blanks(i);
  return std::string::npos;
}

// The help viewer's face is fixed-pitch: a table's rows, keys and their
// continued lines start their text in one column. A row a column or two off
// (a half-width key padded as if full-width, a full-width arrow counted as
// narrow) is a fault; rows far off are free text.
TEST_F(ManualTest, TablesKeepTheirTextColumn) {
  constexpr std::size_t kNearMiss = 2;
  const HelpTopics topics = SplitHelpFile(manual);
  for (std::size_t k = 0; k < topics.texts.size(); ++k) {
    const std::string& text = topics.texts[k];
    std::vector<std::vector<std::string>> blocks(1);
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      if (line.empty()) {
        blocks.emplace_back();
      } else {
        blocks.back().push_back(line);
      }
      start = end + 2;
    }
    for (const std::vector<std::string>& block : blocks) {
      std::vector<std::pair<std::size_t, const std::string*>> rows;
      std::map<std::size_t, int> counts;
      for (const std::string& line : block) {
        const std::size_t column = TextColumn(line);
        if (column == std::string::npos || column <= kNearMiss) continue;
        rows.emplace_back(column, &line);
        ++counts[column];
      }
      if (rows.size() < 3) continue;
      std::size_t common = 0;
      int most = 0;
      for (const auto& [column, count] : counts) {
        if (count > most) {
          common = column;
          most = count;
        }
      }
      for (const auto& [column, line] : rows) {
        const std::size_t off = column > common ? column - common : common - column;
        EXPECT_FALSE(off != 0 && off <= kNearMiss)
            << "topic " << k << ", column " << column << " of " << common << ": " << *win::Cp932ToUtf8(*line);
      }
    }
  }
}

TEST_F(ManualTest, NamesEveryAcceleratorAndMenuCommand) {
  const std::vector<win::ACCEL>* table = win::FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(table, nullptr);
  for (const win::ACCEL& accel : *table) {
    const std::string name = KeyName(accel);
    EXPECT_NE(manual.find(name), std::string::npos) << name << " (command " << accel.cmd << ")";
  }
  const win::MenuResource* menu = win::FindMenu(IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  for (const auto& popup : menu->popups) {
    for (const auto& item : popup.items) {
      if (item.id == 0) continue;
      // The item's name without its mnemonic, its dots and its key.
      const std::string name = item.text.substr(0, item.text.find("(&"));
      EXPECT_NE(manual.find(name), std::string::npos) << *win::Cp932ToUtf8(name);
    }
  }
}

}  // namespace
