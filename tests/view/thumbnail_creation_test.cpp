// The background thumbnail creation in the running program: worker threads make
// the missing thumbnails, the ticks show them, the user's place stays theirs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/program_fixture.h"
#include "tests/support/start_gate.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::PictureSpec;

// One worker thread whose pictures wait at a gate: the test decides when each
// is made and reads back the order they were started in.
class GatedWorkers : public mivu_test::StartGate<int> {
 public:
  std::unique_ptr<ThumbWorkers> Make() {
    return std::make_unique<ThumbWorkers>(1, [this](const ThumbOrder& order) { Enter(order.index); });
  }
};

class ThumbnailCreationTest : public mivu_test::ProgramFixture {
 protected:
  void StartOn(const std::vector<PictureSpec>& pictures) {
    MakeStore();
    MakePictures("c/Photos", pictures);
    WriteStandardProfile();
    Start();
  }
  // Focus, folder (its listing starts the creation), the first paint of the grid
  // (the toolbar asked for is the one loaded at start).
  void OpenFirstFolder() { Tick(3); }
  void TearDown() override {
    gate.Open();  // the view's end waits for the picture at the gate
    Stop();
  }

  std::string StoreHostPath(const ImageEntry& entry) const {
    return config.Host("c/Thumbnails") + "/" + entry.tag[0] + "/" + entry.name + "-" + entry.tag + ".bmp";
  }
  // Every file of the store is a whole thumbnail; no marker is left but those named.
  // The thumbnails being_made (file names), in progress now, are not looked at,
  // nor, while some are, the temporary files they are written in.
  void ExpectStoreHoldsWholeThumbnailsOnly(const std::vector<std::string>& markers_allowed = {},
                                           const std::set<std::string>& being_made = {}) {
    for (const auto& file : fs::recursive_directory_iterator(config.Host("c/Thumbnails"))) {
      if (!file.is_regular_file()) continue;
      const std::string name = file.path().filename().string();
      if (being_made.contains(name) || being_made.contains(fs::path(name).stem().string())) continue;
      // A thumbnail in progress is written under a temporary name first.
      if (!being_made.empty() && name.starts_with(".mivu-thumb-")) continue;
      if (name.ends_with(".Failed")) {
        EXPECT_NE(std::find(markers_allowed.begin(), markers_allowed.end(), name), markers_allowed.end()) << name;
        continue;
      }
      EXPECT_EQ(file.file_size(), static_cast<std::uintmax_t>(kThumbFileSize)) << name;
    }
  }
  // The entries made whose thumbnail file is not there or is not current.
  std::vector<std::string> MadeWithoutTheirFile() const {
    std::vector<std::string> wrong;
    for (int i = 0; i < table().count; ++i) {
      ImageEntry& entry = table().entries[static_cast<std::size_t>(i)];
      if (entry.thumbnail_made && !IsThumbnailCurrent(view->GetDocument()->GetThumbnailPath(entry),
                                                       entry.modification_time))
        wrong.push_back(entry.name);
    }
    return wrong;
  }

  // Ticks until one has run the idle work (the repaint of a scrolled grid comes
  // first), which hands the cells now on the screen to the workers. A tick spent
  // on the keyboard focus, whose activation the window system sends when it
  // likes, hands nothing over.
  void TickUntilTheVisibleCellsAreHandedOver() {
    for (int i = 0; i < 20; ++i) {
      const bool idle_work_next = !view->focus_back && view->toolbar_request == 0 && view->folder_to_open.empty() &&
                                  view->pending_clipboard_text.empty() && view->display_range_countdown == 0 &&
                                  !view->draw_visible_part && !view->repaint_all &&
                                  view->scroll_position.y == view->GetScrollPosition().y;
      Tick();
      if (idle_work_next) return;
    }
    ADD_FAILURE() << "no tick reached the idle work";
  }

  GatedWorkers gate;
};

