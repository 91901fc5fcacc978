// The image details dialog in the running program, opened from the grid: the
// file facts, the orientation and comment written back into the thumbnail, the
// destination box, and the actions on the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "navigation/rename_folder_dlg.h"
#include "platform/cfile.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/messages.h"
#include "platform/process.h"
#include "res/control_ids.h"
#include "res/resource_ids.h"
#include "tests/support/popup_step.h"
#include "tests/support/program_fixture.h"
#include "tests/support/window_driver.h"
#include "thumbs/thumbnail_file.h"
#include "viewer/image_info_dlg.h"
#include "viewer/image_wnd.h"

namespace {

namespace fs = std::filesystem;

// Tests of the details dialog as a user reaches it. A test queues its steps in windows first and
// then sends the click or key that opens the dialog: the dialog runs inside that call, so a step
// queued afterwards would come too late, and the checks after the call see the finished result.
class ImageInfoProgramTest : public mivu_test::ProgramFixture {
 protected:
  // Message boxes are answered with OK and their texts kept, so a test can also prove that none
  // appeared.
  void SetUp() override {
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
      boxes.push_back(text);
      return win::IDOK;
    });
  }
  // The program stops while the handlers are still in place. They must then be cleared, since the
  // message box handler holds a pointer to this fixture.
  void TearDown() override {
    Stop();
    win::SetCommonDialogHook(nullptr);
    win::SetMessageBoxHandler(nullptr);
  }
  // Store, pictures and profile must exist before Start. Ticking until idle lets the thumbnails be
  // made, so tests can read them from the disk straight away.
  void StartOnPhotos(const std::vector<mivu_test::PictureSpec>& pictures) {
    MakeStore();
    MakePictures("c/Photos", pictures);
    WriteStandardProfile();
    Start();
    TickUntilIdle();
  }
  // Gives the program's own entry and not a copy: tests clear its picture or its mark through this
  // reference to set up a state.
  ImageEntry& Entry(int index) const { return table().entries[static_cast<std::size_t>(index)]; }
  std::string ThumbnailOf(int index) const { return view->GetDocument()->GetThumbnailPath(Entry(index)); }
  // Turns a program path into the host's by cutting the three characters of "C:\" and turning the
  // slashes: "C:\Photos\a.jpg" becomes "/c/Photos/a.jpg" under the test's root. The path must be a
  // full one on drive C.
  std::string Host(const std::string& program_path) const {
    std::string relative = program_path.substr(3);
    for (char& c : relative)
      if (c == '\\') c = '/';
    return config.root() + "/c/" + relative;
  }
  // Opens the details of entry index with a right click on its cell.
  void RightClick(int index) {
    // The origin depends on the scroll position, so it is worked out anew for each click; 5 pixels
    // further in lies within the cell.
    const win::POINT at = CellOrigin(view->layout(), index, view->scroll_position);
    view->SendMessage(win::WM_RBUTTONDOWN, 0,
                      win::MAKELPARAM(static_cast<unsigned>(at.x + 5), static_cast<unsigned>(at.y + 5)));
  }
  // The next details dialog is handed to body, which closes it.
  void ThenDetails(std::function<void(CImageInfoDlg&)> body) {
    // body is captured by value because the step runs after this function has returned. The cast
    // tells the details dialog from any other window, and only a match counts as handled.
    windows.Then([body](win::CWnd* window) {
      auto* dialog = dynamic_cast<CImageInfoDlg*>(window);
      if (dialog == nullptr) return false;
      body(*dialog);
      return true;
    });
  }
  // The next rename dialog gets the new name and OK.
  void ThenRename(const std::string& new_name) {
    // The name is copied into the step: callers pass temporaries that are gone by the time the
    // dialog opens.
    windows.Then([new_name](win::CWnd* window) {
      auto* dialog = dynamic_cast<CRenameFolderDlg*>(window);
      if (dialog == nullptr) return false;
      dialog->SetDlgItemText(IDC_RENAME_NEW, new_name.c_str());
      Press(*dialog, win::IDOK);
      return true;
    });
  }
  void ThenPopup() { windows.Then(mivu_test::RecordPopup(&popups)); }
  // A repaint the window system asked for is served first, then the picture.
  void ServeFullImageRequest() {
    // At most ten ticks, so that a request that is never served fails the test's next check and
    // does not hang the run.
    for (int i = 0; i < 10 && view->full_image_request; ++i) Tick();
  }
  // The id must belong to a button of this dialog, as the cast is not checked.
  static void Press(win::CWnd& dialog, int id) {
    static_cast<win::CButton*>(dialog.GetDlgItem(id))->Click();
  }

  mivu_test::WindowDriver windows;
  // Texts in the order they appeared: boxes from the message box handler, popups from the steps
  // queued with ThenPopup.
  std::vector<std::string> boxes, popups;
};

