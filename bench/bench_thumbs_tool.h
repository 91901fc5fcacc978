#pragma once
// What the benchmarks that time mivu-thumbs as their reference share: a fresh
// store on the benchmarks' drive C:, and one run of the tool (built beside them,
// MIVU_THUMBS_TOOL) with its output set aside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_photos.h"

extern char** environ;

namespace bench_thumbs_tool {

// A new empty store at C:\Thumbnails; the old one is set aside (a file system that
// just freed many inodes makes new files slower than a store in use does).
inline void FreshStore() {
  static int generation = 0;
  namespace fs = std::filesystem;
  const std::string store = bench_photos::Drive().HostPath("Thumbnails");
  if (fs::exists(store)) fs::rename(store, store + ".old" + std::to_string(generation++));
  for (char c = 'a'; c <= 'z'; ++c) fs::create_directories(store + "/" + c);
}

// mivu-thumbs --jobs N on the program path folder; how long it took.
inline std::chrono::steady_clock::duration RunTool(int jobs, const char* folder) {
  std::string jobs_text = std::to_string(jobs);
  char* argv[] = {const_cast<char*>("mivu-thumbs"), const_cast<char*>("--jobs"), jobs_text.data(),
                  const_cast<char*>(folder), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, MIVU_THUMBS_TOOL, &actions, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(child, &status, 0);
  const auto took = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return took;
}

}  // namespace bench_thumbs_tool