TEST_F(ThumbnailCreationTest, TheFilesAreThoseOfTheOneJobCreatorByteForByte) {
  const std::vector<PictureSpec> pictures = {{"a.jpg", 640, 480}, {"b.jpg", 1024, 768}, {"c.jpg", 100, 80},
                                             {"d.jpg", 300, 200}, {"e.jpg", 3, 2},      {"f.jpg", 1000, 10},
                                             {"g.jpg", 200, 900}, {"h.jpg", 1920, 1080}};
  StartOn(pictures);
  TickUntilIdle();
  ASSERT_EQ(table().count, static_cast<int>(pictures.size()));

  // The same pictures through one creator on this thread, into a store of their own.
  for (char letter = 'a'; letter <= 'z'; ++letter) config.Host(std::string("c/Reference/") + letter);
  class ReferenceHost : public ThumbMakerHost {
    std::string MainStore() override { return "C:\\Reference"; }
    bool UseLocalFolder() override { return false; }
    int* LocalStoreFlag() override { return nullptr; }
  } host;
  CThumbMaker one_job(&host);
  for (int i = 0; i < table().count; ++i) {
    const ImageEntry& entry = table().entries[static_cast<std::size_t>(i)];
    ASSERT_EQ(entry.thumbnail_made, 1) << entry.name;
    const std::string jpeg = "C:\\Photos\\" + std::string(entry.name) + ".jpg";
    ASSERT_EQ(one_job.MakeThumbnail(jpeg.c_str(), ThumbnailRelativeName(entry.name, entry.tag).c_str()),
              ThumbResult::kWritten);
    const std::string relative = std::string(1, entry.tag[0]) + "/" + entry.name + "-" + entry.tag + ".bmp";
    const std::string made = config.Host("c/Thumbnails") + "/" + relative;
    const std::string reference = config.Host("c/Reference") + "/" + relative;
    EXPECT_EQ(mivu_test::ReadHostFile(made), mivu_test::ReadHostFile(reference)) << entry.name;
    EXPECT_EQ(fs::last_write_time(made), fs::last_write_time(reference)) << entry.name;
  }
}

