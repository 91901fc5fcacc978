/*
 * Runs CUndoJournal against a real journal file in a temporary config folder and checks both what
 * it hands back and the bytes it leaves on disk. The tests append actions through Record, close
 * them with marks that name an action's sequence number, and read the file again with
 * ParseJournal, so the object and the file are judged separately. Many tests build or damage the
 * bytes themselves with SerializeRecord and then let the next Record meet them. Torn writes come
 * from append hooks or file size limits that are process-wide, so they are set in a forked child
 * or reset afterwards.
 */
#include "fileops/undo_journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/config_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Leaves the sequence at its default. Tests that write the file directly must number the action
// themselves, while those that call Record leave the numbering to the journal.
UndoAction Move(const std::string& name) {
  UndoAction action;
  action.kind = UndoKind::kMove;
  action.folder = "C:\\Photos";
  action.target_folder = "C:\\Sorted";
  action.name = name;
  action.size = 1234;
  action.modification_time = 1'000'000'001;
  return action;
}

class UndoJournalTest : public ::testing::Test {
 protected:
  // The hooks belong to the process, not to the fixture, so a test that stops early at a failed
  // ASSERT would otherwise pass its write limit on to the next test.
  void TearDown() override { win::SetConfigAppendHooksForTesting(nullptr, 0); }
  std::string JournalPath() const { return config_.config_folder() + "/undo.journal"; }
  std::string JournalBytes() const { return mivu_test::ReadHostFile(JournalPath()); }
  // Reads the file and not a CUndoJournal, so it lists the actions in file order whether or not
  // they are still open. A mark is a record too and would add its own name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const UndoAction& record : ParseJournal(JournalBytes()).records) names.push_back(record.name);
    return names;
  }
  void RecordMoves(CUndoJournal& journal, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // Record needs a named object because it writes to its argument: the delete test below reads
      // the thumbnail copy's path back from it.
      UndoAction action = Move(name);
      ASSERT_EQ(journal.Record(action), 1);
    }
  }

  mivu_test::TempConfig config_;
};

TEST_F(UndoJournalTest, EveryFieldSurvivesTheFile) {
  UndoAction action;
  action.kind = UndoKind::kDelete;
  action.target = 7;
  action.folder = "C:\\\x95\x5c";  // a trail byte equal to "\"
  action.target_folder = "D:\\x";
  action.name = "a.jpg";
  action.new_name = "b.jpg";
  action.size = -5;
  action.modification_time = 1 << 30;
  action.back_reference = BackReferenceChange::kRemoved;
  action.back_reference_path = "C:\\ScrapBook\\a.src";
  // The explicit length 11 counts 9 bytes of path, the zero byte and the x. Without it the string
  // would end at the zero, and the test could not show that content after a zero survives.
  action.back_reference_content = std::string("C:\\Photos\0x", 11);
  action.thumbnail_path = "C:\\Thumbnails\\a\\a-abc.bmp";
  action.new_thumbnail_path = "C:\\Thumbnails\\a\\b-abc.bmp";
  action.thumbnail_copy = "undo/1.bmp";
  action.thumbnail_creation_time = 11;
  action.thumbnail_modification_time = 12;
  action.trash_file = "/home/me/.local/share/Trash/files/a.jpg";
  action.beside_case_twins = true;
  action.trash_info = "/home/me/.local/share/Trash/info/a.jpg.trashinfo";
  action.new_back_reference_path = "C:\\ScrapBook\\b.src";
  action.sequence = 42;

  const std::string bytes = std::string(JournalSignature()) + SerializeRecord(action);
  const JournalContents contents = ParseJournal(bytes);
  // Stops here on a wrong count, because indexing an empty list below would be undefined.
  ASSERT_EQ(contents.records.size(), 1u);
  EXPECT_EQ(contents.valid_length, bytes.size());
  // Comparing the serialized forms covers all the fields the serializer writes in one check, with
  // no equality operator needed for UndoAction.
  EXPECT_EQ(SerializeRecord(contents.records[0]), SerializeRecord(action));
  EXPECT_EQ(contents.records[0].back_reference_content, action.back_reference_content);
}

