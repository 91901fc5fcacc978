#pragma once
// The purge of unneeded thumbnails: finds the thumbnails in the main store that
// no JPEG file on a fixed drive needs any more and deletes them after the user
// confirmed the count. When a folder of a fixed drive could not be read, or a
// fixed drive's own folder is missing, the pictures in it are unknown: the
// dialog says so, names the first such folder and deletes nothing. A store
// sub-folder that is a link is left alone, and named.
#include <string>
#include <vector>

#include "maintenance/maintenance_host.h"
#include "maintenance/thumbnail_purge.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"

class CPurgeThumbDlg : public win::CDialog {
 public:
  explicit CPurgeThumbDlg(MaintenanceHost& host, win::CWnd* parent = nullptr);

  // How long the closing messages stay (1.2 s; tests shorten it).
  int close_delay_ms = 1200;

  // The dialog's state, for tests.
  const std::string& drive_text() const { return drive_text_; }
  int thumbnail_count() const { return static_cast<int>(thumbnails_.size()); }
  int jpeg_count() const { return jpeg_count_; }
  int folder_count() const { return folder_count_; }
  int unreadable_count() const { return unreadable_count_; }
  // The folders that could not be read ("X:\\" for a drive's missing folder),
  // and the store's sub-folders left alone because they lead elsewhere.
  const std::vector<std::string>& unreadable() const { return unreadable_; }
  const std::vector<std::string>& left_alone() const { return left_alone_; }
  int unneeded_count() const { return static_cast<int>(unneeded_.size()); }
  int deleted_count() const { return deleted_count_; }
  // The last texts drawn into box 1075 and over the progress bar.
  const std::string& message_text() const { return message_text_; }
  const std::string& progress_text() const { return progress_text_; }

  void OnTimer(win::UINT_PTR id) override;

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnOK() override;

 private:
  // The first tick's drive line, once.
  void ShowDriveLine();
  void Scan();
  void DeleteUnneeded();
  void DrawMessage(const std::string& text, bool centred);
  void ShowButtons(bool ok, bool cancel);
  void CloseAfterDelay();

  MaintenanceHost& host_;
  std::string drive_text_;
  std::string drive_letters_;
  bool first_tick_ = true;
  bool scanned_ = false;
  std::vector<StoreThumbnail> thumbnails_;
  std::vector<std::size_t> unneeded_;  // indices into thumbnails_
  std::vector<std::string> unreadable_;
  std::vector<std::string> left_alone_;
  int folder_count_ = 0;
  int jpeg_count_ = 0;
  int unreadable_count_ = 0;
  int deleted_count_ = 0;
  win::CFont text_font_;
  win::CProgressCtrl progress_;
  std::string message_text_;
  std::string progress_text_;
};
