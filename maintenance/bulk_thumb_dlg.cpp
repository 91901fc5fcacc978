/*
 * Runs the bulk thumbnail dialog as a small state machine on next_index_: -1 while idle, 0 once a
 * run is asked for, 1 once its worker thread is started. The first OK scans the tree into
 * missing_, and a second OK starts a run over that list. The worker writes its progress into a
 * RunProgress under a mutex, and the timer copies it out and draws it, so the controls are touched
 * on the dialog's side alone. Finishing and cancelling share one way out, which joins the worker
 * before its results are read.
 */
#include "maintenance/bulk_thumb_dlg.h"

#include <algorithm>

#include "app/shell_utils.h"
#include "folder/picture_name.h"
#include "maintenance/maintenance_text.h"
#include "platform/folder_walk.h"
#include "platform/gui/common_dialogs.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "res/control_ids.h"

namespace {

constexpr char kBrowseTitle[] = "サムネイル作成対象JPEGフォルダを指定してください";
constexpr char kScanBelow[] = "このﾃﾞｨﾚｸﾄﾘ以下をｽｷｬﾝします";
constexpr char kCounts[] = "JPEGﾌｧｲﾙ数：%5d   未作成ｻﾑﾈｲﾙ：%5d";
constexpr char kAskToRun[] = "ｻﾑﾈｲﾙを作成しますか？";
constexpr char kMaking[] = "作成中 ... %5d /%5d";
// The run goes on past a picture that cannot be decoded; the status says how many.
constexpr char kBrokenSoFar[] = "   表示できない画像 %d 枚";
// Both endings take the same two numbers in the same order, made and then unreadable, because
// RunSummary chooses between them within one FormatText call.
constexpr char kRunDone[] = "ｻﾑﾈｲﾙ一括作成 終了：作成 %d  読めない画像 %d";
constexpr char kRunStopped[] = "ｻﾑﾈｲﾙ一括作成 中止：作成 %d  読めない画像 %d";
constexpr char kNotStarted[] = "  未作成 %d";
constexpr char kNotWritten[] = "  書込み失敗 %d";
constexpr char kFirstBroken[] = "（%s）";
constexpr char kFirstBrokenOfMore[] = "（%s ほか）";

// What a run did, for the main window's status line once the dialog has closed.
// A placeholder stands for a picture that could not be read, now or on an
// earlier try.
std::string RunSummary(const BatchCounts& counts) {
  // With 8 made, 1 broken now and 2 placeholders from before, the text says 8 made and 3
  // unreadable, and names the one broken now. Placeholders alone add to the number but name no
  // picture.
  const int unreadable = counts.broken + counts.placeholders;
  // A run counts as stopped only when pictures were left unstarted; one cancelled during its last
  // pictures still reads as finished.
  std::string text = FormatText(counts.not_started > 0 ? kRunStopped : kRunDone, counts.made, unreadable);
  // The user is told which picture it was, as the grid tells it.
  if (counts.broken > 0)
    text += FormatText(counts.broken == 1 ? kFirstBroken : kFirstBrokenOfMore, counts.first_broken.c_str());
  if (counts.not_started > 0) text += FormatText(kNotStarted, counts.not_started);
  if (counts.not_written > 0) text += FormatText(kNotWritten, counts.not_written);
  return text;
}

using maintenance_text::kCentred;
using maintenance_text::kLeftAligned;
using maintenance_text::kTimerId;
using maintenance_text::kTimerPeriodMs;

}  // namespace

CBulkThumbDlg::CBulkThumbDlg(MaintenanceHost& host, win::CWnd* parent)
    : win::CDialog(IDD_BULK_THUMB, parent), jobs(win::ProcessorsForThisProcess()), host_(host) {
  MapCommand(IDC_BULK_CHANGE, [this] { OnChangeFolder(); });
}

CBulkThumbDlg::~CBulkThumbDlg() {
  // A dialog torn down without "戻る" still lets its threads finish their pictures.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void CBulkThumbDlg::DoDataExchange(win::CDataExchange* dx) {
  win::CDialog::DoDataExchange(dx);
  win::DDX_Control(dx, IDC_BULK_PROGRESS, progress_);
}

