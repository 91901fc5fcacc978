#pragma once
// A tmpfs of a few pages, mounted on a host folder while the object lives, for
// trials on a disk that fills up. The mount is made in a mount namespace of the
// calling thread's own, so that nothing stays mounted for the machine if the
// test dies. Where the machine allows no mount (no root, a container without
// the right) Mount says why and the test skips.
#include <cstdint>
#include <string>

namespace mivu_test {

class SmallFileSystem {
 public:
  SmallFileSystem() = default;
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem();

  // options as mount -o takes them ("size=256k,nr_inodes=64"). Empty when
  // mounted, else why the machine does not allow it.
  std::string Mount(const std::string& host_folder, const std::string& options);
  std::uint64_t FreeBytes() const;
  // A file ("filler") taking all but about free_bytes of the space left.
  void LeaveFree(std::uint64_t free_bytes) const;

 private:
  std::string folder_;
};

}  // namespace mivu_test

// Mounts the file system or skips the test with the reason.
#define MIVU_MOUNT_OR_SKIP(disk, folder, options)                      \
  do {                                                                 \
    const std::string mivu_why = (disk).Mount((folder), (options));    \
    if (!mivu_why.empty()) GTEST_SKIP() << "no small file system: " << mivu_why; \
  } while (0)