TEST_F(UndoJournalTest, TakesBackNewestFirstAndSkipsWhatWasTakenBackOrGivenUp) {
  CUndoJournal journal;
  EXPECT_FALSE(journal.NewestOpenAction());
  RecordMoves(journal, {"1.jpg", "2.jpg", "3.jpg"});

  std::optional<UndoAction> newest = journal.NewestOpenAction();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->name, "3.jpg");
  // Marks go by sequence number, not by position. With 3 taken back and 2 given up, only 1 is
  // open; recording 4 puts it in front, and once 4 is taken back the search must pass over 3 and 2
  // to reach 1.
  ASSERT_EQ(journal.MarkTakenBack(newest->sequence), 1);
  newest = journal.NewestOpenAction();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->name, "2.jpg");
  ASSERT_EQ(journal.MarkGivenUp(newest->sequence), 1);
  // A new action comes first; after it, the oldest one still open.
  RecordMoves(journal, {"4.jpg"});
  EXPECT_EQ(journal.NewestOpenAction()->name, "4.jpg");
  journal.MarkTakenBack(journal.NewestOpenAction()->sequence);
  EXPECT_EQ(journal.NewestOpenAction()->name, "1.jpg");
  journal.MarkTakenBack(journal.NewestOpenAction()->sequence);
  EXPECT_FALSE(journal.NewestOpenAction());
}

TEST_F(UndoJournalTest, ATornOrDamagedLastRecordIsIgnoredAndCutOffByTheNextAppend) {
  CUndoJournal journal;
  RecordMoves(journal, {"1.jpg", "2.jpg"});
  const std::string whole = JournalBytes();
  const std::string last = SerializeRecord(ParseJournal(whole).records.back());
  // Holds the signature and the record of 1.jpg: the last record's serialized length is cut off
  // the end.
  const std::string first_two = whole.substr(0, whole.size() - last.size());
  std::string flipped = whole;
  // The length stays the same, so this damage can be found only by checking the content, not by
  // running out of bytes.
  flipped.back() ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in the header", first_two + last.substr(0, 4)},
      {"cut in the payload", whole.substr(0, whole.size() - 3)},
      {"a flipped bit", flipped},
      {"zeros after it", whole + std::string(40, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file changes beneath a journal object that has already written to it, so the append has
    // to go by what is on disk now and not by what the object remembers.
    mivu_test::WriteHostFile(JournalPath(), c.bytes);
    // Of the four cases only the one with added zeros still begins with the whole journal, so only
    // there does 2.jpg survive.
    const std::vector<std::string> expected_before =
        c.bytes.starts_with(whole) ? std::vector<std::string>{"1.jpg", "2.jpg"} : std::vector<std::string>{"1.jpg"};
    EXPECT_EQ(Names(), expected_before);
    RecordMoves(journal, {"3.jpg"});
    std::vector<std::string> expected = expected_before;
    expected.push_back("3.jpg");
    EXPECT_EQ(Names(), expected);
    // A valid length equal to the file size shows that no damaged bytes are left before or behind
    // the new record; a reader would stop at them.
    EXPECT_EQ(ParseJournal(JournalBytes()).valid_length, JournalBytes().size());
  }
  // A file that is no journal at all starts again.
  mivu_test::WriteHostFile(JournalPath(), "not a journal");
  RecordMoves(journal, {"4.jpg"});
  EXPECT_EQ(Names(), std::vector<std::string>{"4.jpg"});
}

TEST_F(UndoJournalTest, KeepsTheLastThousandActions) {
  // Written directly: a thousand flushed appends would take seconds.
  std::string bytes(JournalSignature());
  std::uint64_t sequence = 0;
  const int total = kKeptActions + 100;
  for (int i = 0; i < total; ++i) {
    UndoAction action = Move(std::to_string(i) + ".jpg");
    action.sequence = ++sequence;
    bytes += SerializeRecord(action);
  }
  // All but the oldest of the last thousand taken back.
  for (int i = 1; i < kKeptActions; ++i) {
    UndoAction mark;
    mark.kind = UndoKind::kTakenBack;
    // With kKeptActions at 1000 there are 1100 actions, numbered 1 to 1100 and named 0 to 1099.
    // The marks run from target 1100 down to 102, which leaves 101, named 100.jpg, as the one open
    // action within the last thousand.
    mark.target = static_cast<std::uint64_t>(total - i + 1);
    mark.sequence = ++sequence;
    bytes += SerializeRecord(mark);
  }
  mivu_test::WriteHostFile(JournalPath(), bytes);
  CUndoJournal journal;
  std::optional<UndoAction> oldest = journal.NewestOpenAction();
  ASSERT_TRUE(oldest);
  EXPECT_EQ(oldest->name, std::to_string(total - kKeptActions) + ".jpg");
  journal.MarkTakenBack(oldest->sequence);
  EXPECT_FALSE(journal.NewestOpenAction());  // the older ones are past the thousand

  // Growing past the slack cuts the file back to the last thousand and their marks.
  for (int i = total; i < kKeptActions + kCompactionSlack; ++i) {
    UndoAction action = Move(std::to_string(i) + ".jpg");
    action.sequence = ++sequence;
    bytes += SerializeRecord(action);
  }
  // The torn record does not count, so the file holds one action fewer than kKeptActions +
  // kCompactionSlack, and new.jpg brings it to exactly that number.
  mivu_test::WriteHostFile(JournalPath(), bytes.substr(0, bytes.size() - 1));  // the last one torn
  RecordMoves(journal, {"new.jpg"});
  const JournalContents contents = ParseJournal(JournalBytes());
  int actions = 0;
  // Counts the moves alone, since the marks kept along with them are records too but do not use up
  // the limit.
  for (const UndoAction& record : contents.records) actions += record.kind == UndoKind::kMove ? 1 : 0;
  EXPECT_EQ(actions, kKeptActions);
  EXPECT_EQ(contents.records.back().name, "new.jpg");
  EXPECT_EQ(journal.NewestOpenAction()->name, "new.jpg");
}

// A child records one more action and is killed with SIGKILL after writing
// write_limit bytes of it (all of them for 0), before they are flushed.
void RecordInKilledChild(std::size_t write_limit) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so the hook and the limit exist in the child's memory alone and the
    // parent goes on appending normally.
    win::SetConfigAppendHooksForTesting([] { raise(SIGKILL); }, write_limit);
    UndoAction action = Move("killed.jpg");
    CUndoJournal().Record(action);
    // Reached only if the hook never fired; the normal exit then fails the parent's signal check.
    // _exit also keeps the child from running the exit handlers it inherited from the test
    // program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(UndoJournalTest, AKillAtAnyByteOfAWriteKeepsEveryEarlierAction) {
  CUndoJournal journal;
  RecordMoves(journal, {"1.jpg", "2.jpg"});
  const std::size_t record_size = SerializeRecord(Move("killed.jpg")).size();
  for (std::size_t limit : {std::size_t{1}, std::size_t{5}, std::size_t{9}, std::size_t{10}, record_size / 2,
                            record_size - 1, std::size_t{0}}) {
    SCOPED_TRACE(limit);
    // Read again on each pass, because the passes before have added their own next.jpg and perhaps
    // a complete killed.jpg.
    const std::vector<std::string> before = Names();
    RecordInKilledChild(limit);
    std::vector<std::string> after = Names();
    // The whole record written and then killed: it may count, as a flushed one would.
    if (limit == 0 && after.size() == before.size() + 1) after.pop_back();
    EXPECT_EQ(after, before);
    // Appending after the kill shows that the torn bytes are cut off first and do not hide the new
    // record from a reader.
    RecordMoves(journal, {"next.jpg"});
    EXPECT_EQ(Names().back(), "next.jpg");
    EXPECT_EQ(ParseJournal(JournalBytes()).valid_length, JournalBytes().size());
  }
}

