#pragma once
// The open folder's table: every JPEG file of the folder, each tied to its
// thumbnail file by its base name and its three-letter ThumbTag.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "folder/picture_name.h"
#include "platform/wintypes.h"

// The longest file name a file system gives; a base name is held whole so that
// no picture of a folder is hidden for the length of its name.
constexpr int kMaxNameBytes = 255;
constexpr int kThumbTagLength = 3;
// The longest extension (".jpeg"), in whatever letter case the file's name has it.
constexpr int kExtensionBytes = 5;

struct ImageEntry {
  ImageEntry() = default;
  // The info trailer points into picture: an entry is moved, never copied.
  ImageEntry(const ImageEntry&) = delete;
  ImageEntry& operator=(const ImageEntry&) = delete;
  ImageEntry(ImageEntry&&) = default;
  ImageEntry& operator=(ImageEntry&&) = default;

  char name[kMaxNameBytes + 1] = {};  // file name without its extension, Shift-JIS
  PictureExtension extension = PictureExtension::kJpg;
  char tag[kThumbTagLength + 1] = {};
  // The extension exactly as the file has it: a folder may hold a.jpg and a.JPG,
  // and the path of each must name its own file, not the other one by letter case.
  char exact_extension[kExtensionBytes + 1] = ".jpg";
  // The whole thumbnail file, read by grid painting; empty until then.
  std::vector<unsigned char> picture;
  int thumbnail_made = 0;   // a thumbnail within 3 seconds of the JPEG's time exists
  // Made (or tried) in this opening: a file that is no usable thumbnail is made
  // again only once.
  int thumbnail_tried = 0;
  int removable_store = 0;  // the thumbnail found lies on a removable drive
  // Another file of the folder has this one's name but for letter case (a.jpg
  // beside A.JPG): their thumbnails' names differ only in case, so this one's
  // thumbnail is found under exactly its own name, never the other's.
  int case_twin = 0;
  std::time_t creation_time = 0;
  std::time_t modification_time = 0;
  win::LONG size = 0;
  // Into picture, at the thumbnail file's info trailer; null while not loaded.
  const unsigned char* info_trailer = nullptr;
  // When the grid last drew the picture (the view's paint count), so that the
  // pictures drawn longest ago are the ones let go when too many are loaded.
  std::uint64_t last_drawn = 0;
  // The EXIF date taken ("YYYY:MM:DD HH:MM:SS", empty for none), read once when
  // first needed: taken_read says it was.
  std::string taken;
  int taken_read = 0;
};

// The slots of a table. Any index is a slot: a slot is made, cleared, when it is
// first reached, as if every slot of a fixed table were there, but a folder of
// any size costs only the slots its files take. Slots stay where they are in
// memory while more are made, so a reference to one stays good.
class EntrySlots {
 public:
  ImageEntry& operator[](std::size_t index) {
    if (index >= slots_.size()) slots_.resize(index + 1);
    return slots_[index];
  }
  // A slot not made yet reads as a cleared one.
  const ImageEntry& operator[](std::size_t index) const {
    static const ImageEntry kCleared;
    return index < slots_.size() ? slots_[index] : kCleared;
  }
  std::size_t size() const { return slots_.size(); }
  // Gives back the memory of every slot.
  void Release() { std::deque<ImageEntry>().swap(slots_); }

 private:
  std::deque<ImageEntry> slots_;
};

struct FolderTable {
  int local_store = 0;         // the open folder's removable drive has its own store
  int changed = 0;             // an entry was removed since loading
  int missing_thumbnails = 0;  // some entry had no current thumbnail when loaded
  unsigned drive_type = 0;     // GetDriveTypeA of the open folder's root
  std::string folder_behind;   // the ordinary folder open when the scrapbook was shown
  int count = 0;               // entries 0 … count − 1 are valid
  std::string open_folder;     // no trailing backslash
  EntrySlots entries;
};

// The entry's file name: its name and its extension as found on the disk.
std::string EntryFileName(const ImageEntry& entry);
// Sets the entry's extension, its kind and its exact text, from its file name's.
void SetEntryExtension(ImageEntry& entry, const PictureName& parts, std::string_view file_name);
// Whether file_name is the entry's file name: its name byte for byte, and its
// extension in any case.
bool IsEntryFile(const ImageEntry& entry, std::string_view file_name);
// The first of entries 0 … count − 1 whose file name is name exactly, else the
// first whose file name is name but for the extension's case, else the first
// whose name (without extension) is name; −1 when none is.
int FindEntryNamed(const FolderTable& table, const std::string& name);

// The three letters a … z from the JPEG's size and creation time (a signed 32-bit sum),
// followed by a NUL.
void ThumbTag(win::LONG size, std::time_t creation_time, char tag[kThumbTagLength + 1]);

// Clears every slot (giving back their memory), then the count and the changed
// and missing-thumbnails flags.
void ClearTable(FolderTable& table);
// Empties the name and tag, frees the picture, zeroes the trailer pointer, the flag and the size.
void ClearEntry(FolderTable& table, int index);

// Lets go of the loaded pictures drawn longest ago until at most keep are
// loaded, never those of entries first … last or of entry pinned (the visible
// cells and the current entry), which may leave more. A picture let go is read
// from its file again when it is next drawn. Returns how many stay loaded.
int LetGoOfOldPictures(FolderTable& table, int keep, int first, int last, int pinned);
