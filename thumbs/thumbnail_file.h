#pragma once
// The thumbnail file: an 8-bit 120 × 120 BMP with a 256-entry palette, followed by
// a 320-byte info trailer (magic "BFT", version "000", the picture's full size,
// its orientation code and its comment). All integers little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/wintypes.h"

constexpr int kThumbSize = 120;  // width and height of every thumbnail
constexpr int kThumbPixelBytes = kThumbSize * kThumbSize;
constexpr int kThumbHeadersSize = 14 + 40 + 256 * 4;                // file header, info header, palette
constexpr int kThumbBfSize = kThumbHeadersSize + kThumbPixelBytes;  // 15,478: the trailer is not counted
constexpr int kTrailerSize = 320;
constexpr int kThumbFileSize = kThumbBfSize + kTrailerSize;  // 15,798

// The trailer's fields, as offsets from its start.
constexpr int kTrailerMagic = 0;
constexpr int kTrailerVersion = 4;
constexpr int kTrailerFullWidth = 8;
constexpr int kTrailerFullHeight = 12;
constexpr int kTrailerOrientation = 16;
constexpr int kTrailerComment = 64;
constexpr int kTrailerCommentSize = 256;

// The orientation code of a placeholder made for a picture that failed to decode,
// and the size such a placeholder claims.
constexpr win::LONG kOrientationFailed = -1;
constexpr int kPlaceholderWidth = 320;
constexpr int kPlaceholderHeight = 240;

// The whole file for an 8-bit picture: palette_header is the info header with its
// 256 palette entries, pixels its biWidth × biHeight indices (120 × 120 here).
std::string BuildThumbnailFile(const win::BITMAPINFO256& palette_header, const unsigned char* pixels,
                               win::LONG full_width, win::LONG full_height, win::LONG orientation);

// The trailer's fields. trailer points at the 320 bytes (which need no alignment).
win::LONG TrailerFullWidth(const unsigned char* trailer);
win::LONG TrailerFullHeight(const unsigned char* trailer);
win::LONG TrailerOrientation(const unsigned char* trailer);
// The comment up to its terminating zero, at most 255 bytes even when a file
// leaves it unterminated.
std::string TrailerComment(const unsigned char* trailer);
void SetTrailerOrientation(unsigned char* trailer, win::LONG orientation);
// Stores the comment, cut to 255 bytes, and zeroes the rest of the field.
void SetTrailerComment(unsigned char* trailer, const std::string& comment);

// The bytes of a file's start that decide whether it is a usable thumbnail:
// the file header and the bitmap's info header.
constexpr std::size_t kThumbHeadersCheckedSize = 14 + 40;

// The file's byte offset of the trailer when a file of length bytes that starts
// with data is a thumbnail the program can use: "BM", an 8-bit uncompressed
// 120 × 120 bottom-up bitmap with at most 256 palette entries, its palette and
// pixels inside the file, and a full trailer after the pixels. 0 otherwise.
// bfOffBits is checked against the length, never trusted. Only the first
// kThumbHeadersCheckedSize bytes of data are read.
std::size_t ThumbnailTrailerOffset(const unsigned char* data, std::size_t length);

// A file longer than this is not a thumbnail and is not read.
constexpr std::size_t kMaxThumbFileLength = 1 << 20;
// No thumbnail is shorter: headers with a one-colour palette, pixels and trailer.
constexpr std::size_t kMinThumbFileLength = 14 + 40 + 4 + kThumbPixelBytes + kTrailerSize;

// Reads the thumbnail file at a program path whole into picture (the packed BMP
// that grid painting draws and whose trailer the details dialog changes in
// place). Returns the trailer's offset in it, or 0 with picture emptied when the
// file cannot be read or is not a usable thumbnail (ThumbnailTrailerOffset).
std::size_t LoadThumbnailFile(const char* path, std::vector<unsigned char>& picture);

// Whether LoadThumbnailFile would accept the file at a program path, from its
// length and its headers alone: the check of a scan over many thumbnails, which
// must not read each of them whole.
bool IsUsableThumbnailFile(const char* path);

// Writes the orientation code and the comment (cut to 255 bytes) into the trailer of
// the thumbnail file at a program path: the pixels and the other trailer bytes
// stay, and so do the file's times, which tie it to its picture. The file is
// replaced in one step by a whole new one, so that a write cut short at any moment
// leaves the old thumbnail or the new. Only a writable file that LoadThumbnailFile
// accepts is written. 1 when the trailer is on the disk.
int UpdateThumbnailInfo(const char* path, win::LONG orientation, const std::string& comment);

// Writes a new thumbnail file at a program path: whole under a temporary name
// beside it, with the picture's creation and modification times, and only then
// under its name (in the place of a stale one), so that a writer killed at any
// moment leaves no cut thumbnail under that name. false when the store refuses
// (no sub-folder, a full disk, a link in the thumbnail's place).
bool PutNewThumbnailFile(const char* path, const std::string& bytes, const char* jpeg_path);

// Removes the temporaries that killed writers left in a store folder (new
// thumbnails and written-back details); one a live writer holds stays.
void RemoveAbandonedStoreTemporaries(const std::string& folder);