// The dialog's form of a time, with a two-digit year: tm_year counts from 1900, so 2024 is 124 and
// prints as 24, and tm_mon counts from 0. The label and the 17 characters of the time must fit in
// text, or the end is cut.
std::string LocalTimeText(const char* label, std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%s%02d/%02d/%02d %02d:%02d:%02d", label, local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

TEST_F(ImageInfoProgramTest, TurningAndACommentAreWrittenIntoTheThumbnailKeepingItsTimes) {
  StartOnPhotos({{"a.jpg", 64, 48}, {"b.jpg", 64, 48}});
  view->SelectEntry(0, 1);
  view->OnKeyDown(win::VK_SPACE, 1, 0);
  ServeFullImageRequest();  // the image window shows a
  ASSERT_EQ(g_image_shown, 1);
  // Taken before the dialog opens, to show below that rewriting the thumbnail leaves its
  // modification time as it was.
  win::CFileStatus before;
  ASSERT_TRUE(win::CFile::GetStatus(ThumbnailOf(0).c_str(), before));
  // Exactly as long as the edit box allows, so the last byte must survive as well.
  const std::string comment(100, 'c');

  ThenDetails([&](CImageInfoDlg& d) {
    EXPECT_EQ(d.GetWindowText(), "■ C:\\Photos\\a.jpg のﾌﾟﾛﾊﾟﾃｨ");
    EXPECT_EQ(d.GetDlgItemText(IDC_INFO_PICTURE_SIZE), "64x48");
    char size_text[16];
    // Whole kilobytes, rounded down and padded to four places: 2500 bytes give "   2 KB".
    std::snprintf(size_text, sizeof size_text, "%4d KB", static_cast<int>(Entry(0).size >> 10));
    EXPECT_EQ(d.GetDlgItemText(IDC_INFO_FILE_SIZE), size_text);
    EXPECT_EQ(d.GetDlgItemText(IDC_INFO_CREATED), LocalTimeText("作成：", Entry(0).creation_time));
    EXPECT_EQ(d.GetDlgItemText(IDC_INFO_MODIFIED), LocalTimeText("更新：", Entry(0).modification_time));
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_INFO_ROTATE_NONE), win::BST_CHECKED);
    d.DrawPreview();
    EXPECT_EQ(d.full_size.cx, 64);
    // The quarter turn swaps 64x48 to 48x64; turning upside down on top of it leaves the sides as
    // they are.
    Press(d, IDC_INFO_ROTATE_RIGHT);
    Press(d, IDC_INFO_UPSIDE_DOWN);
    EXPECT_EQ(d.full_size.cx, 48);  // decoded again, a quarter turn
    EXPECT_EQ(d.full_size.cy, 64);
    auto* edit = static_cast<win::CEdit*>(d.GetDlgItem(IDC_INFO_COMMENT));
    EXPECT_EQ(edit->GetLimitText(), 100);
    d.SetDlgItemText(IDC_INFO_COMMENT, comment.c_str());
    Press(d, win::IDOK);
  });
  RightClick(0);
  EXPECT_EQ(windows.pending(), 0);

  std::vector<unsigned char> file;
  // The return value is the trailer's offset in file, with 0 for failure, so it is checked before
  // anything is read through it.
  const std::size_t trailer = LoadThumbnailFile(ThumbnailOf(0).c_str(), file);
  ASSERT_NE(trailer, 0u);
  EXPECT_EQ(TrailerOrientation(file.data() + trailer), 5);  // 右 with 上下
  EXPECT_EQ(TrailerComment(file.data() + trailer), comment);
  win::CFileStatus after;
  ASSERT_TRUE(win::CFile::GetStatus(ThumbnailOf(0).c_str(), after));
  EXPECT_EQ(after.m_mtime, before.m_mtime);
  // The grid holds the thumbnail read again, and the image window shows the turn.
  ASSERT_NE(Entry(0).info_trailer, nullptr);
  EXPECT_EQ(TrailerOrientation(Entry(0).info_trailer), 5);
  // The image window is showing this very picture, so OK has asked for it to be loaded again; the
  // ticks below serve that request.
  EXPECT_EQ(view->full_image_request, 1);
  ServeFullImageRequest();
  EXPECT_EQ(g_image_wnd->picture_width, 48);
  EXPECT_TRUE(boxes.empty());
}

