/*
 * Compares the program's menu, accelerators, toolbars, strings and icon with literal expected
 * values. The resources are registered once for the suite, then each test looks them up by id and
 * only reads them. Command ids link the tables: 32821 is both Ctrl+Q and a toolbar button.
 * Japanese text is written here in UTF-8 and converted, because the resources hold code page 932.
 */
#include "res/resources.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp932.h"
#include "platform/gui/resources.h"
#include "res/resource_ids.h"

namespace {

// value() throws for text that code page 932 cannot express, so a mistyped expectation fails its
// test.
std::string Sjis(const char* utf8) { return win::Utf8ToCp932(utf8).value(); }

class ResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterProgramResources(); }
};

TEST_F(ResourcesTest, MenuHasBothPopupsWithTheirItemsInOrder) {
  const win::MenuResource* menu = win::FindMenu(IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->popups.size(), 2u);
  EXPECT_EQ(menu->popups[0].text, Sjis("ﾌｫﾙﾀﾞ(&F)"));
  EXPECT_EQ(menu->popups[1].text, Sjis("ｵﾌﾟｼｮﾝ(&O)"));
  std::vector<unsigned> ids;
  for (const auto& popup : menu->popups) {
    for (const auto& item : popup.items) ids.push_back(item.id);
  }
  // The items of both popups in one list; 0 is an entry without a command.
  EXPECT_EQ(ids, (std::vector<unsigned>{57601, 32816, 32824, 0, 32827, 32828, 32847, 32829, 57643, 0, 57665, 32826,
                                        32800, 0, 32817, 32837, 0, 32793, 0, 32798}));
  EXPECT_EQ(menu->popups[0].items[0].text, Sjis("ﾌｫﾙﾀﾞを開く(&O)...\tCtrl+O"));
  EXPECT_EQ(menu->popups[0].items[6].text, Sjis("コピー(&C)\tCtrl+C"));
  EXPECT_EQ(menu->popups[0].items[8].text, Sjis("元に戻す(&Z)\tCtrl+Z"));
  EXPECT_EQ(menu->popups[1].items.back().text, Sjis("ﾍﾙﾌﾟ(&H)...\t [F1]"));
}

TEST_F(ResourcesTest, AcceleratorTable) {
  const std::vector<win::ACCEL>* table = win::FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(table, nullptr);
  // The modifiers must match exactly, so Ctrl+Shift+O would not be found as Ctrl+O. A missing key
  // gives 0, which equals none of the expected commands.
  auto command_of = [&](win::BYTE modifiers, unsigned key) -> unsigned {
    for (const win::ACCEL& a : *table) {
      if (a.key == key && a.fVirt == (win::FVIRTKEY | modifiers)) return a.cmd;
    }
    return 0;
  };
  EXPECT_EQ(command_of(win::FALT, '1'), 32801u);
  EXPECT_EQ(command_of(win::FALT, '7'), 32807u);
  EXPECT_EQ(command_of(win::FALT, '0'), 32811u);
  EXPECT_EQ(command_of(win::FCONTROL, 'O'), 57601u);
  EXPECT_EQ(command_of(win::FCONTROL, 'Q'), 32821u);
  EXPECT_EQ(command_of(win::FCONTROL, 'K'), 32793u);
  EXPECT_EQ(command_of(win::FCONTROL, 'Z'), 57643u);
  EXPECT_EQ(command_of(win::FCONTROL, 'C'), 32847u);
  EXPECT_EQ(command_of(0, 0x70), 32818u);
  EXPECT_EQ(table->size(), 23u);
  // No key is given to two commands.
  std::set<std::pair<int, int>> keys;
  // insert reports false for a pair already in the set. The modifiers are part of it, so one key
  // may serve under both Ctrl and Alt.
  for (const win::ACCEL& a : *table) EXPECT_TRUE(keys.insert({a.fVirt, a.key}).second) << a.key;
}

TEST_F(ResourcesTest, ToolbarsHoldTheirButtonsEachWithItsOwnPicture) {
  // One row for each toolbar, in the order of the ids 128 to 130, which the loop below relies on
  // for its index.
  const std::vector<unsigned> expected[] = {
      {32846, 32845, 0, 32814, 0, 32821, 32822, 32819, 32838, 0, 32801, 32802, 32803, 32804, 32805, 32806, 32807,
       32808, 32809, 32811, 0, 32818},
      {32846, 32845, 0, 32813, 32801, 32802, 32803, 32804, 32805, 32806, 32818},
      {32846, 32845, 0, 32814, 0, 32833, 32832, 32834, 32819, 0, 32801, 32802, 32803, 32804, 32805, 32806, 32807,
       32808, 32809, 32811, 0, 32818},
  };
  std::set<std::vector<win::COLORREF>> all_pictures;
  std::set<unsigned> all_commands;
  for (unsigned id : {128u, 129u, 130u}) {
    const win::ToolBarResource* bar = win::FindToolBar(id);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons, expected[id - 128]) << id;
    std::size_t k = 0;
    for (unsigned command : bar->buttons) {
      // A 0 entry has no picture, so k moves on only for commands and must end at the number of
      // pictures.
      if (command == 0) continue;
      ASSERT_LT(k, bar->images.size());
      const auto& picture = bar->images[k++];
      ASSERT_EQ(picture.size(), 16u * 15u);
      // A picture with all 240 pixels transparent would be an invisible button.
      EXPECT_NE(std::count(picture.begin(), picture.end(), win::kToolTransparent), 16 * 15) << command;
      EXPECT_EQ(std::count(picture.begin(), picture.end(), win::RGB(255, 0, 255)), 0) << command << " has no picture";
      all_pictures.insert(picture);
      all_commands.insert(command);
    }
    EXPECT_EQ(k, bar->images.size());
  }
  // A command on several bars, such as 32846, counts once if its picture is the same everywhere.
  // Two commands sharing a picture make the first number smaller; one command drawn in two ways
  // makes it larger.
  EXPECT_EQ(all_pictures.size(), all_commands.size()) << "every command looks different";
}

TEST_F(ResourcesTest, StringTableHasPromptsTipsAndFrameworkStrings) {
  EXPECT_EQ(win::LoadString(57344), "MIVU");
  EXPECT_EQ(win::LoadString(57345), Sjis("ﾚﾃﾞｨ"));
  EXPECT_EQ(win::GetStringField(128, 0), "MIVU");
  EXPECT_EQ(win::GetStringField(128, 5), "MIVU.Document");
  EXPECT_EQ(win::GetStringField(128, 6), "MIVU Document");
  EXPECT_EQ(win::GetStringField(32814, 0), Sjis("全画面を使用し、タイル貼りで表示"));
  EXPECT_EQ(win::GetStringField(32814, 1), Sjis("タイル表示"));
  // A field that the string does not have reads as empty.
  EXPECT_EQ(win::GetStringField(32829, 1), "") << "a prompt without a tip";
  EXPECT_EQ(win::GetStringField(32819, 0), Sjis("設定したフォルダへ移動  +Shiftｷｰで移動先設定"));
  EXPECT_EQ(win::LoadString(32801), "") << "column buttons have no string";
  const win::IconResource* icon = win::FindIcon(128);
  ASSERT_NE(icon, nullptr);
  // The icon is square, with one value for each pixel.
  EXPECT_EQ(icon->argb.size(), static_cast<std::size_t>(icon->size * icon->size));
}

}  // namespace
