/*
 * Drives the thumbnail threads with small real JPEGs in a temporary store and checks what is made,
 * in which order, and what is reported back. Where order matters, a single worker runs and its
 * callback stops at a shared gate, so the test decides when a picture may go on. Orders go in
 * through Order, results come out through TakeFinished, and Collect polls it until enough have
 * arrived. The results are then compared with the files found on the disk.
 */
#include "thumbs/thumb_workers.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/start_gate.h"
#include "tests/support/test_support.h"
#include "tests/thumbs/jpeg_fixture.h"
#include "thumbs/thumbnail_file.h"
#include "thumbs/thumbnail_store.h"

namespace {

namespace fs = std::filesystem;

using Gate = mivu_test::StartGate<std::string>;

class ThumbWorkersTest : public ::testing::Test {
 protected:
  ThumbWorkersTest() : photos_(config_.Host("c/Photos")), store_(config_.Host("c/Thumbs")) {
    for (char letter = 'a'; letter <= 'z'; ++letter) fs::create_directory(store_ + "/" + letter);
  }

  // Pictures name0 … name(count − 1), each ordered with its index.
  std::vector<ThumbOrder> Pictures(const std::string& name, int count) {
    std::vector<ThumbOrder> orders;
    for (int i = 0; i < count; ++i) {
      char entry[16];
      // The index is padded to two digits, so "p" with 12 pictures gives p00 to p11. The buffer
      // leaves 13 characters for the name before the digits would be cut.
      std::snprintf(entry, sizeof entry, "%s%02d", name.c_str(), i);
      mivu_test::WriteHostFile(photos_ + "/" + entry + ".jpg",
                               jpeg_fixture::EncodeJpeg(40, 30, jpeg_fixture::GradientPicture(40, 30)));
      orders.push_back(Order(i, entry));
    }
    return orders;
  }
  static ThumbOrder Order(int index, const std::string& name) {
    // The fixed tag kqb puts each thumbnail in sub-folder k, and Thumbnail below builds its host
    // path on the same tag; change both together.
    return ThumbOrder{index, name, "C:\\Photos\\" + name + ".jpg", ThumbnailRelativeName(name.c_str(), "kqb")};
  }
  std::string Thumbnail(const std::string& name) const { return store_ + "/k/" + name + "-kqb.bmp"; }

  // Takes results until count have come.
  static std::vector<ThumbDone> Collect(ThumbWorkers& workers, std::size_t count) {
    // Polls up to 60,000 times with a pause of 1 ms, so a stuck worker fails the test after about
    // a minute instead of hanging it. The list then comes back short, so check its size before
    // indexing it.
    std::vector<ThumbDone> all;
    for (int wait = 0; all.size() < count && wait < 60'000; ++wait) {
      for (ThumbDone& done : workers.TakeFinished()) all.push_back(std::move(done));
      if (all.size() < count) usleep(1000);
    }
    return all;
  }
  static std::vector<std::string> Names(const std::vector<ThumbDone>& results) {
    std::vector<std::string> names;
    for (const ThumbDone& done : results) names.push_back(done.name);
    return names;
  }

