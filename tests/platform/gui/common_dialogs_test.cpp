#include "platform/gui/common_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/qt_window_internal.h"
#include "tests/support/test_support.h"

namespace {

std::string Sjis(const char* utf8) { return win::Utf8ToCp932Lossy(utf8); }

class CommonDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::host::EnsureApplication();
    // The handler writes into this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      boxes.push_back(text);
      return win::IDOK;
    });
  }
  void TearDown() override {
    win::SetCommonDialogHook(nullptr);
    win::SetMessageBoxHandler(nullptr);
  }
  std::vector<std::string> boxes;
};

// The browser the program opens: its tree, edit box and buttons.
struct BrowserWindow {
  QDialog* dialog = nullptr;
  QTreeWidget* tree = nullptr;
  QLineEdit* edit = nullptr;
};
BrowserWindow ShownBrowser() {
  BrowserWindow w;
  w.dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (w.dialog) {
    w.tree = w.dialog->findChild<QTreeWidget*>();
    w.edit = w.dialog->findChild<QLineEdit*>();
  }
  return w;
}

void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier), release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// The names under an item of the tree, once it is opened.
std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
  item->setExpanded(true);
  std::vector<std::string> texts;
  for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
  return texts;
}

class FolderBrowserTest : public CommonDialogsTest {
 protected:
  FolderBrowserTest() : c(config.Host("c")), e(config.Host("mo")) {
    config.SetDrives({"C: fixed " + c, "E: removable " + e});
    config.Host("c/Photos/1997");
  }
  // Opens the browser at initial; in its loop, body drives it.
  win::BOOL Browse(const char* initial, std::function<void(win::CommonDialogDriver&)> body, std::string* chosen) {
    win::SetCommonDialogHook(std::move(body));
    return win::BrowseForFolder(nullptr, Sjis("移動先フォルダを選択してください").c_str(), initial,
                                win::BIF_RETURNONLYFSDIRS | win::BIF_DONTGOBELOWDOMAIN, chosen);
  }
  // The host folder of a program path on C: or E:.
  std::string HostOf(const std::string& program) const {
    std::string rest = program.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const std::string& root = program[0] == 'E' ? e : c;
    return rest.empty() ? root : root + "/" + rest;
  }
  mivu_test::TempConfig config;
  const std::string c, e;
};

TEST_F(FolderBrowserTest, ShowsAndTakesProgramPaths) {
  ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* initial;  // program path to preselect
    const char* shown;    // what the browser shows first
    std::string typed;    // typed into its edit box before OK; empty: OK on what it shows
    const char* result;   // program path returned; null: refused, told, still open
  };
  const Case cases[] = {
      {"into a sub-folder", "C:\\Photos", "C:\\Photos", "C:\\Photos\\1997", "C:\\Photos\\1997"},
      {"case as on disk", "c:\\photos\\1997\\", "C:\\Photos\\1997", "", "C:\\Photos\\1997"},
      {"a missing start opens at what exists", "C:\\Photos\\gone\\deeper", "C:\\Photos", "", "C:\\Photos"},
      {"a name under the folder shown", "C:\\Photos", "C:\\Photos", "1997", "C:\\Photos\\1997"},
      {"a drive's root", "E:", "E:\\", "e:", "E:\\"},
      {"no mapped drive", "Q:\\x", "C:\\", "C:\\Photos", "C:\\Photos"},
      {"a folder that is not there", "C:\\", "C:\\", "C:\\Nothing", nullptr},
      {"a named pipe", "C:\\", "C:\\", "C:\\pipe", nullptr},
      {"a host path", "C:\\", "C:\\", c + "/Photos", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    boxes.clear();
    std::string title, shown, host_shown;
    bool accepted = true;
    std::string chosen = "unchanged";
    const win::BOOL ok = Browse(
        k.initial,
        [&](win::CommonDialogDriver& d) {
          title = d.Title();
          shown = d.CurrentFolder();
          host_shown = d.CurrentHostFolder();
          accepted = d.ChooseFolder(k.typed.empty() ? shown : k.typed);
          if (!accepted) d.Cancel();
        },
        &chosen);
    EXPECT_EQ(title, Sjis("移動先フォルダを選択してください"));
    EXPECT_EQ(shown, k.shown);
    EXPECT_EQ(host_shown, HostOf(k.shown));
    EXPECT_EQ(accepted, k.result != nullptr);
    EXPECT_EQ(ok, k.result ? win::TRUE : win::FALSE);
    EXPECT_EQ(chosen, k.result ? k.result : "unchanged");
    EXPECT_EQ(boxes.size(), k.result ? 0u : 1u);  // a refusal is told
  }
}

