#include "maintenance/purge_thumb_dlg.h"

#include "app/shell_utils.h"
#include "folder/picture_name.h"
#include "maintenance/maintenance_text.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "res/control_ids.h"

namespace {

constexpr char kDriveLine[] = "対象ハードディスク ： ";
constexpr char kInvitation[] = "不要なサムネイルをリストアップします";
constexpr char kThumbnailCount[] = "現在のサムネイル数 ： %d";
constexpr char kJpegAndFolderCounts[] = "  JPEGﾌｧｲﾙ数：%6d   ﾌｫﾙﾀﾞ数： %d/%6d";
constexpr char kNothingToDelete[] = "削除すべきサムネイルはありません";
constexpr char kAskToDelete[] = "%d個の不要ｻﾑﾈｲﾙがあります。削除しますか";
constexpr char kUnreadable[] = "%d個のﾌｫﾙﾀﾞが読めないので削除しません";
// Followed by a folder's path, of any length.
constexpr char kFirstUnreadable[] = "読めないﾌｫﾙﾀﾞ： ";
constexpr char kLeftAlone[] = "ﾘﾝｸのﾌｫﾙﾀﾞは除外： ";
constexpr char kDeleted[] = "不要サムネイルの削除が完了しました";

using maintenance_text::kCentred;
using maintenance_text::kLeftAligned;
using maintenance_text::kTimerId;
using maintenance_text::kTimerPeriodMs;

}  // namespace

CPurgeThumbDlg::CPurgeThumbDlg(MaintenanceHost& host, win::CWnd* parent)
    : win::CDialog(IDD_PURGE_THUMB, parent), host_(host) {}

void CPurgeThumbDlg::DoDataExchange(win::CDataExchange* dx) {
  win::CDialog::DoDataExchange(dx);
  win::DDX_Control(dx, IDC_PURGE_PROGRESS, progress_);
}

win::BOOL CPurgeThumbDlg::OnInitDialog() {
  win::CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  maintenance_text::CreateTextFont(&text_font_);
  SetTimer(kTimerId, kTimerPeriodMs);
  drive_letters_ = FixedDriveLetters();
  drive_text_ = kDriveLine;
  for (char letter : drive_letters_) drive_text_ += FormatText("%c: ", letter);
  first_tick_ = true;
  return win::TRUE;
}

void CPurgeThumbDlg::OnTimer(win::UINT_PTR id) {
  // The timer goes on ticking; once the flag is cleared, later ticks do nothing and cannot draw
  // over the scan's messages.
  if (id != kTimerId || !first_tick_) return;
  ShowDriveLine();
  DrawMessage(kInvitation, true);
}

void CPurgeThumbDlg::ShowDriveLine() {
  first_tick_ = false;
  SetDlgItemText(IDC_PURGE_DRIVES, drive_text_.c_str());
}

void CPurgeThumbDlg::DrawMessage(const std::string& text, bool centred) {
  message_text_ = text;
  if (win::CWnd* box = GetDlgItem(IDC_PURGE_MESSAGE))
    DrawTextInWindow(box, text.c_str(), &text_font_, centred ? kCentred : kLeftAligned);
}

void CPurgeThumbDlg::ShowButtons(bool ok, bool cancel) {
  if (win::CWnd* button = GetDlgItem(win::IDOK)) button->ShowWindow(ok ? win::SW_SHOW : win::SW_HIDE);
  if (win::CWnd* button = GetDlgItem(win::IDCANCEL)) button->ShowWindow(cancel ? win::SW_SHOW : win::SW_HIDE);
}

void CPurgeThumbDlg::CloseAfterDelay() {
  // The message is on the screen for the whole wait.
  win::PumpWaitingMessages();
  // A negative delay would turn into a huge unsigned one: -1 becomes 0xFFFFFFFF, which Sleep takes
  // as waiting forever.
  win::Sleep(static_cast<win::DWORD>(close_delay_ms < 0 ? 0 : close_delay_ms));
  EndDialog(win::IDOK);
}

