#pragma once
// The real program, started headless (Qt's offscreen platform) on the benchmarks'
// temporary drive C: holding a folder of camera files ("IMG_0001.JPG" …) whose thumbnails
// all exist in the main store. The JPEG files are sparse: listing and painting
// read only their status; the thumbnails are real 120 × 120 files.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "bench/bench_photos.h"
#include "app/mivu_app.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "platform/cfile.h"
#include "platform/drives.h"
#include "platform/gui/app.h"
#include "platform/profile.h"
#include "thumbs/thumbnail_file.h"
#include "view/mivu_view.h"

namespace bench_program {

constexpr std::time_t kFileTime = 1'200'000'000;
constexpr const char* kFolder = "C:\\DCIM\\100PHOTO";

inline void SetTimes(const std::string& host_path) {
  struct timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
  if (utimensat(AT_FDCWD, host_path.c_str(), times, 0) != 0) std::abort();
}

// The tag of a host file's thumbnail, from the status the program reads, taken
// from the host file: a lookup by the program's name would read the growing
// folder again for every file.
inline std::string HostFileTag(const std::string& host_path) {
  struct stat host_status;
  if (stat(host_path.c_str(), &host_status) != 0) std::abort();
  win::CFileStatus status;
  win::StatusFromHostStat(host_status, status);
  char tag[kThumbTagLength + 1];
  ThumbTag(status.m_size, status.m_ctime, tag);
  return tag;
}

// A thumbnail of colourful stripes, different for every index.
inline std::string StripedThumbnail(int index) {
  win::BITMAPINFO256 header{};
  header.bmiHeader.biSize = 40;
  header.bmiHeader.biWidth = kThumbSize;
  header.bmiHeader.biHeight = kThumbSize;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 8;
  header.bmiHeader.biClrUsed = 256;
  for (int i = 0; i < 256; ++i)
    header.bmiColors[i] = {static_cast<win::BYTE>(i), static_cast<win::BYTE>(255 - i),
                           static_cast<win::BYTE>((i * 7 + index) & 0xff), 0};
  std::vector<unsigned char> pixels(kThumbPixelBytes);
  for (int y = 0; y < kThumbSize; ++y)
    for (int x = 0; x < kThumbSize; ++x)
      pixels[static_cast<std::size_t>(y * kThumbSize + x)] = static_cast<unsigned char>((x + y + index * 13) & 0xff);
  return BuildThumbnailFile(header, pixels.data(), 4000, 3000, 0);
}

// The program started headless on the drive the environment's MIVU_CONFIG maps,
// with the profile written before; the view's own timer is stopped, so that the
// benchmark ticks it.
class StartedProgram {
 public:
  StartedProgram() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    win::ReloadPlatformConfig();
    app_ = std::make_unique<CMivuApp>();
    if (!app_->InitInstance()) std::abort();
    win::PumpWaitingMessages();
    view_ = g_view;
    if (view_ == nullptr || view_->app == nullptr) std::abort();
    view_->KillTimer(view_->timer_id);
  }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Tick() {
    view_->OnTimer(kViewTimerId);
    win::PumpWaitingMessages();
  }
  // Sizes the main frame so that the view's client area is width × height.
  void SetClientSize(int width, int height) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      win::RECT frame{}, client{};
      g_main_frame->GetWindowRect(&frame);
      view_->GetClientRect(&client);
      const int dw = width - client.right, dh = height - client.bottom;
      if (dw == 0 && dh == 0) return;
      g_main_frame->MoveWindow(frame.left, frame.top, frame.right - frame.left + dw, frame.bottom - frame.top + dh);
      win::PumpWaitingMessages();
    }
  }
  CMivuView& view() { return *view_; }

 private:
  std::unique_ptr<CMivuApp> app_;
  CMivuView* view_ = nullptr;
};

// The main store C:\Thumbnails with its sub-folders, the scrapbook, and the
// profile of an orderly earlier run on folder.
inline void MakeStoreAndProfile(const bench_photos::PhotoDrive& drive, const char* folder) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::filesystem::create_directories(drive.HostPath("ScrapBook"));
  for (char c = 'a'; c <= 'z'; ++c) std::filesystem::create_directories(drive.HostPath("Thumbnails/") + c);
  win::WriteProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
  win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
  win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", folder);
  win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
}

class ProgramOnCameraFolder {
 public:
  explicit ProgramOnCameraFolder(int files) {
    MakeStoreAndProfile(drive_, kFolder);
    std::filesystem::create_directories(drive_.HostPath("DCIM/100PHOTO"));

    char name[32];
    for (int i = 1; i <= files; ++i) {
      std::snprintf(name, sizeof name, "IMG_%04d", i);
      const std::string jpeg = drive_.HostPath(std::string("DCIM/100PHOTO/") + name + ".JPG");
      std::ofstream{jpeg, std::ios::binary};
      if (truncate(jpeg.c_str(), static_cast<off_t>(2'000'000 + i * 37)) != 0) std::abort();
      SetTimes(jpeg);
      const std::string tag = HostFileTag(jpeg);
      const std::string thumbnail = drive_.HostPath("Thumbnails/") + tag[0] + "/" + name + "-" + tag + ".bmp";
      std::ofstream(thumbnail, std::ios::binary) << StripedThumbnail(i);
      SetTimes(thumbnail);
      host_paths_.push_back(jpeg);
      host_paths_.push_back(thumbnail);
    }
    program_ = std::make_unique<StartedProgram>();
    // Focus, folder, toolbar, first paint.
    for (int i = 0; i < 4; ++i) Tick();
  }

  void Tick() { program_->Tick(); }
  void SetClientSize(int width, int height) { program_->SetClientSize(width, height); }
  CMivuView& view() { return program_->view(); }
  const std::vector<std::string>& host_paths() const { return host_paths_; }

 private:
  bench_photos::PhotoDrive drive_;  // first made, last removed
  std::vector<std::string> host_paths_;
  std::unique_ptr<StartedProgram> program_;
};

}  // namespace bench_program