  mivu_test::TempConfig config_;
  std::string photos_;
  std::string store_;
  const ThumbStore store_settings_{"C:\\Thumbs", false};
  Gate gate_;
};

TEST_F(ThumbWorkersTest, VisibleEntriesFirstThenIndexOrderAndScrollingMovesTheNewOnesUp) {
  ThumbWorkers workers(1, [this](const ThumbOrder& order) { gate_.Enter(order.name); });
  workers.SetVisible(8, 9);
  workers.Order(Pictures("p", 12), store_settings_);
  gate_.WaitStarted(1);
  // p08 is held at the gate; letting it through brings the worker to p09, which is already in
  // progress when the visible range moves. So p09 is still finished, and the new range counts from
  // the next choice on.
  gate_.Let(1);
  gate_.WaitStarted(2);
  workers.SetVisible(4, 5);  // scrolled while p09 is made
  gate_.Let(1);
  gate_.WaitStarted(3);
  gate_.Open();
  const std::vector<ThumbDone> results = Collect(workers, 12);
  // First the visible 8 and 9, then the newly visible 4 and 5, then the rest by index.
  EXPECT_EQ(gate_.started(), std::vector<std::string>({"p08", "p09", "p04", "p05", "p00", "p01", "p02", "p03",
                                                        "p06", "p07", "p10", "p11"}));
  EXPECT_EQ(Names(results), gate_.started());
  for (const ThumbDone& done : results) {
    EXPECT_EQ(done.result, ThumbResult::kWritten) << done.name;
    EXPECT_EQ(fs::file_size(Thumbnail(done.name)), static_cast<std::uintmax_t>(kThumbFileSize));
  }
  EXPECT_TRUE(workers.idle());
}

TEST_F(ThumbWorkersTest, CancelWaitsForThePictureInProgressAndDropsEverythingElse) {
  ThumbWorkers workers(1, [this](const ThumbOrder& order) { gate_.Enter(order.name); });
  const std::vector<ThumbOrder> pictures = Pictures("p", 5);
  workers.Order(pictures, store_settings_);
  gate_.WaitStarted(1);
  EXPECT_FALSE(workers.idle());

  std::atomic<bool> cancelled{false};
  // Cancel blocks until the picture in progress is done, and that picture waits for this thread to
  // open the gate. Called directly from here it would never return.
  std::thread canceller([&] {
    workers.Cancel();
    cancelled = true;
  });
  // Time enough for a Cancel that does not wait to return and set the flag.
  usleep(50'000);
  EXPECT_FALSE(cancelled) << "Cancel returned while a picture was in progress";
  gate_.Let(1);
  canceller.join();
  EXPECT_TRUE(cancelled);
  // The picture in progress is finished whole, its result dropped; no other was started.
  EXPECT_EQ(fs::file_size(Thumbnail("p00")), static_cast<std::uintmax_t>(kThumbFileSize));
  EXPECT_FALSE(fs::exists(Thumbnail("p00") + ".Failed"));
  for (const char* name : {"p01", "p02", "p03", "p04"}) EXPECT_FALSE(fs::exists(Thumbnail(name))) << name;
  EXPECT_TRUE(workers.TakeFinished().empty());
  EXPECT_TRUE(workers.idle());
  EXPECT_EQ(gate_.started().size(), 1u);

  // The names can be ordered again; one ordered twice is made once.
  gate_.Open();
  workers.Order(pictures, store_settings_);
  // p03 is already part of the order above, so five results are due, not six.
  workers.Order({pictures[3]}, store_settings_);
  EXPECT_EQ(Collect(workers, 5).size(), 5u);
  usleep(10'000);
  EXPECT_TRUE(workers.TakeFinished().empty());
  EXPECT_TRUE(workers.idle());
}

TEST_F(ThumbWorkersTest, BrokenPicturesOnSeveralThreadsAllGetPlaceholdersAndTheWorkGoesOn) {
  ThumbWorkers workers(3);
  std::vector<ThumbOrder> pictures = Pictures("p", 8);
  const std::vector<jpeg_fixture::UndecodableFile> broken = jpeg_fixture::UndecodableFiles();
  std::set<std::string> broken_names;
  for (std::size_t i = 0; i < broken.size(); ++i) {
    // Broken files go to the odd places 1, 3, 5 and 7, so good and broken pictures are mixed
    // across the threads. Eight pictures leave room for four broken files; a longer list needs
    // more pictures.
    const std::string name = pictures[2 * i + 1].name;
    mivu_test::WriteHostFile(photos_ + "/" + name + ".jpg", broken[i].bytes);
    broken_names.insert(name);
  }
  workers.Order(pictures, store_settings_);
  const std::vector<ThumbDone> results = Collect(workers, pictures.size());
  ASSERT_EQ(results.size(), pictures.size());
  // Three threads finish in no fixed order, so each result is judged by its name, not its
  // position.
  for (const ThumbDone& done : results) {
    const bool is_broken = broken_names.contains(done.name);
    EXPECT_EQ(done.result, is_broken ? ThumbResult::kBroken : ThumbResult::kWritten) << done.name;
    EXPECT_FALSE(fs::exists(Thumbnail(done.name) + ".Failed")) << done.name;
    std::vector<unsigned char> file;
    const std::size_t trailer = LoadThumbnailFile(("C:\\Thumbs\\k\\" + done.name + "-kqb.bmp").c_str(), file);
    ASSERT_EQ(trailer, static_cast<std::size_t>(kThumbBfSize)) << done.name;
    EXPECT_EQ(TrailerOrientation(&file[trailer]), is_broken ? kOrientationFailed : 0) << done.name;
  }
  EXPECT_TRUE(workers.idle());
}

TEST_F(ThumbWorkersTest, APictureGoneSinceItWasOrderedIsNoBrokenPicture) {
  ThumbWorkers workers(1);
  std::vector<ThumbOrder> pictures = Pictures("p", 1);
  fs::remove(photos_ + "/p00.jpg");  // moved away by the user before its turn came
  workers.Order(pictures, store_settings_);
  const std::vector<ThumbDone> results = Collect(workers, 1);
  ASSERT_EQ(results.size(), 1u);
  // A missing source says nothing about the picture's content, so it must not be reported as
  // kBroken.
  EXPECT_EQ(results[0].result, ThumbResult::kNotWritten);
  EXPECT_FALSE(fs::exists(Thumbnail("p00") + ".Failed"));
}

TEST_F(ThumbWorkersTest, ALocalStoreMadeOnAWorkerIsReportedWithTheResult) {
  config_.SetDrives({"C: fixed " + config_.Host("c"), "E: removable " + config_.Host("e")});
  mivu_test::WriteHostFile(config_.Host("e") + "/mo.jpg",
                           jpeg_fixture::EncodeJpeg(64, 48, jpeg_fixture::GradientPicture(64, 48)));
  ThumbWorkers workers(2);
  workers.Order({ThumbOrder{0, "mo", "E:\\mo.jpg", "\\k\\mo-kqb.bmp"}}, ThumbStore{"C:\\Thumbs", true});
  const std::vector<ThumbDone> results = Collect(workers, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].local_store_made);
  EXPECT_EQ(fs::file_size(config_.Host("e") + "/Thumbnails/k/mo-kqb.bmp"),
            static_cast<std::uintmax_t>(kThumbFileSize));
}

// Under taskset 0 the program makes its thumbnails on one thread, not on one
// for each processor of the machine.
TEST(ThumbWorkersCountTest, OneThreadForEachProcessorTheProcessMayUse) {
  int count = 0;
  // Process id 0 means the calling thread, so the narrowed mask is set on a thread of its own and
  // the other threads keep their processors. A failed ASSERT only leaves the lambda; count then
  // stays 0 and the last check fails too.
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    ASSERT_EQ(sched_getaffinity(0, sizeof one, &one), 0);
    // Processor 0 need not be among those allowed: with 2 and 3 in the mask, first ends at 2.
    int first = 0;
    while (!CPU_ISSET(first, &one)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    count = ThumbWorkers::DefaultThreadCount();
  }).join();
  EXPECT_EQ(count, 1);
}

}  // namespace
