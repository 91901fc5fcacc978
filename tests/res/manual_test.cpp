// The manual beside the built program: the help viewer's format, and every key
// of the accelerator table and every menu command named in it.
#include <gtest/gtest.h>

#include <string>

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
