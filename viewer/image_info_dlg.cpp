/*
 * Shows one table entry in a modal dialog and collects what the user wants done with it.
 * OnInitDialog turns the entry and its trailer into texts, which DoDataExchange then carries to
 * the controls, and OnPaint draws the path boxes, the destination and the preview straight into
 * their child windows. The decoded preview is kept between paints, and preview_needed asks the
 * next paint to draw it. Move and delete only raise a flag and close the dialog, while renaming
 * and starting the editor act from within it.
 */
#include "viewer/image_info_dlg.h"

#include <cctype>
#include <ctime>
#include <string_view>

#include "app/shell_utils.h"
#include "dialogs/message_dlg.h"
#include "fileops/move_destination.h"
#include "fileops/picture_details.h"
#include "navigation/rename_folder_dlg.h"
#include "platform/cp932.h"
#include "platform/process.h"
#include "res/control_ids.h"
#include "thumbs/exif_facts.h"
#include "thumbs/jpeg_loader.h"
#include "thumbs/dib_draw.h"
#include "thumbs/thumbnail_file.h"
#include "view/thumb_rotate.h"
#include "viewer/image_layout.h"

namespace {

constexpr int kCommentMaxBytes = 100;
constexpr std::size_t kDestinationWholeBelow = 29;
constexpr std::size_t kDestinationTailBytes = 27;
constexpr int kPopupMs = 1000;
constexpr win::COLORREF kLightGray = 0xC0C0C0;
constexpr win::COLORREF kWhite = 0xFFFFFF;
constexpr win::UINT kCentredLine = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX;

// The year is cut to two digits: tm_year counts from 1900, so 2024 is 124 and shows as 24.
std::string TimeText(const char* label, std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return FormatText("%s%02d/%02d/%02d %02d:%02d:%02d", label, local.tm_year % 100, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

// entry points into the table's own storage, so nothing may erase or relocate that element while
// the dialog lives. destination_chosen is held by reference: a destination picked here stays
// flagged for the caller even when the dialog is then cancelled.
CImageInfoDlg::CImageInfoDlg(FolderTable& table, int index, const StoreSettings& store, int& destination_chosen,
                             ImageEditorSettings editor)
    : win::CDialog(IDD_IMAGE_INFO),
      entry(&table.entries[static_cast<std::size_t>(index)]),
      table_(table),
      index_(index),
      store_(store),
      destination_chosen_(destination_chosen),
      editor_(std::move(editor)) {
  const auto take_orientation = [this] { TakeOrientation(); };
  // All six orientation buttons share one handler, because it reads the whole orientation back
  // from the controls and need not know which was pressed.
  for (int id : {IDC_INFO_UPSIDE_DOWN, IDC_INFO_MIRROR, IDC_INFO_ROTATE_NONE, IDC_INFO_ROTATE_RIGHT,
                 IDC_INFO_ROTATE_HALF, IDC_INFO_ROTATE_LEFT})
    MapCommand(id, take_orientation);
  MapCommand(IDC_INFO_CHOOSE_DEST, [this] { ChooseDestination(); });
  MapCommand(IDC_INFO_MOVE, [this] {
    move_request = 1;
    OnOK();
  });
  MapCommand(IDC_INFO_DELETE, [this] {
    delete_request = 1;
    OnOK();
  });
  MapCommand(IDC_INFO_EDIT, [this] { StartEditor(); });
  MapCommand(IDC_INFO_RENAME, [this] { RenamePicture(); });
}

CImageInfoDlg::~CImageInfoDlg() = default;

std::string CImageInfoDlg::DestinationText(const std::string& destination) {
  if (destination.size() < kDestinationWholeBelow) return destination;
  // For 40 bytes the cut falls at 13. If byte 12 is a lead byte, byte 13 is its trail byte, so the
  // start moves to 14 and 26 bytes remain. The scan has to begin at the front, since a trail byte
  // can have the same value as a lead byte.
  std::size_t start = destination.size() - kDestinationTailBytes;
  // The tail begins at a character: scanned from the front, a trail byte is skipped.
  for (std::size_t i = 0; i < start; ++i)
    if (win::IsLeadByte(static_cast<unsigned char>(destination[i])) && ++i == start) ++start;
  return "…" + destination.substr(start);
}

void CImageInfoDlg::DoDataExchange(win::CDataExchange* dx) {
  win::DDX_Control(dx, IDC_INFO_PARENT_PATH, parent_path_box);
  win::DDX_Control(dx, IDC_INFO_FOLDER_NAME, folder_name_box);
  win::DDX_Control(dx, IDC_INFO_FILE_NAME, file_name_box);
  win::DDX_Control(dx, IDC_INFO_DELETE, delete_button);
  win::DDX_Control(dx, IDC_INFO_DESTINATION, destination_box);
  win::DDX_Control(dx, IDC_INFO_MOVE, move_button);
  win::DDX_Control(dx, IDC_INFO_CHOOSE_DEST, choose_button);
  win::DDX_Control(dx, IDC_INFO_PREVIEW, preview_frame);
  win::DDX_Text(dx, IDC_INFO_CREATED, created_text);
  win::DDX_Text(dx, IDC_INFO_MODIFIED, modified_text);
  win::DDX_Text(dx, IDC_INFO_PICTURE_SIZE, picture_size_text);
  win::DDX_Text(dx, IDC_INFO_FILE_SIZE, file_size_text);
  win::DDX_Text(dx, IDC_INFO_EXIF, exif_text);
  win::DDX_Text(dx, IDC_INFO_COMMENT, comment);
  win::DDV_MaxChars(dx, comment, kCommentMaxBytes);
  win::DDX_Check(dx, IDC_INFO_UPSIDE_DOWN, upside_down);
  win::DDX_Check(dx, IDC_INFO_MIRROR, mirror);
  // rotation becomes the index of the pressed button within the group that starts at this control;
  // DrawPreview multiplies that index into the orientation code.
  win::DDX_Radio(dx, IDC_INFO_ROTATE_NONE, rotation);
}

// The text members must be filled before the base call, which copies them into the controls; the
// preview frame can be moved only after it, once it is bound. The orientation members and
// destination are not set here and are shown as they stand.
win::BOOL CImageInfoDlg::OnInitDialog() {
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  folder_path = table_.open_folder;
  file_name = EntryFileName(*entry);
  // Without a trailer the picture size reads 0x0 and the comment keeps its value.
  const unsigned char* trailer = entry->info_trailer;
  picture_size_text = FormatText("%dx%d", trailer != nullptr ? TrailerFullWidth(trailer) : 0,
                                 trailer != nullptr ? TrailerFullHeight(trailer) : 0);
  // The shift drops the remainder: 2560 bytes show as 2 KB, and anything below 1024 as 0 KB.
  file_size_text = FormatText("%4d KB", static_cast<int>(entry->size >> 10));
  ShowTitle();
  created_text = TimeText("作成：", entry->creation_time);
  modified_text = TimeText("更新：", entry->modification_time);
  if (trailer != nullptr) comment = TrailerComment(trailer);
  for (const std::string& line :
       ExifFactLines(ReadExifFactsOfFile((folder_path + "\\" + file_name).c_str()))) {
    exif_text += (exif_text.empty() ? "" : "\n") + line;
  }
  // Binds the controls and puts the values into them.
  const win::BOOL result = win::CDialog::OnInitDialog();

  win::CRect client;
  GetClientRect(&client);
  const int margin = client.Width() * 3 / 100;
  // Both sides come from the client width, which makes the frame square; DrawPreview's fitting
  // relies on that. A client 400 wide gives a margin of 12 and a side of 200.
  const int side = client.Width() * 50 / 100;
  preview_frame.MoveWindow(margin, margin, side, side, win::TRUE);
  CreateFaceFont(&small_font, "ＭＳ ゴシック", 11, 0);
  CreateFaceFont(&large_font, "ＭＳ ゴシック", 12, 0);
  preview_needed = 1;
  return result;
}

void CImageInfoDlg::ShowTitle() {
  SetWindowText(FormatText("■ %s\\%s のﾌﾟﾛﾊﾟﾃｨ", folder_path.c_str(), file_name.c_str()));
}

// Also called directly, to refresh the boxes without waiting for a paint message. The preview is
// drawn only when asked for, so a caller that needs it redrawn sets preview_needed or calls
// DrawPreview itself.
void CImageInfoDlg::OnPaint() {
  { win::CPaintDC validate(this); }
  std::string drive, middle, last;
  SplitDrivePath(folder_path, &drive, &middle, &last);
  if (preview_needed) DrawPreview();
  DrawTextInWindow(&parent_path_box, (drive + middle).c_str(), &large_font, kCentredLine);
  DrawTextInWindow(&folder_name_box, last.c_str(), &large_font, kCentredLine);
  DrawTextInWindow(&file_name_box, file_name.c_str(), &large_font, kCentredLine);
  DrawDestination();
}

void CImageInfoDlg::DrawDestination() {
  win::CClientDC dc(&destination_box);
  win::RECT client;
  destination_box.GetClientRect(&client);
  dc.FillSolidRect(&client, destination_chosen_ ? kWhite : kLightGray);
  dc.SetBkMode(win::TRANSPARENT);
  win::CFont* old_font = dc.SelectObject(&small_font);
  dc.DrawText(DestinationText(destination), &client, kCentredLine);
  dc.SelectObject(old_font);
}

void CImageInfoDlg::DrawPreview() {
  // Cleared before the load, so that a failed one is not tried again, with its message box, at
  // every later paint.
  preview_needed = 0;
  win::CClientDC dc(&preview_frame);
  win::RECT area;
  preview_frame.GetClientRect(&area);
  dc.FillSolidRect(&area, kLightGray);
  area.left += 1;
  area.top += 1;
  area.right -= 3;
  area.bottom -= 3;
  const int rw = area.right - area.left, rh = area.bottom - area.top;
  if (rw <= 0 || rh <= 0) return;

  // Rotation 1 with mirror set and upside_down clear gives code 1 * 4 + 1 * 2 + 0 = 6.
  const int mode = failed_mark ? -1 : OrientationModeFromCode(rotation * 4 + mirror * 2 + upside_down);
  // The orientation is applied while decoding, so a kept preview is right only for the mode it was
  // loaded with; TakeOrientation drops it for that reason.
  if (!preview) {
    const std::string path = table_.open_folder + "\\" + EntryFileName(*entry);
    win::SIZE full{0, 0};
    // Goes in holding the room in the frame and is read back below as the size of the decoded
    // pixels.
    win::SIZE decoded{rw, rh};
    preview = LoadJpegImage(path.c_str(), &full, &decoded, mode);
    if (!preview) {
      MessageBoxF("画像を読込めません  ドライブを確認して下さい");
      return;
    }
    full_size = OrientedSize(full, mode);
    preview_size = OrientedSize(decoded, mode);
  }
  const int w = full_size.cx, h = full_size.cy;
  if (w <= 0 || h <= 0) return;
  win::RECT fit = area;
  // The longer side fills the square and the shorter is scaled and centred. With 196 pixels of
  // room, a 3000x2000 picture is drawn 130 high, starting 33 below the top. The proportions come
  // from the full size, not from the reduced decode.
  if (w >= h) {
    const int drawn = static_cast<int>(static_cast<double>(h) / w * rh);
    fit.top = area.top + (rh - drawn) / 2;
    fit.bottom = fit.top + drawn;
  } else {
    const int drawn = static_cast<int>(static_cast<double>(w) / h * rw);
    fit.left = area.left + (rw - drawn) / 2;
    fit.right = fit.left + drawn;
  }
  win::BITMAPINFOHEADER header{};
  InitBitmapInfoHeader(&header, preview_size.cx, preview_size.cy, 32);
  DrawDibToWindow(&preview_frame, &fit, &header, preview.get());
}

// The controls are read first, because DrawPreview builds its mode from the members.
void CImageInfoDlg::TakeOrientation() {
  UpdateData(win::TRUE);
  preview.reset();
  preview_needed = 1;
  OnPaint();
}

// A click redraws the preview, and loads it again if the earlier load failed.
void CImageInfoDlg::OnLButtonDown(win::UINT flags, win::CPoint point) {
  DrawPreview();
  win::CDialog::OnLButtonDown(flags, point);
}

// Cancelling the chooser leaves the destination and the flag as they were. The preview is redrawn
// either way, since OnPaint alone would skip it after the chooser has covered it.
void CImageInfoDlg::ChooseDestination() {
  std::string chosen;
  if (ChooseMoveDestination(this, &chosen)) {
    destination = chosen;
    destination_chosen_ = 1;
  }
  DrawPreview();
  if (destination_chosen_) DrawDestination();
  GotoDlgCtrl(&move_button);
}

void CImageInfoDlg::StartEditor() {
  // The quotes keep a path with spaces together as one argument on the editor's command line.
  const char* format = editor_.add_quotation ? "\"%s\\%s\"" : "%s\\%s";
  const std::string path = FormatText(format, table_.open_folder.c_str(), EntryFileName(*entry).c_str());
  // Not waited for; a program that does not start is not told.
  const char* program = editor_.program.c_str();
  // program is passed twice, as the file to run and as the new process's own first argument;
  // nullptr ends the list.
  win::_spawnl(win::_P_NOWAIT, program, program, path.c_str(), nullptr);
  OnOK();
}

namespace {

// A name typed with its ending ("kiyomizu.JPG") gets no second one. "." is never
// a trail byte, so the last four bytes are four characters.
std::string WithoutJpgEnding(std::string name) {
  constexpr std::string_view kEnding = ".jpg";
  // A name of four bytes or fewer is kept, so ".jpg" alone does not become an empty name.
  if (name.size() <= kEnding.size()) return name;
  const std::string_view tail = std::string_view(name).substr(name.size() - kEnding.size());
  for (std::size_t i = 0; i < kEnding.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kEnding[i]) return name;
  // Only one ending is taken off: "a.jpg.jpg" becomes "a.jpg".
  name.resize(name.size() - kEnding.size());
  return name;
}

}  // namespace

// Asks again after each refused name, starting from the entry's present name and not from the one
// typed. The loop ends on a cancel, an unchanged name or a successful rename.
void CImageInfoDlg::RenamePicture() {
  for (;;) {
    CRenameFolderDlg rename;
    rename.m_caption = "ファイル名変更";
    rename.m_old_name = entry->name;
    rename.m_new_name = entry->name;
    if (rename.DoModal() != win::IDOK) return;
    // Stripped before the comparison, so typing "kiyomizu.jpg" for "kiyomizu" counts as no change
    // and does not reach the rename.
    rename.m_new_name = WithoutJpgEnding(rename.m_new_name);
    if (rename.m_new_name == rename.m_old_name) {
      DrawPreview();
      return;
    }
    // The :: picks the free function, which this method of the same name would otherwise hide.
    const RenameOutcome outcome = ::RenamePicture(table_, store_, index_, rename.m_new_name);
    if (outcome == RenameOutcome::kRenamed) break;
    ShowMessageLine(outcome == RenameOutcome::kNameTaken ? "同じ名前のファイルが存在します"
                                                         : "ファイル名を変更できませんでした",
                    kPopupMs);
  }
  // Read again through entry, which the rename must therefore have left in its place in the table.
  file_name = EntryFileName(*entry);
  ShowTitle();
  OnPaint();
  // OnPaint passes over the preview unless preview_needed is set, so it is drawn here explicitly.
  DrawPreview();
}
