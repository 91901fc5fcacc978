#include "platform/folder_watch.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "platform/path_translation.h"

namespace win {

namespace {

// Not IN_CREATE: a file being copied in is seen once it is whole, at its close.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR;

bool IsPictureName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return false;
  return strcasecmp(dot, ".jpg") == 0 || strcasecmp(dot, ".jpeg") == 0 || strcasecmp(dot, ".jpe") == 0;
}

}  // namespace

FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch() { Stop(); }

bool FolderWatch::Watch(const std::string& program_folder) {
  Stop();
  const std::optional<std::string> host = ToHostPath(program_folder);
  if (!host) return false;
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  watch_ = inotify_add_watch(fd_, host->c_str(), kEvents);
  if (watch_ < 0) {
    Stop();
    return false;
  }
  return true;
}

void FolderWatch::Stop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  watch_ = -1;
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
      // A lost event may have been a picture's; the folder itself gone is a change too.
      if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        changed = true;
      } else if (event->len > 0 && IsPictureName(event->name)) {
        changed = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

}  // namespace win
