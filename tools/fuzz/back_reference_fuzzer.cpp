// The input as a scrapbook picture's back-reference file: reading it never takes
// more than a path's 259 bytes and gives exactly the bytes up to the first zero;
// the thumbnail lookup of the picture takes its drive from it; the clean-up keeps
// it while the picture is there; and a back-reference written from the input reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "folder/back_reference.h"
#include "folder/folder_table.h"
#include "platform/filesystem.h"
#include "thumbs/thumbnail_store.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

const std::string kScrapbook = "C:\\ScrapBook";

std::string ScrapbookHost() { return mivu_fuzz::SetUpDriveC() + "/ScrapBook"; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mivu_fuzz::SetUpDriveC();
  win::_mkdir(kScrapbook.c_str());
  const std::uint8_t picture[] = {0xFF, 0xD8, 0xFF, 0xD9};
  mivu_fuzz::WriteHostFile(ScrapbookHost() + "/p.jpg", picture, sizeof picture);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  const std::string input(reinterpret_cast<const char*>(data), size);
  mivu_fuzz::WriteHostFile(ScrapbookHost() + "/p.src", data, size);

  std::string origin = "unchanged";
  const int readable = ReadBackReference(kScrapbook, "p", PictureExtension::kJpg, &origin);
  Check(readable == (size <= static_cast<std::size_t>(kMaxBackReferenceBytes) ? 1 : 0), "length rule");
  if (readable) Check(origin == input.substr(0, input.find('\0')), "content up to the first zero");

  FolderTable table;
  table.open_folder = kScrapbook;
  table.count = 1;
  ImageEntry& entry = table.entries[0];
  entry.name[0] = 'p';
  entry.tag[0] = entry.tag[1] = entry.tag[2] = 'a';
  const std::string path = GetThumbnailPath(table, StoreSettings{"C:\\Thumbnails", kScrapbook, true}, entry);
  Check(!path.empty(), "a thumbnail path");

  CleanUpOrphanBackReferences(kScrapbook);
  std::string again;
  Check(ReadBackReference(kScrapbook, "p", PictureExtension::kJpg, &again) == readable,
        "the clean-up keeps a picture's back-reference");

  // Written back, a path reads as it was; anything longer is not written at all.
  const std::string written = input.substr(0, input.find('\0'));
  const int wrote = WriteBackReference(kScrapbook, "p", PictureExtension::kJpg, written);
  Check(wrote == (written.size() <= static_cast<std::size_t>(kMaxBackReferenceBytes) ? 1 : 0), "written whole");
  if (wrote)
    Check(ReadBackReference(kScrapbook, "p", PictureExtension::kJpg, &again) == 1 && again == written,
          "reads back");
  return 0;
}
