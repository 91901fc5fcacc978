#pragma once
// The picture windows created as the view's set-up creates them, over a folder
// of pictures encoded in the test on drive C:.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/setting_dlg.h"
#include "platform/gui/dc.h"
#include "tests/support/test_support.h"
#include "tests/viewer/fake_viewer_host.h"
#include "viewer/viewer_windows.h"

namespace viewer_test {

// A picture whose left half is red and right half blue, so that the scale it is
// drawn at shows in where the colours meet.
std::string HalvesJpeg(int width, int height);

// A loaded thumbnail file for an entry: the orientation code and comment in its trailer.
void GiveThumbnail(ImageEntry& entry, std::int32_t orientation, const std::string& comment);

bool IsReddish(win::COLORREF c);
bool IsBluish(win::COLORREF c);
win::COLORREF ClientPixel(win::CWnd* wnd, int x, int y);
// Runs the queue until it is empty, paints included.
void Pump();

// A settings dialog object (no window) as the program-wide one, for the values
// the picture windows read from it.
class CSettingDlgStandIn : private SettingsHost {
 public:
  CSettingDlgStandIn();
  ~CSettingDlgStandIn() override;
  CSettingDlg& dialog() { return *dialog_; }

 private:
  std::string& ThumbnailFolder() override { return text_; }
  std::string& ScrapbookFolder() override { return text_; }
  std::string& ImageEditor() override { return text_; }
  int& AddQuotation() override { return number_; }
  int& MinFontSize() override { return number_; }
  win::COLORREF& SelColor() override { return colour_; }
  win::COLORREF& BackColor() override { return colour_; }
  void RepaintView() override {}
  void ReorderFolder() override {}
  void OpenFolder(const std::string&) override {}
  void RaiseFatalError(const std::string&) override {}
  std::string text_;
  int number_ = 0;
  win::COLORREF colour_ = 0;
  std::unique_ptr<CSettingDlg> dialog_;
};

class ViewerFixture : public ::testing::Test {
 protected:
  ViewerFixture();
  ~ViewerFixture() override;

  // Adds C:\Pics\<name>.jpg with these bytes to the folder table.
  void AddPicture(const std::string& name, const std::string& jpeg);
  // The window's outer size minus its client size.
  win::SIZE FrameOf(win::CWnd* wnd) const;

  mivu_test::TempConfig config_;
  FakeViewerHost host_;
  std::unique_ptr<ViewerWindows> windows_;
  std::vector<std::string> message_boxes_;
};

}  // namespace viewer_test
