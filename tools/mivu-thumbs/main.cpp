// mivu-thumbs: makes the missing thumbnails of folder trees ahead of browsing.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/shell_utils.h"
#include "platform/host_name_form.h"
#include "folder/picture_name.h"
#include "platform/cp932.h"
#include "platform/filesearch.h"
#include "platform/filesystem.h"
#include "platform/folder_walk.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "thumbs/picture_check.h"
#include "thumbs/thumbnail_batch.h"
#include "thumbs/thumbnail_file.h"
#include "tools/mivu-thumbs/stoppable_run.h"
#include "tools/mivu-thumbs/tool_options.h"

namespace {

// After the first Ctrl-C (or TERM signal) the thumbnails in progress are
// finished and no more are started. A second signal ends the program at once,
// and so does the first one when a thumbnail in progress has not finished this
// long after it: its picture or the store does not answer (a hung network file
// system), and waiting for it could last for ever.
constexpr std::chrono::milliseconds kStopGrace{3000};

// Program paths are code page 932; the terminal speaks UTF-8.
std::string Shown(const std::string& program_text) { return win::ProgramTextToScreenText(program_text); }

// The store and its sub-folders a … z, made when missing, and swept of killed
// writers' temporaries. One search of the store finds the sub-folders there already.
bool MakeStore(const std::string& store) {
  if (!MakeFolders(store)) return false;
  std::set<char> present;
  win::_finddata_t data;
  if (const std::intptr_t handle = win::_findfirst((store + "\\*.*").c_str(), &data); handle != -1) {
    do {
      if ((data.attrib & win::_A_SUBDIR) && data.name[0] != '\0' && data.name[1] == '\0')
        present.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(data.name[0]))));
    } while (win::_findnext(handle, &data) == 0);
    win::_findclose(handle);
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::string sub = store + "\\" + c;
    // MakeFolders after a failed creation: another program may have just made it.
    if (!present.contains(c) && win::_mkdir(sub.c_str()) != 0 && !MakeFolders(sub)) return false;
    // What a killed run left, also in a folder this run writes nothing into.
    RemoveAbandonedStoreTemporaries(sub);
  }
  return true;
}