// Two stored orientations that the dialog's visible buttons cannot express must come through OK
// unchanged, while the comment is still written.
TEST_F(ImageInfoProgramTest, AHalfTurnAndTheFailedMarkAreKeptWhateverTheControlsShow) {
  StartOnPhotos({{"a.jpg", 64, 48}, {"b.jpg", 64, 48}});
  struct Case {
    const char* name;
    int stored;
    int button;  // pressed before OK; 0: none
    int rotation_shown;
    int kept;
  };
  // A stored 8 appears as rotation 2 and stays 8 when no button is pressed. A stored -1 appears as
  // rotation 0 and stays -1 even though the right turn is pressed.
  const Case cases[] = {
      {"half turn", 8, 0, 2, 8},
      {"failed to decode", -1, IDC_INFO_ROTATE_RIGHT, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UpdateThumbnailInfo(ThumbnailOf(0).c_str(), c.stored, ""), 1);
    Entry(0).picture.clear();  // not painted since: the dialog reads the file
    // The trailer pointer points into the bytes of picture, so the two are cleared together; a
    // pointer left behind would dangle.
    Entry(0).info_trailer = nullptr;
    ThenDetails([&](CImageInfoDlg& d) {
      EXPECT_EQ(d.rotation, c.rotation_shown);
      EXPECT_FALSE(d.GetDlgItem(IDC_INFO_ROTATE_HALF)->IsWindowVisible());
      if (c.button != 0) Press(d, c.button);
      d.DrawPreview();
      if (c.stored < 0) {
        EXPECT_EQ(d.full_size.cx, 320);  // black, the file not read
      }
      // A new comment in the file proves that OK did write it. Without that, an unchanged
      // orientation would show nothing.
      d.SetDlgItemText(IDC_INFO_COMMENT, c.name);
      Press(d, win::IDOK);
    });
    RightClick(0);
    std::vector<unsigned char> file;
    const std::size_t trailer = LoadThumbnailFile(ThumbnailOf(0).c_str(), file);
    ASSERT_NE(trailer, 0u);
    EXPECT_EQ(TrailerOrientation(file.data() + trailer), c.kept);
    EXPECT_EQ(TrailerComment(file.data() + trailer), c.name);
  }
}

