#include "thumbs/thumbnail_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/cfile.h"
#include "platform/filesystem.h"
#include "platform/temporary_files.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 256 * 4;
// A thumbnail whose trailer is written back, and a new one, are made whole under
// these names first; no "*.bmp" search finds them.
constexpr char kInfoTemporaryPrefix[] = ".mivu-info-";
constexpr char kNewTemporaryPrefix[] = ".mivu-thumb-";

// The folder's part of a program path; empty without one.
std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Each store folder is swept of killed writers' files once a run, before the
// first new thumbnail goes into it: a sweep at every thumbnail would read a
// folder of thousands again for each.
void SweepOnce(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  RemoveAbandonedStoreTemporaries(folder);
}

std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadLe16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void WriteLe32(unsigned char* p, std::uint32_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
  p[2] = static_cast<unsigned char>(value >> 16);
  p[3] = static_cast<unsigned char>(value >> 24);
}
void WriteLe16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace

std::string BuildThumbnailFile(const win::BITMAPINFO256& palette_header, const unsigned char* pixels,
                               win::LONG full_width, win::LONG full_height, win::LONG orientation) {
  std::string file(kThumbFileSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(file.data());

  WriteLe16(out, 0x4D42);  // "BM"
  WriteLe32(out + 2, kThumbBfSize);
  WriteLe32(out + 10, kThumbHeadersSize);

  // The header and palette go out as the quantizer filled them; the structures
  // are laid out as in the file, and this program runs on little-endian hosts.
  static_assert(sizeof(win::BITMAPINFO256) == kInfoHeaderSize + kPaletteSize);
  std::memcpy(out + kFileHeaderSize, &palette_header, sizeof palette_header);
  std::memcpy(out + kThumbHeadersSize, pixels, kThumbPixelBytes);

  unsigned char* trailer = out + kThumbBfSize;
  std::memcpy(trailer + kTrailerMagic, "BFT", 4);
  std::memcpy(trailer + kTrailerVersion, "000", 4);
  WriteLe32(trailer + kTrailerFullWidth, static_cast<std::uint32_t>(full_width));
  WriteLe32(trailer + kTrailerFullHeight, static_cast<std::uint32_t>(full_height));
  WriteLe32(trailer + kTrailerOrientation, static_cast<std::uint32_t>(orientation));
  return file;
}

win::LONG TrailerFullWidth(const unsigned char* trailer) {
  return static_cast<win::LONG>(ReadLe32(trailer + kTrailerFullWidth));
}
win::LONG TrailerFullHeight(const unsigned char* trailer) {
  return static_cast<win::LONG>(ReadLe32(trailer + kTrailerFullHeight));
}
win::LONG TrailerOrientation(const unsigned char* trailer) {
  return static_cast<win::LONG>(ReadLe32(trailer + kTrailerOrientation));
}

std::string TrailerComment(const unsigned char* trailer) {
  const char* comment = reinterpret_cast<const char*>(trailer + kTrailerComment);
  return std::string(comment, strnlen(comment, kTrailerCommentSize - 1));
}

void SetTrailerOrientation(unsigned char* trailer, win::LONG orientation) {
  WriteLe32(trailer + kTrailerOrientation, static_cast<std::uint32_t>(orientation));
}

void SetTrailerComment(unsigned char* trailer, const std::string& comment) {
  unsigned char* field = trailer + kTrailerComment;
  const std::size_t length = std::min<std::size_t>(comment.size(), kTrailerCommentSize - 1);
  std::memset(field, 0, kTrailerCommentSize);
  std::memcpy(field, comment.data(), length);
}

std::size_t ThumbnailTrailerOffset(const unsigned char* data, std::size_t length) {
  static_assert(kThumbHeadersCheckedSize == kFileHeaderSize + kInfoHeaderSize);
  if (data == nullptr || length < kThumbHeadersCheckedSize) return 0;
  if (data[0] != 'B' || data[1] != 'M') return 0;
  const unsigned char* info = data + kFileHeaderSize;
  const bool is_thumbnail_bitmap =
      ReadLe32(info) == kInfoHeaderSize && static_cast<win::LONG>(ReadLe32(info + 4)) == kThumbSize &&
      static_cast<win::LONG>(ReadLe32(info + 8)) == kThumbSize && ReadLe16(info + 12) == 1 &&
      ReadLe16(info + 14) == 8 && ReadLe32(info + 16) == win::BI_RGB;
  if (!is_thumbnail_bitmap) return 0;
  const std::uint32_t colours_used = ReadLe32(info + 32);
  if (colours_used > 256) return 0;
  const std::uint64_t palette_end =
      kFileHeaderSize + kInfoHeaderSize + 4ULL * (colours_used == 0 ? 256 : colours_used);
  // bfOffBits comes from the file: the pixels must neither overlap the headers
  // nor, with the trailer after them, reach past the end of the data.
  const std::uint64_t pixel_offset = ReadLe32(data + 10);
  if (pixel_offset < palette_end) return 0;
  if (pixel_offset + kThumbPixelBytes + kTrailerSize > length) return 0;
  return static_cast<std::size_t>(pixel_offset + kThumbPixelBytes);
}

std::size_t LoadThumbnailFile(const char* path, std::vector<unsigned char>& picture) {
  picture.clear();
  win::CFile file;
  if (!file.Open(path, win::CFile::modeRead | win::CFile::typeBinary)) return 0;
  const std::size_t length = file.GetLength();
  if (length > kMaxThumbFileLength) return 0;
  picture.resize(length);
  const bool read_whole = file.Read(picture.data(), static_cast<win::UINT>(length)) == length;
  file.Close();
  const std::size_t trailer_offset = read_whole ? ThumbnailTrailerOffset(picture.data(), length) : 0;
  if (trailer_offset == 0) picture.clear();
  return trailer_offset;
}

bool IsUsableThumbnailFile(const char* path) {
  win::CFile file;
  if (!file.Open(path, win::CFile::modeRead | win::CFile::typeBinary)) return false;
  const std::size_t length = file.GetLength();
  unsigned char headers[kThumbHeadersCheckedSize];
  return length <= kMaxThumbFileLength &&
         file.Read(headers, sizeof headers) == sizeof headers && ThumbnailTrailerOffset(headers, length) != 0;
}

int UpdateThumbnailInfo(const char* path, win::LONG orientation, const std::string& comment) {
  // A removable disk's thumbnail reached through a link off the disk is not written.
  if (!win::StaysOnRemovableDrive(path)) return 0;
  win::CFileStatus status;
  if (!win::CFile::GetStatus(path, status) || win::_access(path, 2) != 0) return 0;
  std::vector<unsigned char> file_bytes;
  const std::size_t trailer_offset = LoadThumbnailFile(path, file_bytes);
  if (trailer_offset == 0) return 0;
  unsigned char* trailer = file_bytes.data() + trailer_offset;
  SetTrailerOrientation(trailer, orientation);
  SetTrailerComment(trailer, comment);

  // The new file is made whole beside the old one, given the old one's times and
  // only then put in its place. Written in place, a write killed before the times
  // were set back would leave the time of the write, and the thumbnail would count
  // as stale and be made again, losing the comment.
  const std::string thumbnail = path;
  const std::size_t slash = thumbnail.find_last_of('\\');
  if (slash == std::string::npos) return 0;
  const std::string folder = thumbnail.substr(0, slash);
  RemoveAbandonedStoreTemporaries(folder);
  win::CFile out;
  std::string temporary;
  if (!win::CreateTemporaryFile(folder, kInfoTemporaryPrefix, out, temporary)) return 0;
  win::CFileStatus new_status;
  bool written = out.Write(file_bytes.data(), static_cast<win::UINT>(file_bytes.size())) &&
                 win::CFile::GetStatus(temporary.c_str(), new_status);
  if (written) {
    new_status.m_ctime = status.m_ctime;
    new_status.m_mtime = status.m_mtime;
    new_status.m_attribute = status.m_attribute;
    written = win::CFile::SetStatus(temporary.c_str(), new_status) && out.Flush();
  }
  // Put in place while still held, so that no sweep can take it first.
  written = written && win::ReplaceFileA(path, temporary.c_str());
  out.Close();
  if (!written) {
    win::_unlink(temporary.c_str());
    return 0;
  }
  win::FlushFolder(folder.c_str());
  return 1;
}

void RemoveAbandonedStoreTemporaries(const std::string& folder) {
  win::RemoveAbandonedTemporaryFiles(folder, kInfoTemporaryPrefix);
  win::RemoveAbandonedTemporaryFiles(folder, kNewTemporaryPrefix);
}

bool PutNewThumbnailFile(const char* path, const std::string& bytes, const char* jpeg_path) {
  const std::string folder = FolderOfPath(path);
  if (folder.empty() || !win::StaysOnRemovableDrive(path)) return false;
  SweepOnce(folder);
  win::CFile out;
  std::string temporary;
  // A missing store folder or a name the file system refuses: nothing is written.
  if (!win::CreateTemporaryFile(folder, kNewTemporaryPrefix, out, temporary)) return false;
  bool written = out.Write(bytes.data(), static_cast<win::UINT>(bytes.size()));
  // Folder loading counts a thumbnail as current only when its time is the JPEG's.
  win::CFileStatus jpeg_status, thumbnail_status;
  if (written && win::CFile::GetStatus(jpeg_path, jpeg_status) &&
      win::CFile::GetStatus(temporary.c_str(), thumbnail_status)) {
    thumbnail_status.m_ctime = jpeg_status.m_ctime;
    thumbnail_status.m_mtime = jpeg_status.m_mtime;
    written = win::CFile::SetStatus(temporary.c_str(), thumbnail_status) != 0;
  }
  // Named while still held, so that no sweep can take it first. A stale
  // thumbnail of the name (another picture's, or a cut one) gives way.
  // Under exactly its own name: "A-kqb.bmp" looked up by letter case could be
  // "a-kqb.bmp", the thumbnail of a.jpg beside A.JPG, with its comment.
  if (written && win::RenameExactName(temporary.c_str(), path) != 0)
    written = errno == EEXIST && win::ReplaceFileA(path, temporary.c_str());
  out.Close();
  if (!written) win::_unlink(temporary.c_str());
  return written;
}