const char* Outcome(ThumbResult result) {
  switch (result) {
    case ThumbResult::kWritten: return "made";
    case ThumbResult::kPlaceholder: return "placeholder (an earlier attempt failed)";
    case ThumbResult::kBroken:
      return "FAILED: cannot be decoded, a black placeholder stands for it";
    case ThumbResult::kNotWritten: return "FAILED: the store refused the file";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  // A thumbnail past a file-size limit is a write the store refused, reported
  // as such, rather than the end of the run with a cut file left behind.
  win::IgnoreFileSizeLimitSignal();
  // A reader of the output that goes away makes the writes fail (see the
  // batch's report) instead of killing the run with thumbnails half made.
  ::signal(SIGPIPE, SIG_IGN);
  const ToolOptions options = ParseToolOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "mivu-thumbs: %s\nTry 'mivu-thumbs --help'.\n", options.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kToolUsage, stdout);
    return 0;
  }

  int status = 0;
  const std::string store = win::GetProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
  const BatchStores stores{store, win::GetProfileInt("THUMBNAIL", "USE_LOCAL_FOLDER", 0) != 0};

  // One walk over all folders given: a folder given twice, or inside another one
  // given, is walked once.
  win::FolderTreeWalk walk(kPictureSearchPattern);
  for (const std::string& argument : options.folders) {
    std::string error;
    const std::string root = FolderArgumentToProgramPath(argument, &error);
    if (root.empty()) {
      std::fprintf(stderr, "mivu-thumbs: %s\n", error.c_str());
      status = 1;
      continue;
    }
    walk.Walk(root);
  }
  for (const std::string& folder : walk.unreadable()) {
    std::fprintf(stderr, "mivu-thumbs: %s: cannot read the folder\n", Shown(folder).c_str());
    status = 1;
  }
  const int folder_count = static_cast<int>(walk.folders().size());
  std::vector<win::WalkedFile> jpegs = walk.TakeFiles();
  KeepPictureFiles(jpegs);

  // Made before the checks, which otherwise look for each thumbnail in a folder
  // that does not exist yet.
  if (!options.list_only && !jpegs.empty() && !MakeStore(store)) {
    std::fprintf(stderr, "mivu-thumbs: cannot create the thumbnail store %s\n", Shown(store).c_str());
    return 1;
  }
  std::vector<PictureCheck> missing;
  int current = 0;
  for (PictureCheck& check : CheckPictures(jpegs, ThumbnailCheckStores(store, stores.use_local_folder), options.jobs)) {
    if (check.current)
      ++current;
    else
      missing.push_back(std::move(check));
  }
  const int pictures = current + static_cast<int>(missing.size());
  const int shared = RemoveSharedThumbnails(missing);
  std::printf("%d folders, %d pictures: %d thumbnails current, %d missing", folder_count, pictures, current,
              static_cast<int>(missing.size()) + shared);
  if (shared) std::printf(" (%d shared with another copy of the picture)", shared);
  std::printf(", store %s\n", Shown(store).c_str());
  if (options.list_only || missing.empty()) return status;

  const int total = static_cast<int>(missing.size());
  const int width = static_cast<int>(std::to_string(total).size());
  const auto start = std::chrono::steady_clock::now();
  BatchCounts counts;
  std::atomic<bool> stop_requested{false};
  const auto make = [&] {
    counts = MakeThumbnailBatch(
        missing, stores, options.jobs,
        [&](int done, const PictureCheck& picture, ThumbResult result) {
          std::FILE* out = result == ThumbResult::kWritten || result == ThumbResult::kPlaceholder ? stdout : stderr;
          const bool shown = std::fprintf(out, "[%*d/%d] %s: %s\n", width, done, total,
                                          Shown(picture.jpeg_path).c_str(), Outcome(result)) >= 0;
          // Nobody reads on (mivu-thumbs … | head): as a Ctrl-C, not as the
          // signal that would end the run mid-decode and leave markers behind.
          if (!shown && errno == EPIPE && !stop_requested.exchange(true))
            WriteWithoutWaiting(STDERR_FILENO, "mivu-thumbs: the output was closed: stopping after the "
                                               "thumbnails in progress\n");
        },
        &stop_requested);
  };
  const auto note_stop = [] {
    WriteWithoutWaiting(STDERR_FILENO, "\nmivu-thumbs: stopping after the thumbnails in progress\n");
  };
  if (RunStoppable(make, stop_requested, kStopGrace, note_stop) == StoppableEnd::kAbandoned) {
    WriteWithoutWaiting(STDERR_FILENO, "mivu-thumbs: stopped without the thumbnails that did not finish\n");
    // What the finished pictures printed, unless a stuck thread holds the stream.
    if (ftrylockfile(stdout) == 0) {
      pollfd room{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT)) std::fflush(stdout);
      funlockfile(stdout);
    }
    // No exit handlers or destructors: the stuck threads still use what they would free.
    _exit(130);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("made %d thumbnails", counts.made);
  if (counts.placeholders) std::printf(", %d placeholder%s", counts.placeholders, counts.placeholders == 1 ? "" : "s");
  if (counts.broken) std::printf(", %d could not be decoded (black placeholders)", counts.broken);
  if (counts.not_written) std::printf(", %d could not be written", counts.not_written);
  std::printf(" in %.2f s with %d job%s\n", seconds, options.jobs, options.jobs == 1 ? "" : "s");
  if (counts.not_started) {
    std::printf("stopped: %d thumbnails not made\n", counts.not_started);
    return 130;  // as a shell reports a program ended by Ctrl-C
  }
  if (counts.broken || counts.not_written) status = 1;
  return status;
}