TEST_F(ImageInfoProgramTest, TheDestinationBoxShowsTheTailOfALongDestinationAndTurnsWhiteWhenChosen) {
  struct Case {
    std::string destination;
    std::string shown;
  };
  // 28 bytes are the most shown whole. Of 29 bytes the last 27 are kept behind the dots, hence
  // substr(2). For the 30 bytes below, the last 27 would begin at offset 3, the second byte of a
  // character, so the tail begins at 4 and holds 13 whole characters.
  const std::string d28 = "C:\\" + std::string(25, 'x'), d29 = "C:\\" + std::string(26, 'y');
  std::string double_bytes = "C:";
  for (int i = 0; i < 14; ++i) double_bytes += "表";  // 30 bytes: the cut falls on a trail byte
  const Case cases[] = {
      {d28, d28},
      {d29, "…" + d29.substr(2)},
      {double_bytes, "…" + double_bytes.substr(4)},
  };
  for (const Case& c : cases) EXPECT_EQ(CImageInfoDlg::DestinationText(c.destination), c.shown) << c.destination;

  config.Host("c/Sorted");
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  // Answers the folder browser that the choose button opens, so it must be set before the dialog
  // runs.
  win::SetCommonDialogHook([this](win::CommonDialogDriver& browser) { browser.ChooseHostFolder(Host("C:\\Sorted")); });
  ThenDetails([&](CImageInfoDlg& d) {
    d.OnPaint();
    win::CClientDC box(&d.destination_box);
    EXPECT_EQ(box.GetPixel(2, 2), 0xC0C0C0u);  // no destination chosen in this run
    Press(d, IDC_INFO_CHOOSE_DEST);
    EXPECT_EQ(d.destination, "C:\\Sorted");
    EXPECT_EQ(box.GetPixel(2, 2), 0xFFFFFFu);
    win::PumpWaitingMessages();  // the window system gives the dialog back its activation
    EXPECT_EQ(win::CWnd::GetFocus(), &d.move_button);
    Press(d, IDC_INFO_MOVE);
  });
  RightClick(0);
  // The choice outlives the dialog: the view marks it as made in this run and the profile keeps
  // the folder.
  EXPECT_EQ(view->destination_chosen, 1);
  EXPECT_EQ(win::GetProfileString("JPEG_DATA", "MOVE_TO", ""), "C:\\Sorted");
  EXPECT_TRUE(fs::exists(Host("C:\\Sorted\\a.jpg")));
  EXPECT_EQ(table().count, 1);
  EXPECT_EQ(StatusText(), "a.jpg → C:\\Sorted");
}

TEST_F(ImageInfoProgramTest, RenamingRefusesTakenAndUnfitNamesAndStaysAfterEscape) {
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  // Worked out before the rename, because the thumbnail's path follows the entry's name;
  // afterwards the same call gives the new path.
  const std::string old_thumbnail = Host(ThumbnailOf(0));
  ThenDetails([&](CImageInfoDlg& d) {
    Press(d, IDC_INFO_RENAME);  // runs the rename dialogs and popups queued below
    EXPECT_EQ(d.file_name, "renamed.jpg");
    EXPECT_EQ(d.GetWindowText(), "■ C:\\Photos\\renamed.jpg のﾌﾟﾛﾊﾟﾃｨ");
    // The command Escape sends. Cancelling the details does not take back a rename that is already
    // done.
    d.SendMessage(win::WM_COMMAND, win::MAKEWPARAM(win::IDCANCEL, win::BN_CLICKED), 0);
  });
  // The queue follows the order in which the windows open: each refused name brings a popup and
  // then the rename dialog again, until the fourth name is accepted and control returns to the
  // details.
  ThenRename("b");  // taken
  ThenPopup();
  ThenRename("x:y");  // no file name
  ThenPopup();
  ThenRename(std::string(252, 'n'));  // with ".jpg" longer than an entry holds
  ThenPopup();
  ThenRename("renamed");
  RightClick(0);
  EXPECT_EQ(windows.pending(), 0);
  EXPECT_EQ(popups, (std::vector<std::string>{"同じ名前のファイルが存在します", "ファイル名を変更できませんでした",
                                              "ファイル名を変更できませんでした"}));
  EXPECT_TRUE(fs::exists(Host("C:\\Photos\\renamed.jpg")));
  EXPECT_FALSE(fs::exists(Host("C:\\Photos\\a.jpg")));
  EXPECT_TRUE(fs::exists(Host("C:\\Photos\\b.jpg")));
  EXPECT_STREQ(Entry(0).name, "renamed");
  EXPECT_FALSE(fs::exists(old_thumbnail));
  EXPECT_TRUE(fs::exists(Host(ThumbnailOf(0))));  // the thumbnail followed
  EXPECT_EQ(StatusText(), "*   1/   2  ...  renamed.jpg");
}