win::BOOL CBulkThumbDlg::OnInitDialog() {
  win::CDialog::OnInitDialog();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  ShowItem(IDC_BULK_PROGRESS, false);
  ShowItem(IDC_BULK_MESSAGE, true);
  maintenance_text::CreateTextFont(&text_font_);
  timer_id_ = SetTimer(kTimerId, kTimerPeriodMs);
  target_folder_ = win::GetProfileString("JPEG_DATA", "FOLDER_OF_ROOT", "");
  SetDlgItemText(IDC_BULK_TARGET, target_folder_.c_str());
  Reset();
  return win::TRUE;
}

// A jpeg_count_ of 0 is what makes the next OK scan instead of starting a run.
void CBulkThumbDlg::Reset() {
  next_index_ = -1;
  folder_count_ = 0;
  jpeg_count_ = 0;
  missing_.clear();
}

void CBulkThumbDlg::ShowItem(int id, bool shown) {
  if (win::CWnd* item = GetDlgItem(id)) item->ShowWindow(shown ? win::SW_SHOW : win::SW_HIDE);
}

void CBulkThumbDlg::DrawMessage(const std::string& text, bool centred) {
  message_text_ = text;
  if (win::CWnd* box = GetDlgItem(IDC_BULK_MESSAGE))
    DrawTextInWindow(box, text.c_str(), &text_font_, centred ? kCentred : kLeftAligned);
}

void CBulkThumbDlg::OnChangeFolder() {
  if (running()) return;
  // Done before the folder is chosen, so even a cancelled choice drops the last scan, and the next
  // OK scans again.
  Reset();
  std::string chosen;
  if (win::BrowseForFolder(this, kBrowseTitle, target_folder_.c_str(),
                           win::BIF_RETURNONLYFSDIRS | win::BIF_DONTGOBELOWDOMAIN, &chosen)) {
    target_folder_ = chosen;
    SetDlgItemText(IDC_BULK_TARGET, target_folder_.c_str());
    DrawMessage(kScanBelow, true);
  }
  ShowItem(win::IDOK, true);
  SetDlgItemText(IDC_BULK_STATUS, "");
}

void CBulkThumbDlg::OnOK() {
  // Both tests are needed: between StartRun and the next timer tick next_index_ is already 0, but
  // no thread exists yet and running() is false.
  if (running() || next_index_ >= 0) return;
  if (jpeg_count_ == 0)
    Scan();
  else
    StartRun();
}

// Leaves OK hidden unless thumbnails are missing. A tree without pictures or with nothing to make
// therefore shows its counts and offers no run; choosing a folder again brings the button back.
void CBulkThumbDlg::Scan() {
  if (target_folder_.empty()) return;
  ShowItem(win::IDOK, false);
  next_index_ = -1;
  jpeg_count_ = 0;
  missing_.clear();
  SetDlgItemText(IDC_BULK_TARGET, target_folder_.c_str());

  // The walk draws the folder it enters now and then, left-aligned as the
  // folders come.
  win::FolderTreeWalk walk(kPictureSearchPattern);
  walk.Walk(target_folder_,
            maintenance_text::EveryFewFolders([&](const std::string& folder) { DrawMessage(" " + folder, false); }));
  folder_count_ = static_cast<int>(walk.folders().size());
  std::vector<win::WalkedFile> pictures = walk.TakeFiles();
  KeepPictureFiles(pictures);
  // Counted after KeepPictureFiles, since the search pattern also finds names that are no
  // pictures.
  jpeg_count_ = static_cast<int>(pictures.size());

  const ThumbnailCheckStores stores(host_.MainStore(), host_.UseLocalFolder());
  for (PictureCheck& check : CheckPictures(pictures, stores, jobs))
    if (!check.current) missing_.push_back(std::move(check));
  // Copies of one picture share one thumbnail file, which is made once.
  RemoveSharedThumbnails(missing_);

  // The missing number is taken after shared thumbnails are merged, so it counts thumbnail files
  // to make and can be lower than the number of pictures lacking one.
  DrawMessage(FormatText(kCounts, jpeg_count_, missing_count()), true);
  if (!missing_.empty()) {
    ShowItem(win::IDOK, true);
    SetDlgItemText(IDC_BULK_STATUS, kAskToRun);
  }
}

void CBulkThumbDlg::StartRun() {
  target_folder_ = GetDlgItemText(IDC_BULK_TARGET);
  // The folder is remembered when a run starts, not when it is chosen or scanned; OnInitDialog
  // reads it back the next time.
  win::WriteProfileString("JPEG_DATA", "FOLDER_OF_ROOT", target_folder_.c_str());
  ShowItem(IDC_BULK_PROGRESS, true);
  ShowItem(IDC_BULK_MESSAGE, false);
  ShowItem(IDC_BULK_CHANGE, false);
  ShowItem(win::IDOK, false);
  SetDlgItemText(IDC_BULK_STATUS, "");
  host_.HideProgramWindows();
  run_started_ = true;
  // Only asks for the run. The next timer tick sees the 0 and starts the worker.
  next_index_ = 0;
}

