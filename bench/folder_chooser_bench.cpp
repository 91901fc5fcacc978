// The folder chooser's listing: a folder of 1,000 sub-folders, each holding 100
// files of which 50 are "*.jpg", against the limit of one directory read of
// the folder and of each sub-folder with only the status the count needs (the
// entry types; names alone tell the pictures). And the chooser itself going
// into and out of a folder of ordinary size (50 sub-folders), which must stay
// well under one tick of the view's 100 ms timer.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "navigation/folder_entries.h"
#include "navigation/navigation_host.h"
#include "navigation/sel_folder_dlg.h"
#include "platform/drives.h"
#include "res/dialog_templates.h"

namespace {

constexpr int kBigFolders = 1000;
constexpr int kFilesPerFolder = 100;
constexpr int kOrdinaryFolders = 50;

class ChooserTree {
 public:
  ChooserTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivu-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/config");
    std::ofstream(root_ + "/config/drives") << "C: fixed " << root_ << "/c\n";
    setenv("MIVU_CONFIG", (root_ + "/config").c_str(), 1);
    win::ReloadPlatformConfig();
    char name[32];
    for (int i = 0; i < kBigFolders; ++i) {
      std::snprintf(name, sizeof name, "folder%04d", i);
      const std::string folder = big() + "/" + name;
      std::filesystem::create_directories(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        std::snprintf(name, sizeof name, f % 2 == 0 ? "IMG_%04d.jpg" : "IMG_%04d.txt", f);
        std::ofstream(folder + "/" + name);
      }
    }
    for (int i = 0; i < kOrdinaryFolders; ++i) {
      std::snprintf(name, sizeof name, "trip%02d", i);
      std::filesystem::create_directories(root_ + "/c/ordinary/inner/" + name + "/sub");
      std::filesystem::create_directories(root_ + "/c/ordinary/" + name);
      for (int f = 0; f < 20; ++f) std::ofstream(root_ + "/c/ordinary/inner/" + name + "/" + std::to_string(f) + ".jpg");
    }
    usleep(200'000);
  }
  ~ChooserTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string big() const { return root_ + "/c/big"; }

 private:
  std::string root_;
};

ChooserTree& Tree() {
  static ChooserTree tree;
  return tree;
}

void BM_ListThousandSubFolders(benchmark::State& state) {
  Tree();
  for (auto _ : state) {
    const std::vector<std::string> lines = ListSubFolderEntries("C:", "\\big");
    if (lines.size() != kBigFolders || lines[0] != " 50   folder0000") state.SkipWithError("wrong listing");
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kBigFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_ListThousandSubFolders)->Unit(benchmark::kMillisecond);

// The limit: each folder read once by its exact host path, entry types from the
// directory entries, names counted by their ending, the names sorted.
void BM_ListingLimit(benchmark::State& state) {
  const std::string big = Tree().big();
  for (auto _ : state) {
    std::vector<std::pair<std::string, int>> counted;
    DIR* dir = opendir(big.c_str());
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || entry->d_type != DT_DIR) continue;
      const std::string folder = big + "/" + entry->d_name;
      int jpegs = 0;
      DIR* sub = opendir(folder.c_str());
      while (const dirent* file = readdir(sub)) {
        const std::size_t length = std::strlen(file->d_name);
        if (file->d_name[0] != '.' && length >= 3 && strcasecmp(file->d_name + length - 3, "jpg") == 0) ++jpegs;
      }
      closedir(sub);
      counted.emplace_back(entry->d_name, jpegs);
    }
    closedir(dir);
    std::sort(counted.begin(), counted.end(),
              [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    if (counted.size() != kBigFolders || counted[0].second != kFilesPerFolder / 2) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(counted.data());
  }
  state.SetItemsProcessed(state.iterations() * kBigFolders * (kFilesPerFolder + 1));
}
BENCHMARK(BM_ListingLimit)->Unit(benchmark::kMillisecond);

class BenchHost : public NavigationHost {
 public:
  void OpenFolder(const std::string&) override {}
  int& FocusBack() override { return focus_back_; }
  std::string ScrapbookFolder() override { return "C:\\ScrapBook"; }
  void StopAndHideAutoPlay() override {}

 private:
  int focus_back_ = 0;
};

// "→" into a folder of 50 sub-folders and "←" back out to its 51 lines, in the
// real dialog: listing, counting each line and filling the list box.
void BM_ChooserEnterAndGoUp(benchmark::State& state) {
  Tree();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  RegisterDialogTemplates();
  BenchHost host;
  CSelFolderDlg chooser(host);
  if (!chooser.CreateHidden(nullptr)) {
    state.SkipWithError("no chooser");
    return;
  }
  chooser.GoToPath("C:\\ordinary\\inner");
  for (auto _ : state) {
    chooser.EnterSelected();
    if (chooser.relative != "\\ordinary\\inner" || chooser.folder_list().GetCount() != kOrdinaryFolders)
      state.SkipWithError("did not enter");
    chooser.GoUp();
    if (chooser.selected != "inner") state.SkipWithError("did not go up");
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ChooserEnterAndGoUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