TEST_F(ThumbnailCreationTest, VisibleCellsComeFirstAndScrollingBringsTheNewOnesForward) {
  StartOn(NumberedPictures(40));
  view->UseThumbWorkers(gate.Make());
  SetClientSize(606, 400);  // 4 columns of 150 pixels, under three rows on the screen
  OpenFirstFolder();
  ASSERT_EQ(table().count, 40);
  // The worker has taken the first cell, on the screen when the folder was listed,
  // before the user scrolls (on a busy machine the thread may start late).
  gate.WaitStarted(1);
  // The user scrolls to the middle.
  view->ScrollToPosition({0, 4 * 150});
  Tick();
  ASSERT_TRUE(view->thumbnail_creation_active());
  const EntryRange middle = VisibleEntries(view->layout(), view->scroll_position.y, 40);
  ASSERT_GT(middle.first, 0);
  ASSERT_LT(middle.last, 30);
  const int shown = middle.last - middle.first + 1;

  // The first cell, on the screen when the folder was listed, was started then.
  gate.Let(shown + 1);
  gate.WaitStarted(static_cast<std::size_t>(shown) + 2);  // the first one off the screen waits at the gate
  view->ScrollToPosition({0, 100'000});  // the bottom
  TickUntilTheVisibleCellsAreHandedOver();
  const EntryRange bottom = VisibleEntries(view->layout(), view->scroll_position.y, 40);
  ASSERT_EQ(bottom.last, 39);
  gate.Open();
  TickUntilIdle();

  std::vector<int> expected{0};
  for (int i = middle.first; i <= middle.last; ++i) expected.push_back(i);
  expected.push_back(1);  // the first off the screen, at the gate during the scroll
  for (int i = bottom.first; i <= bottom.last; ++i)
    if (i > middle.last) expected.push_back(i);
  for (int i = 1; i < 40; ++i)
    if (std::find(expected.begin(), expected.end(), i) == expected.end()) expected.push_back(i);
  EXPECT_EQ(gate.started(), expected);

  // The current entry and the place in the grid are the user's.
  EXPECT_EQ(view->current_entry, 0);
  EXPECT_EQ(view->scroll_position.y, view->GetScrollPosition().y);
  EXPECT_GE(view->GetScrollPosition().y, bottom.first / 4 * 150);
  EXPECT_EQ(StatusText(), "*   1/  40  ...  p00.jpg");
}

TEST_F(ThumbnailCreationTest, TheStatusLineShowsTheProgressAndTheSelectionStays) {
  StartOn(NumberedPictures(12));
  view->UseThumbWorkers(gate.Make());
  view->name_to_select = "p07";  // as after a rename or a picture named at the start
  OpenFirstFolder();
  ASSERT_EQ(view->current_entry, 7);
  Tick();  // the grid: creation starts
  gate.Let(1);
  gate.WaitStarted(2);
  for (int i = 0; i < 200 && StatusText().starts_with("*"); ++i) {
    usleep(1000);
    Tick();
  }
  const int first = gate.started()[0];
  char progress[64];
  std::snprintf(progress, sizeof progress, " %4d/  12  ...  p%02d.jpg", first + 1, first);
  EXPECT_EQ(StatusText(), progress);
  EXPECT_EQ(view->current_entry, 7);
  gate.Open();
  TickUntilIdle();
  EXPECT_EQ(view->current_entry, 7);
  EXPECT_EQ(StatusText(), "*   8/  12  ...  p07.jpg");
  // Keys move the selection while thumbnails are made, and the ticks leave it there.
  view->SendMessage(win::WM_KEYDOWN, win::VK_RIGHT, 1);
  EXPECT_EQ(view->current_entry, 8);
}

TEST_F(ThumbnailCreationTest, OpeningAnotherFolderLeavesNoMarkerNoPartFileAndNoOldResult) {
  std::vector<PictureSpec> pictures = NumberedPictures(30);
  for (PictureSpec& p : pictures) p.width = 640, p.height = 480;
  StartOn(pictures);
  // The other folder's pictures have the same names but other sizes, so other thumbnails.
  MakePictures("c/Other", NumberedPictures(30));
  OpenFirstFolder();
  ASSERT_TRUE(view->thumbnail_creation_active());
  view->folder_to_open = "C:\\Other";
  Tick();
  ASSERT_EQ(table().open_folder, "C:\\Other");
  // The other folder's own thumbnails are under way already.
  std::set<std::string> others;
  for (int i = 0; i < table().count; ++i) {
    const ImageEntry& entry = table().entries[static_cast<std::size_t>(i)];
    others.insert(std::string(entry.name) + "-" + entry.tag + ".bmp");
  }
  ExpectStoreHoldsWholeThumbnailsOnly({}, others);
  for (int i = 0; i < table().count; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 0);
  // While the other folder's thumbnails come in, each entry made has its own file.
  for (int i = 0; i < 20'000; ++i) {
    Tick();
    EXPECT_EQ(MadeWithoutTheirFile(), std::vector<std::string>());
    if (!view->thumbnail_creation_active() && !view->repaint_all && view->toolbar_request == 0) break;
    usleep(1000);
  }
  EXPECT_FALSE(view->thumbnail_creation_active());
  ExpectStoreHoldsWholeThumbnailsOnly();
  for (int i = 0; i < table().count; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1);
}

TEST_F(ThumbnailCreationTest, APictureMovedAwayWhileItsThumbnailWaitsEndsNothingAndTheOthersFindTheirEntries) {
  StartOn(NumberedPictures(10));
  view->UseThumbWorkers(gate.Make());
  OpenFirstFolder();
  Tick();  // creation starts: p00 waits at the gate
  gate.WaitStarted(1);
  ASSERT_EQ(view->current_entry, 0);
  view->MoveToScrapbook();  // p00 leaves the folder; the entries after it move down
  ASSERT_EQ(table().count, 9);
  gate.Open();
  TickUntilIdle();
  EXPECT_TRUE(view->pending_fatal_message.empty());
  for (int i = 0; i < table().count; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1);
  EXPECT_EQ(MadeWithoutTheirFile(), std::vector<std::string>());
  ExpectStoreHoldsWholeThumbnailsOnly();
}

TEST_F(ThumbnailCreationTest, AMaintenanceDialogStopsTheCreationWhichThenGoesOnWithWhatIsStillMissing) {
  std::vector<PictureSpec> pictures = NumberedPictures(30);
  for (PictureSpec& p : pictures) p.width = 640, p.height = 480;
  StartOn(pictures);
  OpenFirstFolder();
  Tick();  // creation starts
  ASSERT_TRUE(view->thumbnail_creation_active());
  view->SuspendThumbnailCreation();
  EXPECT_FALSE(view->thumbnail_creation_active());
  const auto count_files = [&] {
    int files = 0;
    for (const auto& file : fs::recursive_directory_iterator(config.Host("c/Thumbnails"))) files += file.is_regular_file();
    return files;
  };
  const int made_before = count_files();
  usleep(50'000);
  EXPECT_EQ(count_files(), made_before) << "a thumbnail was made while the dialog ran";
  ExpectStoreHoldsWholeThumbnailsOnly();

  view->ResumeThumbnailCreation();
  TickUntilIdle();
  for (int i = 0; i < table().count; ++i) EXPECT_EQ(table().entries[static_cast<std::size_t>(i)].thumbnail_made, 1);
  EXPECT_EQ(MadeWithoutTheirFile(), std::vector<std::string>());
  EXPECT_EQ(count_files(), 30);
}

// Pictures that cannot be decoded, several on several threads, end nothing: each
// gets its placeholder at once, the others their thumbnails, and the status
// line names them when the creation has finished.
TEST_F(ThumbnailCreationTest, BrokenPicturesGetTheirPlaceholdersAtOnceAndTheStatusLineTellsOfThem) {
  StartOn(NumberedPictures(9));
  view->UseThumbWorkers(std::make_unique<ThumbWorkers>(3));
  const std::vector<jpeg_fixture::UndecodableFile> broken = jpeg_fixture::UndecodableFiles();
  for (std::size_t i = 0; i < broken.size(); ++i)
    mivu_test::WriteHostFile(config.Host("c/Photos") + "/p0" + std::to_string(2 * i + 1) + ".jpg",
                             broken[i].bytes);
  OpenFirstFolder();
  TickUntilIdle();
  ASSERT_TRUE(g_main_frame->IsWindowVisible());
  EXPECT_TRUE(view->pending_fatal_message.empty()) << view->pending_fatal_message;
  ASSERT_EQ(table().count, 9);
  for (int i = 0; i < 9; ++i) {
    const ImageEntry& entry = table().entries[static_cast<std::size_t>(i)];
    const std::string file = mivu_test::ReadHostFile(StoreHostPath(entry));
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kThumbFileSize)) << entry.name;
    const auto* trailer = reinterpret_cast<const unsigned char*>(file.data()) + kThumbBfSize;
    EXPECT_EQ(TrailerOrientation(trailer), i % 2 == 1 ? kOrientationFailed : 0) << entry.name;
  }
  ExpectStoreHoldsWholeThumbnailsOnly();
  EXPECT_TRUE(StatusText().starts_with("表示できない画像が 4 枚あります（p0")) << StatusText();
  EXPECT_TRUE(StatusText().ends_with(".jpg ほか）")) << StatusText();

  // The next start finds every thumbnail current and makes none.
  Stop();
  Start();
  TickUntilIdle();
  EXPECT_EQ(StatusText(), "*   1/   9  ...  p00.jpg");
}

// One broken picture among good ones is named on its own.
TEST_F(ThumbnailCreationTest, OneBrokenPictureIsNamedOnTheStatusLine) {
  StartOn(NumberedPictures(3));
  mivu_test::WriteHostFile(config.Host("c/Photos") + "/p01.jpg", "");
  OpenFirstFolder();
  TickUntilIdle();
  EXPECT_EQ(StatusText(), "p01.jpg は表示できません（壊れている可能性があります）");
}

}  // namespace