void CPurgeThumbDlg::OnOK() {
  // Pressed before the first tick: the invitation must not come later over the
  // count the second press confirms.
  if (first_tick_) ShowDriveLine();
  if (scanned_)
    DeleteUnneeded();
  else
    Scan();
}

void CPurgeThumbDlg::Scan() {
  ShowButtons(false, false);
  // One pass over each list: whatever is found is kept, also what appears meanwhile.
  const std::string store = host_.MainStore();
  left_alone_.clear();
  thumbnails_ = ListStoreThumbnails(store, &left_alone_);
  progress_text_ = FormatText(kThumbnailCount, thumbnail_count());
  DrawTextInWindow(&progress_, progress_text_.c_str(), &text_font_, kCentred);

  win::FolderTreeWalk walk(kPictureSearchPattern);
  const auto show_folder =
      maintenance_text::EveryFewFolders([&](const std::string& folder) { DrawMessage(" " + folder, false); });
  // A drive whose folder is missing (a disk unplugged, a mount point not
  // mounted) is as unknown as one that cannot be read: any thumbnail may be of
  // its pictures.
  unreadable_.clear();
  for (char letter : drive_letters_) {
    const std::string root = std::string(1, letter) + ":";
    const std::size_t reported = walk.unreadable().size();
    if (!walk.Walk(root, show_folder) && walk.unreadable().size() == reported)
      unreadable_.push_back(root + "\\");
    for (std::size_t i = reported; i < walk.unreadable().size(); ++i)
      unreadable_.push_back(walk.unreadable()[i] == root ? root + "\\" : walk.unreadable()[i]);
  }
  folder_count_ = static_cast<int>(walk.folders().size());
  std::vector<win::WalkedFile> pictures = walk.TakeFiles();
  KeepPictureFiles(pictures);
  jpeg_count_ = static_cast<int>(pictures.size());
  unreadable_count_ = static_cast<int>(unreadable_.size());
  progress_.SetRange32(0, folder_count_);
  progress_.SetPos(folder_count_);
  DrawMessage(FormatText(kJpegAndFolderCounts, jpeg_count_, folder_count_, folder_count_), false);

  const NeededThumbnails needed(pictures);
  unneeded_.clear();
  for (std::size_t j = 0; j < thumbnails_.size(); ++j)
    if (!needed.Needs(thumbnails_[j].relative)) unneeded_.push_back(j);
  scanned_ = true;

  if (unreadable_count_ > 0) {
    // The pictures in those folders are unknown: any thumbnail may be theirs.
    unneeded_.clear();
    DrawMessage(FormatText(kUnreadable, unreadable_count_), true);
    // Named, so that the user can mount the disk or mend the folder.
    progress_text_ = kFirstUnreadable + unreadable_.front();
    DrawTextInWindow(&progress_, progress_text_.c_str(), &text_font_, kLeftAligned);
    ShowButtons(false, true);
    return;
  }
  if (!left_alone_.empty()) {
    progress_text_ = kLeftAlone + left_alone_.front();
    DrawTextInWindow(&progress_, progress_text_.c_str(), &text_font_, kLeftAligned);
  }
  if (unneeded_.empty()) {
    DrawMessage(kNothingToDelete, true);
    CloseAfterDelay();
    return;
  }
  DrawMessage(FormatText(kAskToDelete, unneeded_count()), true);
  ShowButtons(true, true);
}

void CPurgeThumbDlg::DeleteUnneeded() {
  if (unneeded_.empty()) return;
  ShowButtons(false, false);
  progress_.SetRange32(0, thumbnail_count());
  for (std::size_t index : unneeded_) {
    progress_.SetPos(static_cast<int>(index));
    // One that cannot be deleted still counts, without a message.
    if (DeleteStoreThumbnail(thumbnails_[index]) == 0) ++deleted_count_;
  }
  progress_.SetPos(thumbnail_count());
  DrawMessage(kDeleted, true);
  CloseAfterDelay();
}