TEST_F(ImageInfoProgramTest, DeleteRemovesPictureAndThumbnailAtOnce) {
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  // Kept from before the deletion, since entry 0 is the other picture afterwards.
  const std::string thumbnail = Host(ThumbnailOf(0));
  ASSERT_TRUE(fs::exists(thumbnail));
  ThenDetails([](CImageInfoDlg& d) { Press(d, IDC_INFO_DELETE); });
  view->SelectEntry(0, 1);
  view->OnKeyDown(win::VK_RETURN, 1, 0);  // Enter opens the details too
  EXPECT_EQ(windows.pending(), 0);
  EXPECT_FALSE(fs::exists(Host("C:\\Photos\\a.jpg")));
  EXPECT_FALSE(fs::exists(thumbnail));
  EXPECT_EQ(table().count, 1);
  EXPECT_EQ(view->CurrentEntryName(), "b");
  EXPECT_EQ(StatusText(), "a.jpg → ごみ箱");
  // No message box asks for confirmation before the file goes.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageInfoProgramTest, ADeletedPictureGoesToTheTrashAndCtrlZBringsItBackWithItsComment) {
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  const std::string thumbnail = ThumbnailOf(0);
  // The orientation and comment serve as marks that a newly made thumbnail would lack, so finding
  // them at the end proves that the old one came back. The space after \x5e is needed: a hex
  // escape takes every hex digit that follows, and the c of "comment" is one.
  ASSERT_EQ(UpdateThumbnailInfo(thumbnail.c_str(), 6, "\x8e\xca\x90\x5e comment"), 1);  // 写真
  win::CFileStatus picture_before, thumbnail_before;
  ASSERT_TRUE(win::CFile::GetStatus("C:\\Photos\\a.jpg", picture_before));
  ASSERT_TRUE(win::CFile::GetStatus(thumbnail.c_str(), thumbnail_before));
  const std::string bytes = mivu_test::ReadHostFile(Host("C:\\Photos\\a.jpg"));
  ThenDetails([](CImageInfoDlg& d) { Press(d, IDC_INFO_DELETE); });
  RightClick(0);
  // The desktop trash keeps the file under files and a note of its origin under info, with the
  // same name plus .trashinfo.
  const std::string trash = config.data_home() + "/Trash";
  EXPECT_EQ(mivu_test::ReadHostFile(trash + "/files/a.jpg"), bytes);
  const std::string info = mivu_test::ReadHostFile(trash + "/info/a.jpg.trashinfo");
  // The note holds the host's path and not the program's. The line break in the search makes sure
  // that the path ends there.
  EXPECT_NE(info.find("Path=" + Host("C:\\Photos\\a.jpg") + "\n"), std::string::npos) << info;
  EXPECT_FALSE(fs::exists(Host(thumbnail)));

  g_main_frame->SendMessage(win::WM_COMMAND, ID_EDIT_UNDO);
  TickUntilIdle();
  EXPECT_EQ(mivu_test::ReadHostFile(Host("C:\\Photos\\a.jpg")), bytes);
  win::CFileStatus picture_after, thumbnail_after;
  ASSERT_TRUE(win::CFile::GetStatus("C:\\Photos\\a.jpg", picture_after));
  EXPECT_EQ(picture_after.m_mtime, picture_before.m_mtime);
  ASSERT_TRUE(win::CFile::GetStatus(thumbnail.c_str(), thumbnail_after));
  EXPECT_EQ(thumbnail_after.m_mtime, thumbnail_before.m_mtime);
  // Undo must clear both halves, or the trash would still list a picture that is back in its
  // folder.
  EXPECT_FALSE(fs::exists(trash + "/files/a.jpg"));
  EXPECT_FALSE(fs::exists(trash + "/info/a.jpg.trashinfo"));
  ASSERT_EQ(table().count, 2);
  EXPECT_EQ(view->CurrentEntryName(), "a");
  EXPECT_EQ(Entry(0).thumbnail_made, 1);  // the same thumbnail, not a new one
  std::vector<unsigned char> file;
  const std::size_t trailer = LoadThumbnailFile(thumbnail.c_str(), file);
  ASSERT_NE(trailer, 0u);
  EXPECT_EQ(TrailerComment(file.data() + trailer), "\x8e\xca\x90\x5e comment");
  EXPECT_EQ(TrailerOrientation(file.data() + trailer), 6);
}

