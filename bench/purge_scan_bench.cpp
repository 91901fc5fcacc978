// The purge's scan: the main store's thumbnails listed, the fixed drives walked
// for their JPEG files and the unneeded thumbnails found, on a tree of 20,000
// folders holding 200,000 files (20,000 of them "*.jpg") and a store of 20,000
// thumbnails, a quarter of them orphans. The reference walks the same tree the
// plainest way: each folder read once, the status of each JPEG file.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "folder/folder_table.h"
#include "maintenance/thumbnail_purge.h"
#include "platform/drives.h"
#include "platform/folder_walk.h"
#include "thumbs/thumbnail_store.h"

namespace {

constexpr int kTopFolders = 200;
constexpr int kSubFolders = 99;  // in each top folder: 200 + 200 × 99 = 20,000 folders
constexpr int kFilesPerFolder = 10;  // one of them a JPEG file
constexpr int kFolders = kTopFolders * (1 + kSubFolders);
constexpr int kJpegs = kFolders;
constexpr int kOrphanEvery = 4;  // every fourth thumbnail's picture is gone

void CreateEmpty(const std::string& host_path) {
  const int fd = open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  close(fd);
}

void FillFolder(const std::string& host_folder, int index) {
  if (mkdir(host_folder.c_str(), 0755) != 0) std::abort();
  char name[48];
  std::snprintf(name, sizeof name, "/IMG_%05d.JPG", index);
  CreateEmpty(host_folder + name);
  static const char* const kOthers[] = {".txt", ".xmp", ".CR2", ".html", ".png", ".mov", ".thm", ".ini", ".db"};
  for (int f = 0; f < kFilesPerFolder - 1; ++f) {
    std::snprintf(name, sizeof name, "/IMG_%05d%s", index, kOthers[f]);
    CreateEmpty(host_folder + name);
  }
}

class PurgeTree {
 public:
  PurgeTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivu-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    // The store sits on a removable drive, so that the fixed drive holds the tree alone.
    std::filesystem::create_directories(root_ + "/config");
    std::filesystem::create_directories(host_tree());
    std::ofstream(root_ + "/config/drives") << "C: fixed " << host_tree() << "\nT: removable " << root_ << "/t\n";
    setenv("MIVU_CONFIG", (root_ + "/config").c_str(), 1);
    win::ReloadPlatformConfig();

    int index = 0;
    char name[32];
    for (int top = 0; top < kTopFolders; ++top) {
      std::snprintf(name, sizeof name, "/%03d_TRIP", top);
      const std::string folder = host_tree() + name;
      FillFolder(folder, index++);
      for (int sub = 0; sub < kSubFolders; ++sub) {
        std::snprintf(name, sizeof name, "/%03dDAY", sub);
        FillFolder(folder + name, index++);
      }
    }

    // The store: a thumbnail for each JPEG file but every fourth, whose name
    // belongs to a picture no longer there (its tag is of another size).
    for (char c = 'a'; c <= 'z'; ++c) std::filesystem::create_directories(root_ + "/t/Thumbnails/" + c);
    win::FolderTreeWalk walk("*.jpg");
    walk.Walk("C:");
    if (walk.files().size() != kJpegs) std::abort();
    int n = 0;
    for (const win::WalkedFile& jpeg : walk.files()) {
      const std::string base = jpeg.path.substr(jpeg.name_start, jpeg.path.size() - jpeg.name_start - 4);
      char tag[kThumbTagLength + 1];
      ThumbTag(jpeg.size + (n++ % kOrphanEvery == 0 ? 1 : 0), jpeg.ctime, tag);
      std::string relative = ThumbnailRelativeName(base.c_str(), tag);
      for (char& ch : relative)
        if (ch == '\\') ch = '/';
      CreateEmpty(root_ + "/t/Thumbnails" + relative);
    }
  }
  ~PurgeTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string host_tree() const { return root_ + "/c"; }

 private:
  std::string root_;
};

PurgeTree& Tree() {
  static PurgeTree tree;
  return tree;
}

// What the purge dialog does between "OK" and its question, less the drawing.
void BM_PurgeScan(benchmark::State& state) {
  Tree();
  for (auto _ : state) {
    std::vector<std::string> elsewhere;
    const std::vector<StoreThumbnail> thumbnails = ListStoreThumbnails("T:\\Thumbnails", &elsewhere);
    win::FolderTreeWalk walk("*.jpg");
    for (char letter : FixedDriveLetters()) walk.Walk(std::string(1, letter) + ":");
    const NeededThumbnails needed(walk.files());
    std::size_t unneeded = 0;
    for (const StoreThumbnail& thumbnail : thumbnails)
      if (!needed.Needs(thumbnail.relative)) ++unneeded;
    if (thumbnails.size() != kJpegs || walk.folders().size() != kFolders + 1 || !walk.unreadable().empty() ||
        !elsewhere.empty() || unneeded != kJpegs / kOrphanEvery)
      state.SkipWithError("wrong scan");
    benchmark::DoNotOptimize(unneeded);
  }
  state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_PurgeScan)->Unit(benchmark::kMillisecond);

void PlainWalk(const std::string& folder, int* folders, int* jpegs) {
  ++*folders;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR) {
      PlainWalk(path, folders, jpegs);
      continue;
    }
    const std::size_t length = std::strlen(entry->d_name);
    if (length < 4 || strcasecmp(entry->d_name + length - 4, ".jpg") != 0) continue;
    struct stat status;
    if (stat(path.c_str(), &status) == 0) ++*jpegs;
    benchmark::DoNotOptimize(status.st_mtime);
  }
  closedir(dir);
}

// The reference: each folder read once, the status of each JPEG file.
void BM_PlainWalk(benchmark::State& state) {
  const std::string tree = Tree().host_tree();
  for (auto _ : state) {
    int folders = 0, jpegs = 0;
    PlainWalk(tree, &folders, &jpegs);
    if (folders != kFolders + 1 || jpegs != kJpegs) state.SkipWithError("wrong walk");
  }
  state.SetItemsProcessed(state.iterations() * kFolders);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
