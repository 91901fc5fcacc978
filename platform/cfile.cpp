#include "platform/cfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/abandoned_file.h"
#include "platform/drives.h"
#include "platform/host_files.h"

namespace win {

namespace {

constexpr BYTE kAttrReadOnly = 0x01;
constexpr BYTE kAttrDirectory = 0x10;
constexpr BYTE kAttrArchive = 0x20;

// Nothing opened may block: a named pipe (or a device) named like a picture
// would hold the program for good. Only regular files are kept open. A write
// never follows a symbolic link in the last component, so that a link placed in
// a store or a destination cannot redirect it onto another file; reading
// follows links as a file manager does.
int OpenFlagsFor(UINT flags) {
  int oflags = O_CLOEXEC | O_NONBLOCK;
  const bool create = (flags & (CFile::modeCreate | CFile::modeCreateExclusive)) != 0;
  switch (flags & 0x3) {
    case CFile::modeWrite:
      oflags |= O_WRONLY;
      break;
    case CFile::modeReadWrite:
      oflags |= O_RDWR;
      break;
    default:
      // Windows creates (and truncates) a file opened with modeCreate alone;
      // POSIX leaves O_TRUNC on a read-only descriptor unspecified.
      oflags |= create ? O_RDWR : O_RDONLY;
      break;
  }
  if (flags & CFile::modeCreateExclusive) {
    oflags |= O_CREAT | O_EXCL;
  } else if (flags & CFile::modeCreate) {
    oflags |= O_CREAT;
    if (!(flags & CFile::modeNoTruncate)) oflags |= O_TRUNC;
  }
  if ((oflags & O_ACCMODE) != O_RDONLY) oflags |= O_NOFOLLOW;
  return oflags;
}

std::time_t EvenSecondsBelow(std::time_t t) { return t - (((t % 2) + 2) % 2); }

}  // namespace

void StatusFromHostStat(const struct stat& st, CFileStatus& status) {
  status.m_mtime = st.st_mtim.tv_sec;
  status.m_atime = st.st_atim.tv_sec;
  // POSIX keeps no settable creation time. Deriving it from the modification
  // time in steps of 2 seconds lets a copied status reproduce it exactly, even
  // on FAT, which stores modification times in 2-second steps.
  status.m_ctime = EvenSecondsBelow(st.st_mtim.tv_sec);
  status.m_size = st.st_size > std::numeric_limits<LONG>::max() ? std::numeric_limits<LONG>::max()
                                                                  : static_cast<LONG>(st.st_size);
  BYTE attribute = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((st.st_mode & S_IWUSR) == 0) attribute |= kAttrReadOnly;
  status.m_attribute = attribute;
}

CFile::~CFile() { Close(); }

BOOL CFile::Open(const char* path, UINT flags) {
  Close();
  if (path == nullptr) return FALSE;
  const std::optional<std::string> host =
      (flags & modeExactName) ? HostPathWithExactName(path) : ToHostPath(path);
  if (!host) return FALSE;
  std::optional<FolderNameChange> change;
  if (flags & (modeCreate | modeCreateExclusive)) change.emplace(*host);
  int fd;
  do {
    fd = ::open(host->c_str(), OpenFlagsFor(flags), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return FALSE;
  if (change) change->Created();
  // Only regular files: Windows cannot open a folder as a file, and a pipe or a
  // device named like a picture would block the first read or write.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FALSE;
  }
  if ((flags & modeCreateExclusive) && !HoldAgainstSweep(fd)) {
    ::close(fd);
    return FALSE;
  }
  // Regular files never block; reads and writes run to completion as before.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (fd_ < 0 || buffer == nullptr) return 0;
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (fd_ < 0 || (buffer == nullptr && count > 0)) return FALSE;
  const auto* in = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A full disk shows as a short write followed by ENOSPC.
    if (n <= 0) return FALSE;
    done += static_cast<UINT>(n);
  }
  return TRUE;
}

LONG CFile::Seek(LONG offset, UINT from) {
  if (fd_ < 0) return -1;
  int whence;
  switch (from) {
    case begin:
      whence = SEEK_SET;
      break;
    case current:
      whence = SEEK_CUR;
      break;
    case end:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  const off_t pos = ::lseek(fd_, offset, whence);
  if (pos < 0 || pos > std::numeric_limits<LONG>::max()) return -1;
  return static_cast<LONG>(pos);
}

DWORD CFile::GetLength() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  // Saturate rather than wrap, so that a huge file never looks small.
  if (st.st_size > static_cast<off_t>(std::numeric_limits<DWORD>::max()))
    return std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(st.st_size);
}

BOOL CFile::Flush() {
  if (fd_ < 0) return FALSE;
  if (::fsync(fd_) != 0) return FALSE;
  TellFlush(fd_);
  return TRUE;
}

void CFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

BOOL CFile::GetStatus(const char* path, CFileStatus& status) {
  if (path == nullptr) return FALSE;
  struct stat st;
  if (!StatProgramPath(path, st)) return FALSE;

  StatusFromHostStat(st, status);
  status.m_szFullName = path;
  return TRUE;
}

// The creation time cannot be set on its own: it follows the modification time
// (see GetStatus), so a status copied from another file reproduces both. Times
// are set before the read-only attribute is applied, and POSIX lets the owner
// change the times of a file it may not write, so SetStatus works on read-only
// files as it does on Windows once MFC has lifted the attribute.
BOOL CFile::SetStatus(const char* path, const CFileStatus& status) {
  if (path == nullptr) return FALSE;
  const std::optional<std::string> host = ToHostPath(path);
  struct stat st;
  // A symbolic link is never followed: the status of the file it names is not
  // this path's to set.
  if (!host || ::lstat(host->c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return FALSE;

  // As in MFC, a zero time leaves that time unchanged.
  struct timespec times[2];
  times[0].tv_sec = status.m_atime;
  times[0].tv_nsec = status.m_atime != 0 ? 0 : UTIME_OMIT;
  times[1].tv_sec = status.m_mtime;
  times[1].tv_nsec = status.m_mtime != 0 ? 0 : UTIME_OMIT;
  if (::utimensat(AT_FDCWD, host->c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return FALSE;

  if (S_ISDIR(st.st_mode)) return TRUE;
  mode_t mode = st.st_mode & 07777;
  if (status.m_attribute & kAttrReadOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  if (mode != (st.st_mode & 07777) && ::fchmodat(AT_FDCWD, host->c_str(), mode, 0) != 0) return FALSE;
  return TRUE;
}

}  // namespace win