TEST_F(UndoJournalTest, AFullDiskOrAFileSizeLimitFailsTheRecordAndKeepsTheJournal) {
  CUndoJournal journal;
  RecordMoves(journal, {"1.jpg"});
  const std::string before = JournalBytes();

  win::SetConfigAppendHooksForTesting(nullptr, 7);  // the disk takes 7 bytes, no more
  UndoAction refused = Move("full.jpg");
  EXPECT_EQ(journal.Record(refused), 0);
  win::SetConfigAppendHooksForTesting(nullptr, 0);
  // The 7 bytes that did fit must be gone again, so a refused record leaves the file byte for byte
  // as it was.
  EXPECT_EQ(JournalBytes(), before);

  // The limit is set in a child because an unprivileged process cannot raise its hard limit again,
  // and the parent still has to write.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // Record can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 10, before.size() + 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    UndoAction action = Move("limited.jpg");
    // A failed expectation in the child would not reach the parent's test result, so the outcome
    // travels in the exit status: 0 means Record refused.
    _exit(CUndoJournal().Record(action) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(JournalBytes(), before);
  RecordMoves(journal, {"2.jpg"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"1.jpg", "2.jpg"}));
}

TEST_F(UndoJournalTest, ADeleteKeepsItsThumbnailCopyUntilCompactionDropsIt) {
  CUndoJournal journal;
  UndoAction removal;
  removal.kind = UndoKind::kDelete;
  removal.name = "gone.jpg";
  ASSERT_EQ(journal.Record(removal, "thumbnail bytes"), 1);
  ASSERT_FALSE(removal.thumbnail_copy.empty());
  // The path in the record is relative to the config folder.
  const std::string copy = config_.config_folder() + "/" + removal.thumbnail_copy;
  EXPECT_EQ(mivu_test::ReadHostFile(copy), "thumbnail bytes");
  EXPECT_EQ(journal.NewestOpenAction()->thumbnail_copy, removal.thumbnail_copy);
  std::string bytes = JournalBytes();
  for (int i = 1; i < kKeptActions + kCompactionSlack; ++i) {
    UndoAction action = Move("m.jpg");
    // Continues from the number the journal gave the delete, so the delete stays the oldest action
    // and is the first to go when the file is compacted.
    action.sequence = removal.sequence + static_cast<std::uint64_t>(i);
    bytes += SerializeRecord(action);
  }
  mivu_test::WriteHostFile(JournalPath(), bytes);
  // Writing the journal file directly leaves the copy alone; it is the following Record that
  // compacts and deletes it.
  EXPECT_TRUE(fs::exists(copy));
  RecordMoves(journal, {"m.jpg"});
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(UndoJournalTest, AJournalThatIsNoRegularFileIsNeitherReadNorReplaced) {
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(JournalPath().c_str(), 0600), 0);
  CUndoJournal journal;
  UndoAction action = Move("a.jpg");
  EXPECT_EQ(journal.Record(action), 0);  // and does not block on the pipe
  EXPECT_FALSE(journal.NewestOpenAction());
  EXPECT_TRUE(fs::is_fifo(JournalPath()));
}

