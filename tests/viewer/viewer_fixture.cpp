/*
 * Builds an in-process stage for the picture windows: synthetic JPEGs, a ready-made thumbnail,
 * colour probes and a fixture that creates the windows over a fake host. The fixture's constructor
 * prepares the templates, drive and message handler before it creates a window, and the destructor
 * takes them down in an order that matters. A test then adds pictures to the shared folder table,
 * pumps the queue and reads pixels back.
 */
#include "tests/viewer/viewer_fixture.h"

#include <cstring>

#include "app/program_windows.h"
#include "platform/gui/app.h"
#include "res/dialog_templates.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/thumbnail_file.h"

namespace viewer_test {

std::string HalvesJpeg(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The channel values lie well beyond the 150 and 100 limits of IsReddish and IsBluish, which
      // leaves room for JPEG loss. An odd width gives the extra column to blue: width 5 has red
      // columns 0 and 1.
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      const bool left = x < width / 2;
      p[0] = left ? 230 : 20;
      p[1] = 20;
      p[2] = left ? 20 : 230;
    }
  }
  return jpeg_fixture::EncodeJpeg(width, height, rgb);
}

void GiveThumbnail(ImageEntry& entry, std::int32_t orientation, const std::string& comment) {
  win::BITMAPINFO256 header{};
  header.bmiHeader = {40, kThumbSize, kThumbSize, 1, 8, win::BI_RGB, 0, 0, 0, 256, 0};
  for (int i = 0; i < 256; ++i) {
    header.bmiColors[i] = {static_cast<win::BYTE>(i), static_cast<win::BYTE>(i), static_cast<win::BYTE>(i),
                           0};
  }
  const std::vector<unsigned char> pixels(kThumbPixelBytes, 200);
  const std::string file = BuildThumbnailFile(header, pixels.data(), 400, 300, orientation);
  entry.picture.assign(file.begin(), file.end());
  // The trailer pointer points into the entry's own picture bytes, so it is taken after assign and
  // goes stale if that buffer is reallocated.
  entry.info_trailer =
      entry.picture.data() + ThumbnailTrailerOffset(entry.picture.data(), entry.picture.size());
  SetTrailerComment(const_cast<unsigned char*>(entry.info_trailer), comment);
  entry.thumbnail_made = 1;
}

bool IsReddish(win::COLORREF c) { return win::GetRValue(c) > 150 && win::GetBValue(c) < 100; }
bool IsBluish(win::COLORREF c) { return win::GetBValue(c) > 150 && win::GetRValue(c) < 100; }

win::COLORREF ClientPixel(win::CWnd* wnd, int x, int y) {
  win::CClientDC dc(wnd);
  return dc.GetPixel(x, y);
}

void Pump() {
  for (int i = 0; i < 3; ++i) win::PumpWaitingMessages();
}

CSettingDlgStandIn::CSettingDlgStandIn()
    : dialog_(std::make_unique<CSettingDlg>(static_cast<SettingsHost&>(*this))) {
  // The global only borrows the dialog, so the destructor clears it before dialog_ is destroyed.
  g_setting_dlg = dialog_.get();
}

CSettingDlgStandIn::~CSettingDlgStandIn() { g_setting_dlg = nullptr; }

ViewerFixture::ViewerFixture() {
  RegisterDialogTemplates();
  config_.SetDrives({"C: fixed " + config_.Host("c")});
  config_.Host("c/Pics");
  host_.table->open_folder = "C:\\Pics";
  win::SetMessageBoxHandler([this](const std::string& text, win::UINT) {
    message_boxes_.push_back(text);
    return win::IDOK;
  });
  windows_ = std::make_unique<ViewerWindows>(host_);
  EXPECT_TRUE(windows_->CreateImageWindow(nullptr));
  EXPECT_TRUE(windows_->CreateZoomBar(nullptr));
  EXPECT_TRUE(windows_->CreateRegionDlg(nullptr));
  EXPECT_TRUE(windows_->CreateAutoLoadDlg(nullptr));
}

ViewerFixture::~ViewerFixture() {
  // The windows go first, while host_, message_boxes_ and the handler that captures this are still
  // alive.
  windows_.reset();
  win::SetMessageBoxHandler(nullptr);
}

void ViewerFixture::AddPicture(const std::string& name, const std::string& jpeg) {
  mivu_test::WriteHostFile(config_.root() + "/c/Pics/" + name + ".jpg", jpeg);
  // The new entry takes the slot at the old count, and its name leaves out the extension that the
  // file on disk has.
  ImageEntry& entry = host_.table->entries[static_cast<std::size_t>(host_.table->count++)];
  std::strncpy(entry.name, name.c_str(), kMaxNameBytes);
}

win::SIZE ViewerFixture::FrameOf(win::CWnd* wnd) const {
  win::CRect window, client;
  wnd->GetWindowRect(&window);
  wnd->GetClientRect(&client);
  return {window.Width() - client.Width(), window.Height() - client.Height()};
}

}  // namespace viewer_test
