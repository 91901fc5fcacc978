#pragma once
// MFC's CFile and CFileStatus on program paths; failures are return values.
#include <ctime>
#include <string>

#include "platform/wintypes.h"

struct stat;

namespace win {

struct CFileStatus {
  std::time_t m_ctime = 0;  // creation time
  std::time_t m_mtime = 0;  // last modification time
  std::time_t m_atime = 0;  // last access time
  LONG m_size = 0;
  BYTE m_attribute = 0;
  // The path as given, of any length the host accepts (MFC's buffer holds 260 bytes).
  std::string m_szFullName;
};

// The times, size and attribute that GetStatus reads, from the host's status of
// the file (the name is left alone): a walk that stats a folder's files itself
// sees each file as GetStatus would.
void StatusFromHostStat(const struct stat& st, CFileStatus& status);

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeBinary = 0x8000,
    // Our extension: with modeCreate, fail when the file already exists. The
    // file stays locked while open, so that RemoveAbandonedFile leaves it alone.
    modeCreateExclusive = 0x10000,
    // Our extension: the file of exactly this name, never one whose name differs
    // only in letter case (the thumbnail of A.JPG is not the one of a.jpg).
    modeExactName = 0x20000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  BOOL Open(const char* path, UINT flags);
  UINT Read(void* buffer, UINT count);                // bytes read; 0 at the end or on failure
  BOOL Write(const void* buffer, UINT count);         // FALSE on any short write
  LONG Seek(LONG offset, UINT from);                  // new position, -1 on failure
  DWORD GetLength() const;
  BOOL Flush();                                       // to the disk (fsync)
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  static BOOL GetStatus(const char* path, CFileStatus& status);
  static BOOL SetStatus(const char* path, const CFileStatus& status);

 private:
  int fd_ = -1;
};

}  // namespace win
