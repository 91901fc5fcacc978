/*
 * Gives each test a throwaway world on the host and the file helpers to fill it. TempConfig makes
 * a temporary folder, points the configuration and trash variables at it and writes a drive table;
 * its destructor restores the environment, reloads the platform configuration and deletes the
 * folder. The free functions read and write whole files, and build and remove folder chains too
 * deep for an ordinary path.
 */
#include "tests/support/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace mivu_test {

namespace fs = std::filesystem;

TempConfig::TempConfig() {
  std::string pattern = (fs::temp_directory_path() / "mivu-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  // mkdtemp replaces the X characters in place, so pattern now holds the real name.
  root_ = pattern;
  fs::create_directories(config_folder());
  if (const char* old = getenv("MIVU_CONFIG")) {
    // A flag of its own, because a variable set to an empty text must be restored as such and not
    // removed.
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
  // Comes after both setenv calls, since SetDrives reloads the platform configuration. Host also
  // creates the folder that serves as C:.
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
  // A test may have taken rights away from the root folder; without them its contents could not be
  // deleted. Errors are ignored so that the destructor does not throw.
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
  // Closed before the reload, so that the lines are in the file when it is read.
  out.close();
  win::ReloadPlatformConfig();
}

namespace {

// Through descriptors, which reach below the host's path limit.
void RemoveTreeAt(int parent, const char* name) {
  // O_NOFOLLOW makes a symbolic link fail here like a plain file, so the link itself is unlinked
  // and its target is left alone.
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  // The stream takes over fd, and closedir closes it.
  DIR* dir = fdopendir(fd);
  // Names are collected before anything is deleted, because removing entries during readdir can
  // disturb the listing.
  std::vector<std::string> children;
  while (const dirent* entry = readdir(dir))
    if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
      children.emplace_back(entry->d_name);
  for (const std::string& child : children) RemoveTreeAt(dirfd(dir), child.c_str());
  closedir(dir);
  unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

std::string MakeFoldersBeyondPathLimit(const std::string& host_folder) {
  const std::string name(200, 'd');
  int fd = open(host_folder.c_str(), O_RDONLY | O_DIRECTORY);
  // With a PATH_MAX of 4096 this makes 4096 / 200 + 4 = 24 levels of 201 bytes each with the
  // slash, 4824 in all. Each step is relative to the parent's descriptor, so no call ever sees the
  // long path.
  for (int depth = 0; fd >= 0 && depth < (PATH_MAX / 200) + 4; ++depth) {
    if (mkdirat(fd, name.c_str(), 0700) != 0) ADD_FAILURE() << "mkdirat failed at depth " << depth;
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  if (fd < 0) ADD_FAILURE() << "cannot make folders below " << host_folder;
  close(fd);
  // Every level has this same name; the caller passes it to RemoveDeepFolders as the top one.
  return name;
}

void RemoveDeepFolders(const std::string& host_folder, const std::string& top_name) {
  const int fd = open(host_folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  RemoveTreeAt(fd, top_name.c_str());
  close(fd);
}

void WriteHostFile(const std::string& host_path, const std::string& bytes) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadHostFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened gives an empty string, just as an empty file does.
  content << in.rdbuf();
  return content.str();
}

}  // namespace mivu_test
