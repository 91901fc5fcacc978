#pragma once
// The real program, started headless in a temporary configuration: a drive C:
// holding a thumbnail store with its 26 sub-folders, a scrapbook and a folder
// of generated JPEG pictures. The view's own timer is stopped after the set-up,
// so that a test ticks it by calling OnTimer itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mivu_app.h"
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "platform/gui/app.h"
#include "platform/profile.h"
#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "view/mivu_view.h"

namespace mivu_test {

struct PictureSpec {
  std::string name;  // with its extension
  int width = 64;
  int height = 48;
  std::string app1 = {};  // an APP1 segment (EXIF) to write, none when empty
};

class ProgramFixture : public ::testing::Test {
 protected:
  // The profile of an orderly earlier run on C:\Photos.
  void WriteStandardProfile() {
    win::WriteProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
    win::WriteProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "C:\\Photos");
    win::WriteProfileInt("SETTINGS", "ABNORMAL_END", 0);
  }
  void MakeStore() {
    for (char letter = 'a'; letter <= 'z'; ++letter) config.Host(std::string("c/Thumbnails/") + letter);
    config.Host("c/ScrapBook");
  }
  void MakePictures(const std::string& host_folder, const std::vector<PictureSpec>& pictures) {
    const std::string folder = config.Host(host_folder);
    for (const PictureSpec& p : pictures) {
      jpeg_fixture::EncodeOptions options;
      options.app1 = p.app1;
      WriteHostFile(folder + "/" + p.name, jpeg_fixture::EncodeJpeg(p.width, p.height,
                                                                    jpeg_fixture::GradientPicture(p.width, p.height), options));
    }
  }
  static std::vector<PictureSpec> NumberedPictures(int count) {
    std::vector<PictureSpec> pictures;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      pictures.push_back({name, 64, 48});
    }
    return pictures;
  }

  // Starts the program and runs its first paint (the view's set-up).
  // host_argument: a file named on the command line (a host path), or empty.
  void Start(const std::string& host_argument = "") {
    app_ = std::make_unique<CMivuApp>();
    argument_ = host_argument;
    argv_[0] = program_name_;
    argv_[1] = argument_.data();
    app_->argc = argument_.empty() ? 1 : 2;
    app_->argv = argv_;
    ASSERT_TRUE(app_->InitInstance());
    win::PumpWaitingMessages();
    view = g_view;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->app, nullptr) << "the first paint did not set the view up";
    view->KillTimer(view->timer_id);
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      view->OnTimer(kViewTimerId);
      win::PumpWaitingMessages();
    }
  }
  // Ticks until the view has nothing left to do (all thumbnails made). While the
  // workers make thumbnails, the ticks come a millisecond apart. The first
  // position tick, which places the windows and may ask for the focus back, is
  // always behind: how many ticks the thumbnails take varies from run to run.
  void TickUntilIdle(int limit = 20'000) {
    for (int i = 0; i < limit; ++i) {
      Tick();
      if (!view->thumbnail_creation_active() && !view->repaint_all && view->folder_to_open.empty() &&
          view->toolbar_request == 0 && !view->focus_back && !view->opening &&
          view->tick_count() > kPositionTickPhase + 1)
        return;
      if (view->thumbnail_creation_active()) usleep(1000);
    }
    ADD_FAILURE() << "the view did not become idle";
  }
  // Sizes the main frame so that the view's client area is width × height.
  void SetClientSize(int width, int height) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      win::RECT frame{}, client{};
      g_main_frame->GetWindowRect(&frame);
      view->GetClientRect(&client);
      const int dw = width - client.right, dh = height - client.bottom;
      if (dw == 0 && dh == 0) return;
      g_main_frame->MoveWindow(frame.left, frame.top, frame.right - frame.left + dw, frame.bottom - frame.top + dh);
      win::PumpWaitingMessages();
    }
  }
  void Stop() {
    app_.reset();
    view = nullptr;
  }
  void TearDown() override { Stop(); }

  std::string StatusText() const { return g_main_frame->status_bar().GetWindowText(); }
  std::string Title() const { return g_main_frame->GetWindowText(); }
  FolderTable& table() const { return view->GetDocument()->table(); }

  TempConfig config;
  CMivuView* view = nullptr;

 private:
  std::unique_ptr<CMivuApp> app_;
  char program_name_[5] = "mivu";
  std::string argument_;
  char* argv_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace mivu_test
