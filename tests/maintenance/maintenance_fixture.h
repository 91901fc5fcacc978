#pragma once
// A drive map of the test's own with a main store, pictures made on demand, and
// the program as the maintenance dialogs see it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "folder/folder_table.h"
#include "maintenance/maintenance_host.h"
#include "platform/cfile.h"
#include "res/dialog_templates.h"
#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"

namespace maintenance_test {

namespace fs = std::filesystem;

class FakeMaintenanceHost : public MaintenanceHost {
 public:
  std::string MainStore() override { return main_store; }
  bool UseLocalFolder() override { return use_local_folder; }
  void LocalStoreMade(char drive_letter) override { local_stores_made += drive_letter; }
  void ReportBrokenPictures(int count, const std::string& path) override {
    broken_pictures += count;
    broken_path = path;
  }
  void HideProgramWindows() override { ++hidden; }
  void ShowMainWindow() override { ++shown; }

  std::string main_store = "C:\\Thumbs";
  bool use_local_folder = false;
  std::string local_stores_made;
  int broken_pictures = 0;
  std::string broken_path;
  int hidden = 0;
  int shown = 0;
};

class MaintenanceTest : public ::testing::Test {
 protected:
  MaintenanceTest() {
    RegisterDialogTemplates();
    for (char c = 'a'; c <= 'z'; ++c) config_.Host(std::string("c/Thumbs/") + c);
  }

  // A real picture at the host path below the drive folder ("c/P/a.jpg").
  std::string MakePicture(const std::string& relative, int width = 32, int height = 24) {
    const std::string path = config_.root() + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    mivu_test::WriteHostFile(path, jpeg_fixture::EncodeJpeg(width, height, jpeg_fixture::GradientPicture(width, height)));
    // An odd second: the creation time the tag is made of is then a second
    // before the modification time, so a thumbnail named by the wrong one is seen.
    const std::time_t time = 1'100'000'001 + static_cast<std::time_t>(relative.size()) * 2;
    struct timespec times[2] = {{time, 0}, {time, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }

  // "\c\name-tag.bmp" of the picture at a program path, as the program names it.
  static std::string RelativeThumbnailName(const std::string& jpeg_path) {
    win::CFileStatus status;
    EXPECT_TRUE(win::CFile::GetStatus(jpeg_path.c_str(), status)) << jpeg_path;
    char tag[kThumbTagLength + 1];
    ThumbTag(status.m_size, status.m_ctime, tag);
    std::string name = jpeg_path.substr(jpeg_path.rfind('\\') + 1);
    name.resize(name.size() - 4);
    return std::string("\\") + tag[0] + "\\" + name + "-" + tag + ".bmp";
  }

  // Every file below a host folder, by its path inside it.
  static std::vector<std::string> FilesBelow(const std::string& host_folder) {
    std::vector<std::string> files;
    if (!fs::exists(host_folder)) return files;
    for (const auto& item : fs::recursive_directory_iterator(host_folder))
      if (item.is_regular_file()) files.push_back(fs::relative(item.path(), host_folder).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  mivu_test::TempConfig config_;
  FakeMaintenanceHost host_;
};

}  // namespace maintenance_test
