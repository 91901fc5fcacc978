/*
 * Drives the folder browser and the colour dialog without a user: a hook is installed before the
 * dialog opens, and it reads what is shown or picks or cancels through a CommonDialogDriver.
 * Message boxes go to a handler that records their text and answers OK at once. The fixture takes
 * both out after each test.
 */
#include "platform/gui/common_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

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

TEST_F(CommonDialogsTest, FolderBrowserTranslatesHostAndProgramPaths) {
  mivu_test::TempConfig config;
  const std::string c = config.Host("c"), e = config.Host("mo");
  config.SetDrives({"C: fixed " + c, "E: removable " + e});
  config.Host("c/Photos/1997");
  config.Host("outside");

  struct Case {
    const char* name;
    const char* initial;         // program path to preselect
    std::string opens_at;        // host folder the browser shows first
    std::string choose;          // host folder picked; empty: cancel
    bool accepted;               // the pick was taken
    const char* result;          // program path returned
  };
  // The third row names a start folder that does not exist, and the browser falls back to the
  // drive's root. The last picks a host folder that no drive maps, so it has no program path to
  // return.
  const Case cases[] = {
      {"into a sub-folder", "C:\\Photos", c + "/Photos", c + "/Photos/1997", true, "C:\\Photos\\1997"},
      {"case as on disk", "c:\\photos", c + "/Photos", e, true, "E:\\"},
      {"missing start", "C:\\gone", c, c + "/Photos", true, "C:\\Photos"},
      {"outside every drive", "E:", e, config.root() + "/outside", false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    boxes.clear();
    std::string seen_title, opened_at;
    bool accepted = true;
    win::SetCommonDialogHook([&](win::CommonDialogDriver& d) {
      seen_title = d.Title();
      opened_at = d.CurrentHostFolder();
      accepted = d.ChooseHostFolder(k.choose);
      // After a refused pick the hook cancels, so that BrowseForFolder can return.
      if (!accepted) d.Cancel();
    });
    // A marker that shows whether the output was written: it must survive a refused pick.
    std::string chosen = "unchanged";
    const win::BOOL ok =
        win::BrowseForFolder(nullptr, Sjis("移動先フォルダを選択してください").c_str(), k.initial,
                             win::BIF_RETURNONLYFSDIRS | win::BIF_DONTGOBELOWDOMAIN, &chosen);
    EXPECT_EQ(seen_title, Sjis("移動先フォルダを選択してください"));
    // Compared as paths, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(opened_at), std::filesystem::path(k.opens_at));
    EXPECT_EQ(accepted, k.accepted);
    EXPECT_EQ(ok, k.accepted ? win::TRUE : win::FALSE);
    if (k.accepted) {
      EXPECT_EQ(chosen, k.result);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(chosen, "unchanged");
      EXPECT_EQ(boxes.size(), 1u);  // the refusal is told
    }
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