TEST_F(FolderBrowserTest, EnterTakesTheFolderShown) {
  for (const char* start : {"C:\\Photos\\1997", "E:"}) {
    SCOPED_TRACE(start);
    std::string chosen;
    bool found = false;
    const win::BOOL ok = Browse(
        start,
        [&](win::CommonDialogDriver& d) {
          const BrowserWindow w = ShownBrowser();
          found = w.tree != nullptr;
          if (found) PressKey(w.tree, Qt::Key_Return);  // the tree has the focus as the browser opens
          if (ShownBrowser().dialog) d.Cancel();          // Enter did nothing: the test goes on
        },
        &chosen);
    ASSERT_TRUE(found);
    EXPECT_EQ(ok, win::TRUE);
    EXPECT_EQ(chosen, std::string(start) == "E:" ? "E:\\" : start);
  }
  // Typed, then Enter in the edit box.
  std::string chosen;
  Browse(
      "C:\\",
      [&](win::CommonDialogDriver& d) {
        const BrowserWindow w = ShownBrowser();
        if (w.edit) {
          w.edit->setText(QStringLiteral("Photos"));
          PressKey(w.edit, Qt::Key_Return);
        }
        if (ShownBrowser().dialog) d.Cancel();
      },
      &chosen);
  EXPECT_EQ(chosen, "C:\\Photos");
}

// The tree shows the drives by letter and folders by name, in Japanese, each
// name whole however long; what is no folder, or hidden, is not listed.
TEST_F(FolderBrowserTest, TheTreeListsFoldersWholeAndInJapanese) {
  const std::string long_name(120, 'n');
  config.Host("c/Photos/" + long_name);
  config.Host("c/Photos/.cache");
  config.Host("c/Photos/B");
  mivu_test::WriteHostFile(c + "/Photos/a.jpg", "x");
  ASSERT_EQ(mkfifo((c + "/Photos/pipe").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(c + "/Photos/1997", c + "/Photos/linked");
  std::filesystem::create_directory_symlink(c + "/Photos/gone", c + "/Photos/dangling");

  std::vector<std::string> drives, names, texts;
  int columns = 0, width = 0, needed = 1;
  Browse(
      ("C:\\Photos\\" + long_name).c_str(),
      [&](win::CommonDialogDriver& d) {
        const BrowserWindow w = ShownBrowser();
        if (!w.tree) {
          d.Cancel();
          return;
        }
        for (int i = 0; i < w.tree->topLevelItemCount(); ++i)
          drives.push_back(w.tree->topLevelItem(i)->text(0).toStdString());
        names = ChildTexts(w.tree->currentItem()->parent());
        columns = w.tree->columnCount();
        // The long name's cell holds its text whole.
        QTreeWidgetItem* shown = w.tree->currentItem();
        width = w.tree->visualItemRect(shown).width();
        needed = w.tree->fontMetrics().horizontalAdvance(shown->text(0));
        texts.push_back(w.dialog->windowTitle().toStdString());
        for (QLabel* label : w.dialog->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
        for (QAbstractButton* button : w.dialog->findChildren<QAbstractButton*>())
          texts.push_back(button->text().toStdString());
        d.Cancel();
      },
      nullptr);
  EXPECT_EQ(drives, (std::vector<std::string>{"ローカル ディスク (C:)", "リムーバブル ディスク (E:)"}));
  EXPECT_EQ(names, (std::vector<std::string>{"1997", "B", "linked", long_name}));
  EXPECT_EQ(columns, 1);  // a tree of names, as the shell's browser: no column to cut
  EXPECT_GE(width, needed);
  ASSERT_FALSE(texts.empty());
  for (const std::string& text : texts) {
    // Every word is Japanese but the button "OK".
    const bool japanese = std::any_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) != 0; });
    EXPECT_TRUE(japanese || text == "OK") << text;
  }
}

TEST_F(CommonDialogsTest, ColorDialogReturnsTheChosenColour) {
  win::COLORREF seen = 0;
  win::SetCommonDialogHook([&](win::CommonDialogDriver& d) {
    // Read before the choice, this is the colour given to the constructor.
    seen = d.CurrentColor();
    d.ChooseColor(win::RGB(10, 200, 30));
  });
  win::CColorDialog dialog(win::RGB(128, 128, 0));
  EXPECT_EQ(dialog.DoModal(), win::IDOK);
  EXPECT_EQ(seen, win::RGB(128, 128, 0));
  EXPECT_EQ(dialog.GetColor(), win::RGB(10, 200, 30));

  win::SetCommonDialogHook([](win::CommonDialogDriver& d) { d.Cancel(); });
  win::CColorDialog cancelled(win::RGB(1, 2, 3));
  EXPECT_EQ(cancelled.DoModal(), win::IDCANCEL);
  // Cancelling leaves the colour the dialog was built with.
  EXPECT_EQ(cancelled.GetColor(), win::RGB(1, 2, 3));
}

TEST_F(CommonDialogsTest, QtsOwnDialogsSpeakJapanese) {
  // The buttons of the colour dialog and the folder browser come from Qt.
  const QString cancel = QString::fromUtf16(u"\u30ad\u30e3\u30f3\u30bb\u30eb");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
  // Checks only that a translation is loaded: any text other than the English source passes.
  EXPECT_NE(QCoreApplication::translate("QColorDialog", "&Basic colors"), QStringLiteral("&Basic colors"));
}

}  // namespace
