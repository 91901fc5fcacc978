/*
 * Makes one temporary root on the first request for a folder, with a drive map in it, and has the
 * platform layer load that map. Both accessors return parts of the same set, and an exit handler
 * deletes the tree.
 */
#include "tools/fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/drives.h"

namespace mivu_fuzz {

namespace {

namespace fs = std::filesystem;

struct Folders {
  std::string root;
  std::string config;
  std::string drive_c;
};

void RemoveRoot();

Folders MakeFolders() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "mivu-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on pattern is the real path.
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  Folders folders{pattern, pattern + "/config", pattern + "/c"};
  fs::create_directories(folders.config);
  fs::create_directories(folders.drive_c);
  // The temporary stream closes at the end of this statement, so the map is complete on disk
  // before the reload below reads it.
  std::ofstream(folders.config + "/drives") << "C: fixed " << folders.drive_c << "\n";
  setenv("MIVU_CONFIG", folders.config.c_str(), 1);
  win::ReloadPlatformConfig();
  std::atexit(RemoveRoot);
  return folders;
}

// Never destroyed: the exit handler that removes the folders runs after the
// destructors of statics made before it was registered.
const Folders& TheFolders() {
  static const Folders* folders = new Folders(MakeFolders());
  return *folders;
}

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(TheFolders().root, ignored);
}

}  // namespace

const std::string& SetUpDriveC() { return TheFolders().drive_c; }
const std::string& ConfigFolder() { return TheFolders().config; }

void WriteHostFile(const std::string& host_path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closed before the test, so that a failure in the last flush is seen too.
  out.close();
  Check(out.good(), "writing the input file");
}

void Check(bool condition, const char* what) {
  // abort runs no exit handlers, so the folders remain after a failed check.
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace mivu_fuzz