TEST_F(ImageInfoProgramTest, CtrlZGivesARenamedPictureAndItsThumbnailTheirOldName) {
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  const std::string old_thumbnail = Host(ThumbnailOf(0));
  // Queued before the rename step, as the details open first and the rename dialog opens from
  // within them.
  ThenDetails([](CImageInfoDlg& d) {
    Press(d, IDC_INFO_RENAME);
    Press(d, win::IDOK);
  });
  ThenRename("c");
  RightClick(0);
  TickUntilIdle();
  ASSERT_TRUE(fs::exists(Host("C:\\Photos\\c.jpg")));
  ASSERT_FALSE(fs::exists(old_thumbnail));

  g_main_frame->SendMessage(win::WM_COMMAND, ID_EDIT_UNDO);
  TickUntilIdle();
  EXPECT_TRUE(fs::exists(Host("C:\\Photos\\a.jpg")));
  EXPECT_FALSE(fs::exists(Host("C:\\Photos\\c.jpg")));
  EXPECT_TRUE(fs::exists(old_thumbnail));
  EXPECT_STREQ(Entry(0).name, "a");
  EXPECT_EQ(view->CurrentEntryName(), "a");
}

// The ending is matched whatever its case and replaced by the file's own: "kiyomizu.JPG" gives
// kiyomizu.jpg, and the entry's name stays without an ending.
TEST_F(ImageInfoProgramTest, APictureRenameSaysSoInItsCaptionAndANameTypedWithItsEndingGetsNoSecond) {
  StartOnPhotos({{"a.jpg"}, {"b.jpg"}});
  std::string caption;
  ThenDetails([](CImageInfoDlg& d) {
    Press(d, IDC_INFO_RENAME);
    Press(d, win::IDOK);
  });
  // Written out in place of ThenRename because the caption has to be read while the dialog is
  // still open.
  windows.Then([&caption](win::CWnd* window) {
    auto* dialog = dynamic_cast<CRenameFolderDlg*>(window);
    if (dialog == nullptr) return false;
    caption = dialog->GetWindowText();
    dialog->SetDlgItemText(IDC_RENAME_NEW, "kiyomizu.JPG");
    Press(*dialog, win::IDOK);
    return true;
  });
  RightClick(0);
  EXPECT_EQ(caption, "ファイル名変更");
  EXPECT_TRUE(fs::exists(Host("C:\\Photos\\kiyomizu.jpg")));
  EXPECT_STREQ(Entry(0).name, "kiyomizu");
}