void CBulkThumbDlg::FirstTickOfRun() {
  // Positions run from 0 to one less than the number to make: for 5 pictures the range is 0 to 4,
  // and done = 5 sets position 4, the full bar.
  progress_.SetRange32(0, std::max(missing_count() - 1, 0));
  progress_.SetPos(0);
  progress_state_ = std::make_unique<RunProgress>();
  // Cleared before the thread exists, so the worker cannot see a stop left from earlier.
  stop_ = false;
  RunProgress* state = progress_state_.get();
  const BatchStores stores{host_.MainStore(), host_.UseLocalFolder()};
  // The worker reads missing_ in place and keeps a bare pointer to the progress. The list must
  // stay unchanged and the progress alive until the join; OnOK and OnChangeFolder return early
  // while running() for this reason.
  worker_ = std::thread([this, state, stores] {
    BatchCounts counts = MakeThumbnailBatch(
        missing_, stores, jobs,
        [state](int done, const PictureCheck& picture, ThumbResult result) {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->done = done;
          if (result == ThumbResult::kBroken) ++state->broken;
          state->last_finished = picture.jpeg_path;
        },
        &stop_);
    // The counts are stored before finished is set, under one lock, so whoever sees finished also
    // finds the counts complete.
    std::lock_guard<std::mutex> lock(state->mutex);
    state->counts = std::move(counts);
    state->finished = true;
  });
  next_index_ = 1;
}

void CBulkThumbDlg::OnTimer(win::UINT_PTR id) {
  // The timer ticks from the moment the dialog opens, so ticks outside a run must end here. Past
  // the next line progress_state_ exists, which the lock below relies on.
  if (id != kTimerId || next_index_ < 0) return;
  if (next_index_ == 0) FirstTickOfRun();

  int done = 0;
  int broken = 0;
  bool finished = false;
  std::string last_finished;
  {
    // The lock covers just the copying. It must be released before OnCancel, as EndRun waits for a
    // worker that needs this mutex and then destroys it.
    std::lock_guard<std::mutex> lock(progress_state_->mutex);
    done = progress_state_->done;
    broken = progress_state_->broken;
    finished = progress_state_->finished;
    last_finished = progress_state_->last_finished;
  }
  // Until a picture is finished there is no path to show, and done - 1 would be -1.
  if (done > 0) {
    SetDlgItemText(IDC_BULK_TARGET, last_finished.c_str());
    std::string status = FormatText(kMaking, done, missing_count());
    if (broken > 0) status += FormatText(kBrokenSoFar, broken);
    SetDlgItemText(IDC_BULK_STATUS, status.c_str());
    progress_.SetPos(done - 1);
  }
  if (finished) OnCancel();
}

// Used for a finished run, a stopped one and a dialog closed without a run. In the last case there
// is no progress, so nothing is reported.
void CBulkThumbDlg::EndRun() {
  stop_ = true;
  // After the join no other thread touches the progress, so the counts are read without the lock.
  if (worker_.joinable()) worker_.join();
  if (!progress_state_) return;
  const BatchCounts& counts = progress_state_->counts;
  // The first character of the target folder stands for its drive: "D:\photos" passes 'D'.
  if (counts.local_store_made && !target_folder_.empty()) host_.LocalStoreMade(target_folder_[0]);
  if (counts.broken > 0) host_.ReportBrokenPictures(counts.broken, counts.first_broken);
  // After the report of the broken pictures: the run's summary counts them too.
  run_summary_ = RunSummary(counts);
  // The summary goes in as an argument, not as the format, because a picture's name in it may hold
  // a percent sign.
  SetStatusText("%s", run_summary_.c_str());
  progress_state_.reset();
}

// Also the normal end of a run, called by OnTimer, so a completed run closes the dialog with
// IDCANCEL as well. EndRun comes first: it blocks until the pictures in progress are done, and the
// main window is shown after that.
void CBulkThumbDlg::OnCancel() {
  EndRun();
  host_.ShowMainWindow();
  if (run_started_) KillTimer(timer_id_);
  next_index_ = -1;
  EndDialog(win::IDCANCEL);
}
