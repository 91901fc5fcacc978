#pragma once
// Bulk thumbnail creation: the missing thumbnails of every JPEG file in a folder
// tree, made ahead of browsing. "実行" first scans the tree and counts the
// pictures and the missing thumbnails, then, pressed again, makes them on worker
// threads (as many as the processor has) while the dialog's 100 ms timer shows
// the progress. "戻る" stops a run after the pictures in progress; what was made
// stays.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "maintenance/maintenance_host.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "thumbs/picture_check.h"
#include "thumbs/thumbnail_batch.h"

class CBulkThumbDlg : public win::CDialog {
 public:
  explicit CBulkThumbDlg(MaintenanceHost& host, win::CWnd* parent = nullptr);
  ~CBulkThumbDlg() override;

  // Threads of a run; the processors this process may run on unless set before the run.
  int jobs = 1;

  // The dialog's state, for tests.
  const std::string& target_folder() const { return target_folder_; }
  int jpeg_count() const { return jpeg_count_; }
  int missing_count() const { return static_cast<int>(missing_.size()); }
  int folder_count() const { return folder_count_; }
  int next_index() const { return next_index_; }
  bool running() const { return worker_.joinable(); }
  // The last text drawn into box 1041.
  const std::string& message_text() const { return message_text_; }
  // What the last run did, as the status line tells it when the dialog closes.
  const std::string& run_summary() const { return run_summary_; }

  void OnTimer(win::UINT_PTR id) override;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // What the worker threads report to the timer.
  struct RunProgress {
    std::mutex mutex;
    int done = 0;
    int broken = 0;  // pictures that could not be decoded, given placeholders
    std::string last_finished;
    bool finished = false;
    BatchCounts counts;
  };

  void Reset();
  void OnChangeFolder();
  void Scan();
  void StartRun();
  void FirstTickOfRun();
  // Waits for the threads (each finishes its picture) and passes on what the run
  // leaves for the program: a fatal message, a new local store.
  void EndRun();
  void DrawMessage(const std::string& text, bool centred);
  void ShowItem(int id, bool shown);

  MaintenanceHost& host_;
  std::string target_folder_;
  int folder_count_ = 0;
  int jpeg_count_ = 0;
  int next_index_ = -1;
  std::vector<PictureCheck> missing_;
  win::UINT_PTR timer_id_ = 0;
  bool run_started_ = false;
  win::CFont text_font_;
  win::CProgressCtrl progress_;
  std::string message_text_;
  std::string run_summary_;

  std::atomic<bool> stop_{false};
  std::unique_ptr<RunProgress> progress_state_;
  std::thread worker_;
};