TEST_F(ImageInfoProgramTest, TheEditorGetsThePathAsOneHostArgument) {
  const std::string out = config.root() + "/argv";
  // Set before the editor is launched, because a child process gets its environment when it
  // starts.
  setenv("MIVU_ARGV_OUT", out.c_str(), 1);
  win::WriteProfileString("JPEG_DATA", "IMAGE_EDITOR", MIVU_ARGV_RECORDER);
  win::WriteProfileInt("JPEG_DATA", "ADD_QUOTATION", 1);
  MakeStore();
  // Spaces in both the folder and the file name: a path passed without care would reach the editor
  // as several arguments.
  MakePictures("c/My Photos", {{"a b.jpg"}});
  WriteStandardProfile();
  // Written after the standard profile so that this folder is the one in force when the program
  // starts.
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\My Photos");
  Start();
  TickUntilIdle();
  ThenDetails([](CImageInfoDlg& d) { Press(d, IDC_INFO_EDIT); });
  // A left click in the cell beside the picture opens the details too.
  const win::POINT cell = CellOrigin(view->layout(), 0, view->scroll_position);
  // Four pixels above the cell's lower edge, and 3 in from its left below, which misses the
  // picture itself.
  const int below_picture = view->layout().cell - 4;
  view->SendMessage(win::WM_LBUTTONDOWN, 0,
                    win::MAKELPARAM(static_cast<unsigned>(cell.x + 3), static_cast<unsigned>(cell.y + below_picture)));
  EXPECT_EQ(windows.pending(), 0);
  // The editor is a separate process, so its output is awaited, for 5 seconds at most.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) win::Sleep(10);
  const std::string argv = mivu_test::ReadHostFile(out);
  unsetenv("MIVU_ARGV_OUT");
  // Each argument ends with a null byte, so this drops the program's name. What remains must equal
  // the path and one null, so a second argument would fail the comparison too.
  const std::string first_argument = argv.substr(argv.find('\0') + 1);
  EXPECT_EQ(first_argument, config.root() + "/c/My Photos/a b.jpg" + std::string(1, '\0'));
}

TEST_F(ImageInfoProgramTest, TheDetailsAndTheStatusLineTellWhenAndWithWhatItWasTaken) {
  jpeg_fixture::CameraFacts camera;
  camera.model = "DSC-RX100";
  camera.date_time_original = "2024:05:01 10:20:30";
  camera.iso = 125;
  // Only a.jpg carries camera facts; b.jpg shows what the status line and the dialog say without
  // them.
  StartOnPhotos({{"a.jpg", 64, 48, jpeg_fixture::CameraExifSegment(camera)}, {"b.jpg"}});
  view->SelectEntry(0, 1);
  EXPECT_EQ(StatusText(), "*   1/   2  ...  a.jpg  撮影 2024/05/01 10:20:30");
  view->SelectEntry(1, 1);
  EXPECT_EQ(StatusText(), "*   2/   2  ...  b.jpg");
  std::vector<std::string> shown;
  for (int index : {0, 1}) {
    ThenDetails([&shown](CImageInfoDlg& d) {
      shown.push_back(d.GetDlgItemText(IDC_INFO_EXIF));
      d.EndDialog(win::IDCANCEL);
    });
    RightClick(index);
  }
  // The date's colons, as EXIF stores them, are shown as slashes. Comparing the whole list also
  // proves that the dialog opened once for each picture.
  EXPECT_EQ(shown, (std::vector<std::string>{"撮影：2024/05/01 10:20:30  DSC-RX100\nISO 125", "撮影情報（EXIF）はありません"}));
}

TEST_F(ImageInfoProgramTest, NothingOpensForAnEntryWithoutItsThumbnail) {
  StartOnPhotos({{"a.jpg"}});
  Entry(0).thumbnail_made = 0;
  // Both the mark and the file have to go: with the file still on the disk the details would open.
  fs::remove(Host(ThumbnailOf(0)));
  int opened = 0;
  ThenDetails([&opened](CImageInfoDlg& d) {
    ++opened;
    d.EndDialog(win::IDCANCEL);
  });
  RightClick(0);
  EXPECT_EQ(opened, 0);
  // The step was never used, so it is still queued and is taken out here.
  EXPECT_EQ(windows.DropPending(), 1);
}

// A worker's thumbnail is on the disk before the tick that takes the workers'
// results marks its entry: the file decides, not the mark.
TEST_F(ImageInfoProgramTest, TheDetailsOpenForAThumbnailAWorkerHasMadeBeforeTheTickTakesIt) {
  StartOnPhotos({{"a.jpg"}});
  // Only the mark is cleared and the file stays. No tick may run before the click, since the state
  // under test is the one before the mark is set.
  Entry(0).thumbnail_made = 0;
  int opened = 0;
  ThenDetails([&opened](CImageInfoDlg& d) {
    ++opened;
    d.EndDialog(win::IDCANCEL);
  });
  RightClick(0);
  EXPECT_EQ(opened, 1);
}

}  // namespace
