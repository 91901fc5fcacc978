/*
 * Mounts a small tmpfs for disk-full tests and steers how much room is left on it. Mount first
 * detaches the thread's mounts from the machine's, and keeps the folder name only on success, so
 * the destructor unmounts nothing after a failure. FreeBytes and LeaveFree work on that folder and
 * therefore need a successful Mount first.
 */
#include "tests/support/small_file_system.h"

#include <errno.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstring>
#include <filesystem>

#include "tests/support/test_support.h"

namespace mivu_test {

namespace {

// Mounts made from here on are this thread's alone, and go with it.
std::string PrivateMounts() {
  // Runs once; later calls get the first outcome, be it success or the reason for failure.
  static const std::string why = [] {
    if (unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS): " + std::string(std::strerror(errno));
    // A new namespace can still share mount events with the old one; without this step the tmpfs
    // could appear there too.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "mount --make-rprivate /: " + std::string(std::strerror(errno));
    return std::string();
  }();
  return why;
}

}  // namespace

SmallFileSystem::~SmallFileSystem() {
  // MNT_DETACH lets the unmount succeed even while a file on it is still open.
  if (!folder_.empty()) umount2(folder_.c_str(), MNT_DETACH);
}

std::string SmallFileSystem::Mount(const std::string& host_folder, const std::string& options) {
  if (std::string why = PrivateMounts(); !why.empty()) return why;
  if (mount("tmpfs", host_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return "mount -t tmpfs: " + std::string(std::strerror(errno));
  folder_ = host_folder;
  return {};
}

std::uint64_t SmallFileSystem::FreeBytes() const {
  struct statvfs st {};
  if (statvfs(folder_.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

void SmallFileSystem::LeaveFree(std::uint64_t free_bytes) const {
  const std::string filler = folder_ + "/filler";
  // The old filler goes first so that its space counts as free. With 200000 bytes free and 50000
  // wanted, the new one takes 150000.
  std::filesystem::remove(filler);
  const std::uint64_t now = FreeBytes();
  if (now > free_bytes) WriteHostFile(filler, std::string(now - free_bytes, 'f'));
}

}  // namespace mivu_test
