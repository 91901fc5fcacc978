#include "platform/folder_watch.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/path_translation.h"

namespace win {

namespace {

// A file made is seen once it is whole, at its close; IN_CREATE is for folders.
constexpr std::uint32_t kEvents = IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool IsPictureName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return false;
  return strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0 || strcasecmp(dot, ".jpe") == 0;
}

bool Matters(const inotify_event& event, WatchFor what) {
  // A lost event may have been a picture's; the folder itself gone is a change too.
  if (event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return true;
  if (event.len == 0) return false;
  if (event.mask & IN_ISDIR) return what == WatchFor::kPicturesAndFolders;
  if (event.mask & IN_CREATE) return false;
  return IsPictureName(event.name);
}

}  // namespace

FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch() { Stop(); }

bool FolderWatch::Watch(const std::string& program_folder, WatchFor what) {
  Stop();
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  if (!Add(program_folder, what)) {
    Stop();
    return false;
  }
  return true;
}

bool FolderWatch::Add(const std::string& program_folder, WatchFor what) {
  if (fd_ < 0) return false;
  const std::optional<std::string> host = ToHostPath(program_folder);
  if (!host) return false;
  const int watch = inotify_add_watch(fd_, host->c_str(), kEvents);
  if (watch < 0) return false;
  // The same folder twice (through a link) keeps the wider interest.
  auto [slot, added] = watches_.try_emplace(watch, what);
  if (!added && what == WatchFor::kPicturesAndFolders) slot->second = what;
  return true;
}

void FolderWatch::Stop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  watches_.clear();
}

bool FolderWatch::TakeChange() {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length <= 0) break;  // EAGAIN: nothing more waiting
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const auto watch = watches_.find(event->wd);
      if (Matters(*event, watch != watches_.end() ? watch->second : WatchFor::kPictures)) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

}  // namespace win