// A record as a later version may write it: a kind this one does not know.
UndoAction LaterVersionRecord(std::uint64_t sequence) {
  UndoAction record;
  record.kind = static_cast<UndoKind>(42);
  record.sequence = sequence;
  record.name = "later.jpg";
  return record;
}

TEST_F(UndoJournalTest, ARecordOfAnUnknownKindIsSkippedAndNeverCutAway) {
  std::string bytes(JournalSignature());
  UndoAction first = Move("1.jpg");
  first.sequence = 1;
  UndoAction third = Move("3.jpg");
  third.sequence = 3;
  const std::string unknown = SerializeRecord(LaterVersionRecord(2));
  bytes += SerializeRecord(first) + unknown + SerializeRecord(third);
  mivu_test::WriteHostFile(JournalPath(), bytes);

  CUndoJournal journal;
  ASSERT_TRUE(journal.NewestOpenAction());
  EXPECT_EQ(journal.NewestOpenAction()->name, "3.jpg");
  RecordMoves(journal, {"4.jpg"});
  // The old bytes must stay as an unchanged prefix, the unknown record between 1.jpg and 3.jpg
  // included: appending neither rewrites nor stops at it.
  EXPECT_TRUE(JournalBytes().starts_with(bytes));
  for (const char* name : {"4.jpg", "3.jpg", "1.jpg"}) {
    std::optional<UndoAction> newest = journal.NewestOpenAction();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->name, name);
    journal.MarkTakenBack(newest->sequence);
  }
  EXPECT_FALSE(journal.NewestOpenAction());
  EXPECT_NE(JournalBytes().find(unknown), std::string::npos);
}

TEST_F(UndoJournalTest, CompactionKeepsTheMarksOfKeptActionsAndNumbersOnAfterTheHighest) {
  std::string bytes(JournalSignature());
  std::uint64_t sequence = 0;
  // A later version's record among the oldest, which compaction drops.
  const std::string unknown = SerializeRecord(LaterVersionRecord(++sequence));
  bytes += unknown;
  const int total = kKeptActions + kCompactionSlack - 1;
  for (int i = 0; i < total; ++i) {
    UndoAction action = Move(std::to_string(i) + ".jpg");
    action.sequence = ++sequence;
    bytes += SerializeRecord(action);
  }
  // The newest three taken back: their marks lie inside what compaction keeps.
  const std::uint64_t newest = sequence;
  // The unknown record has number 1, so action i has number i + 2. The three targets are therefore
  // the actions named total - 1, total - 2 and total - 3, and total - 4 is the newest left open.
  for (std::uint64_t target = newest; target > newest - 3; --target) {
    UndoAction mark;
    mark.kind = UndoKind::kTakenBack;
    mark.target = target;
    mark.sequence = ++sequence;
    bytes += SerializeRecord(mark);
  }
  mivu_test::WriteHostFile(JournalPath(), bytes);
  CUndoJournal journal;
  RecordMoves(journal, {"compacting.jpg"});  // the action that makes the file grow past its slack
  // Proves that compaction took place; without it the checks below could pass on a file that had
  // merely grown.
  ASSERT_LT(JournalBytes().size(), bytes.size());
  EXPECT_NE(JournalBytes().find(unknown), std::string::npos);
  RecordMoves(journal, {"after.jpg"});

  std::optional<UndoAction> open = journal.NewestOpenAction();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->name, "after.jpg");
  // compacting.jpg comes after the last mark and takes at least sequence + 1, so after.jpg must be
  // higher still. Numbering by the records left would repeat numbers that kept marks already point
  // to.
  EXPECT_GT(open->sequence, sequence + 1);
  journal.MarkTakenBack(open->sequence);
  EXPECT_EQ(journal.NewestOpenAction()->name, "compacting.jpg");
  journal.MarkTakenBack(journal.NewestOpenAction()->sequence);
  // Past the three taken back before the compaction.
  EXPECT_EQ(journal.NewestOpenAction()->name, std::to_string(total - 4) + ".jpg");
}

}  // namespace
