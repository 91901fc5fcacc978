#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/drives.h"

namespace mivu_test {

namespace fs = std::filesystem;

TempConfig::TempConfig() {
  std::string pattern = (fs::temp_directory_path() / "mivu-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  root_ = pattern;
  fs::create_directories(config_folder());
  if (const char* old = getenv("MIVU_CONFIG")) {
    had_old_config_ = true;
    old_config_ = old;
  }
  setenv("MIVU_CONFIG", config_folder().c_str(), 1);
  // Deleted pictures go to a trash of the test's own, never the user's.
  if (const char* old = getenv("XDG_DATA_HOME")) {
    had_old_data_home_ = true;
    old_data_home_ = old;
  }
  setenv("XDG_DATA_HOME", data_home().c_str(), 1);
  SetDrives({"C: fixed " + Host("c")});
}

TempConfig::~TempConfig() {
  if (had_old_config_)
    setenv("MIVU_CONFIG", old_config_.c_str(), 1);
  else
    unsetenv("MIVU_CONFIG");
  if (had_old_data_home_)
    setenv("XDG_DATA_HOME", old_data_home_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  win::ReloadPlatformConfig();
  std::error_code ignored;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

std::string TempConfig::Host(const std::string& relative) const {
  std::string path = root_ + "/" + relative;
  fs::create_directories(path);
  return path;
}

void TempConfig::SetDrives(const std::vector<std::string>& lines) const {
  std::ofstream out(config_folder() + "/drives", std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  out.close();
  win::ReloadPlatformConfig();
}

void WriteHostFile(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadHostFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace mivu_test
