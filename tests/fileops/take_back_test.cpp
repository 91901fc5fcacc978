/*
 * Checks that a move, rename or delete can be undone from the program's journal, newest first, and
 * that an undo which would lose or mix up files is turned down with the files left as they are.
 * The tests lay out small pictures in a temporary config, perform or record actions, then call
 * TakeBackNewestAction, which gives 1 when the action came back and 0 when it did not. Either way
 * the action leaves the journal, so the next call reaches the one before it. Refusals are
 * collected by FakeHost and message boxes by the handler set in SetUp. Results are read from the
 * disk and from the host's FolderTable.
 */
#include "fileops/take_back.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fileops/picture_moves.h"
#include "fileops/undo_record.h"
#include "folder/back_reference.h"
#include "platform/cfile.h"
#include "platform/filesystem.h"
#include "platform/gui/app.h"
#include "tests/support/small_file_system.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mivu_test::ReadHostFile;
using mivu_test::WriteHostFile;

// What must survive an undo: the content and both times. The defaulted comparison covers all
// three, so a picture restored with the right bytes but a fresh modification time still counts as
// different.
struct FileFacts {
  std::string bytes;
  std::time_t creation_time = 0;
  std::time_t modification_time = 0;
  bool operator==(const FileFacts&) const = default;
};

// A path without a file gives empty bytes and zero times, so comparing it with the facts of a real
// picture fails instead of stopping the test. It also means that two missing files compare equal.
FileFacts Facts(const std::string& program_path) {
  FileFacts facts;
  win::CFileStatus status;
  if (!win::CFile::GetStatus(program_path.c_str(), status)) return facts;
  win::CFile file;
  if (file.Open(program_path.c_str(), win::CFile::modeRead)) {
    // The buffer gets its full length first, because Read fills existing storage and does not grow
    // the string.
    facts.bytes.resize(file.GetLength());
    file.Read(facts.bytes.data(), static_cast<win::UINT>(facts.bytes.size()));
  }
  facts.creation_time = status.m_ctime;
  facts.modification_time = status.m_mtime;
  return facts;
}

// Lets entries be removed from the table without a window; the tests judge the outcome by the
// table and the disk.
class QuietListener : public RemoveEntryListener {
 public:
  void ShowEntryAfterRemoval(int) override {}
  void RefreshImageWindowIfShown() override {}
  void SetAutoPlayRange(int, int) override {}
};

// Takes the program's place during a take-back: it hands out the table, settings and listener, and
// records what the user would have been shown or told.
class FakeHost : public TakeBackHost {
 public:
  FakeHost() : table_(std::make_unique<FolderTable>()) {}
  // The same table for the whole life of the host, so a test can fill it beforehand and see
  // entries removed from it afterwards.
  FolderTable& Table() override { return *table_; }
  // Built anew at each call, so a change of scrapbook_shown takes effect at the next use.
  StoreSettings Settings() override { return {"C:\\Thumbnails", "C:\\ScrapBook", scrapbook_shown}; }
  RemoveEntryListener& RemovalListener() override { return listener_; }
  void ShowEntryAgain(const std::string& name) override { shown_again.push_back(name); }
  // Name and reason are joined with a colon, so a test can look for "4.jpg: " and leave the
  // wording of the reason open.
  void TellRefusal(const std::string& file_name, const std::string& reason) override {
    refusals.push_back(file_name + ": " + reason);
  }

  std::vector<std::string> shown_again;
  std::vector<std::string> refusals;
  bool scrapbook_shown = false;

 private:
  std::unique_ptr<FolderTable> table_;
  QuietListener listener_;
};

// Actions are given program paths such as C:\Photos, while many checks look at the host folder
// behind them, config root plus "/c/". GoogleTest builds a new fixture for each test, so config,
// host and messages are not shared between tests.
class TakeBackTest : public ::testing::Test {
 protected:
  // The thumbnail store gets one subfolder per letter because a thumbnail is filed under the first
  // character of its tag: tag "abc" belongs in Thumbnails/a.
  void SetUp() override {
    for (const char* folder : {"Photos", "Sorted", "ScrapBook", "Origin"}) config_.Host(std::string("c/") + folder);
    for (char letter = 'a'; letter <= 'z'; ++letter) config_.Host(std::string("c/Thumbnails/") + letter);
    win::SetMessageBoxHandler([this](const std::string& text, win::UINT type) {
      messages_.push_back(text);
      // The low four bits of the type hold the button set and the higher ones the icon and other
      // flags: 0x34, Yes/No with a warning icon, masks to 4, which is MB_YESNO. Other boxes are
      // answered with OK.
      if ((type & 0x0F) == win::MB_YESNO) return answer_;
      return win::IDOK;
    });
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { win::SetMessageBoxHandler(nullptr); }

  std::string Host(const std::string& relative) const { return config_.root() + "/c/" + relative; }
  // A picture with times of its own (an odd second, as NTFS keeps it).
  void MakePicture(const std::string& program_path, const std::string& bytes, std::time_t mtime) {
    // Dropping three characters removes "C:\", so C:\Photos\a.jpg becomes Photos/a.jpg. Only full
    // paths on drive C work here.
    std::string host = program_path.substr(3);
    std::replace(host.begin(), host.end(), '\\', '/');
    WriteHostFile(Host(host), bytes);
    win::CFileStatus status;
    ASSERT_TRUE(win::CFile::GetStatus(program_path.c_str(), status));
    // The status just read is written back with one field changed, so the other fields keep the
    // values the file already has.
    status.m_mtime = mtime;
    ASSERT_TRUE(win::CFile::SetStatus(program_path.c_str(), status));
  }
  // A move as the sorting commands make it: copy, record, delete the source.
  void Move(const std::string& from, const std::string& to, const std::string& name,
            BackReferenceChange change = BackReferenceChange::kNone, const std::string& src_path = {},
            const std::string& src_content = {}) {
    // MoveImageFile only copies; the source goes with the unlink below. Recording comes between
    // the two, so a run that stops there leaves a journal entry and both files, never a deleted
    // source without a record. A failed ASSERT here leaves this helper, not the calling test.
    ASSERT_EQ(MoveImageFile(from, to, name), 1);
    RecordMove(from, to, name, change, src_path, src_content);
    ASSERT_EQ(win::_unlink((from + "\\" + name).c_str()), 0);
  }
  void WriteSrc(const std::string& path, const std::string& content) {
    win::CFile file;
    // modeCreate empties an existing file, so a shorter folder name leaves no tail of a longer one
    // behind.
    ASSERT_TRUE(file.Open(path.c_str(), win::CFile::modeCreate | win::CFile::modeWrite));
    ASSERT_TRUE(file.Write(content.data(), static_cast<win::UINT>(content.size())));
  }

  mivu_test::TempConfig config_;
  FakeHost host_;
  std::vector<std::string> messages_;
  // No by default, so a test that means to destroy a file for good has to say so.
  int answer_ = win::IDNO;  // to a Yes/No question
};

TEST_F(TakeBackTest, EachKindOfMoveComesBackWithItsBytesTimesAndBackReference) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    BackReferenceChange change;
  };
  const Case cases[] = {
      {"to the destination", "C:\\Photos", "C:\\Sorted", BackReferenceChange::kNone},
      {"into the scrapbook", "C:\\Photos", "C:\\ScrapBook", BackReferenceChange::kWritten},
      {"to the folder behind", "C:\\ScrapBook", "C:\\Photos", BackReferenceChange::kRemoved},
      {"sent back", "C:\\ScrapBook", "C:\\Origin", BackReferenceChange::kRemoved},
      {"a dropped file", "C:\\Origin", "C:\\Photos\\", BackReferenceChange::kNone},
  };
  const std::string src_path = "C:\\ScrapBook\\pic.src";
  const std::string origin = "C:\\Origin";  // bytes without terminator
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string picture = std::string(c.from) + "\\pic.jpg";
    MakePicture(picture, std::string("bytes of ") + c.what, 1'000'000'001);
    const FileFacts before = Facts(picture);
    // A move out of the scrapbook starts with a back-reference in place, so it is written before
    // the facts are taken. For the other kinds src_before is simply empty.
    if (c.change == BackReferenceChange::kRemoved) WriteSrc(src_path, origin);
    const FileFacts src_before = Facts(src_path);

    // An empty path tells the journal that no back-reference is involved. Move only records the
    // change; the two lines below make it on the disk, as the real commands would.
    Move(c.from, c.to, "pic.jpg", c.change, c.change == BackReferenceChange::kNone ? "" : src_path, origin);
    if (c.change == BackReferenceChange::kWritten) WriteSrc(src_path, origin);
    if (c.change == BackReferenceChange::kRemoved) win::_unlink(src_path.c_str());

    ASSERT_TRUE(CanTakeBack(ProgramUndoJournal()));
    ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
    EXPECT_EQ(Facts(picture), before);
    // The separator is added only where the destination lacks one: the last case ends in a
    // backslash and still gives C:\Photos\pic.jpg.
    EXPECT_EQ(win::_access((std::string(c.to) + (std::string(c.to).ends_with("\\") ? "" : "\\") + "pic.jpg").c_str(), 0), -1);
    // A removed reference must be back with its content. A written one must be gone again, and for
    // a plain move there was none to begin with.
    if (c.change == BackReferenceChange::kRemoved) {
      EXPECT_EQ(Facts(src_path).bytes, src_before.bytes);
    } else {
      EXPECT_EQ(win::_access(src_path.c_str(), 0), -1);
    }
    EXPECT_TRUE(host_.refusals.empty());
    EXPECT_TRUE(messages_.empty());
    // The cases share folders and the name pic.jpg, so leftovers would pass for files of the next
    // case.
    win::_unlink(picture.c_str());
    win::_unlink(src_path.c_str());
  }
  EXPECT_FALSE(CanTakeBack(ProgramUndoJournal()));
}

TEST_F(TakeBackTest, ThreeActionsComeBackNewestFirstAndTheGridFollows) {
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) MakePicture(std::string("C:\\Photos\\") + name, name, 1'000'000'001);
  Move("C:\\Photos", "C:\\Sorted", "1.jpg");
  Move("C:\\Photos", "C:\\ScrapBook", "2.jpg");
  Move("C:\\Photos", "C:\\Sorted", "3.jpg");
  // The grid shows the destination: the picture taken back leaves it.
  FolderTable& table = host_.Table();
  // The table is filled by hand as Sorted would look after the moves: 1 and 3 went there, 2 went
  // to the scrapbook.
  table.open_folder = "C:\\Sorted";
  table.count = 2;
  std::snprintf(table.entries[0].name, sizeof table.entries[0].name, "1");
  std::snprintf(table.entries[1].name, sizeof table.entries[1].name, "3");

  // Takes back 3.jpg, the newest. Its entry leaves the grid, and the entry for 1 stays in slot 0.
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(table.count, 1);
  EXPECT_STREQ(table.entries[0].name, "1");
  EXPECT_TRUE(fs::exists(Host("Photos/3.jpg")));
  EXPECT_TRUE(fs::exists(Host("ScrapBook/2.jpg")));
  table.open_folder = "C:\\Photos";  // now the grid shows the old place: it loads the picture again
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_TRUE(fs::exists(Host("Photos/2.jpg")));
  EXPECT_TRUE(fs::exists(Host("Sorted/1.jpg")));
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_TRUE(fs::exists(Host("Photos/1.jpg")));
  // 3.jpg is not in the list, because the grid showed Sorted when it returned to Photos. Only a
  // picture coming back into the open folder has to be shown again.
  EXPECT_EQ(host_.shown_again, (std::vector<std::string>{"2.jpg", "1.jpg"}));
  // All three actions are used up, so a fourth call finds nothing and gives 0.
  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
}

TEST_F(TakeBackTest, AMoveKilledBeforeItsSourceWasDeletedComesBackByDroppingTheCopy) {
  MakePicture("C:\\Photos\\a.jpg", "picture", 1'000'000'001);
  const FileFacts before = Facts("C:\\Photos\\a.jpg");
  ASSERT_EQ(MoveImageFile("C:\\Photos", "C:\\Sorted", "a.jpg"), 1);
  RecordMove("C:\\Photos", "C:\\Sorted", "a.jpg");  // and killed here

  // The source still standing at the old place is the picture itself, not a stranger occupying it.
  // The undo therefore succeeds by removing the copy in Sorted and does not touch the source.
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(Facts("C:\\Photos\\a.jpg"), before);
  EXPECT_FALSE(fs::exists(Host("Sorted/a.jpg")));
  EXPECT_TRUE(host_.refusals.empty());
}

TEST_F(TakeBackTest, ARenameComesBackWithItsThumbnail) {
  MakePicture("C:\\Photos\\old.jpg", "picture", 1'000'000'001);
  // Thumbnail and back-reference are created directly under their new names, as they would stand
  // after the rename. The record below names the old and new path of each, and the undo has to
  // carry all three files back.
  WriteHostFile(Host("Thumbnails/a/new-abc.bmp"), "thumbnail");
  WriteHostFile(Host("ScrapBook/new.src"), "C:\\Origin");
  ASSERT_EQ(win::rename("C:\\Photos\\old.jpg", "C:\\Photos\\new.jpg"), 0);
  RecordRename("C:\\Photos", "old.jpg", "new.jpg", "C:\\Thumbnails\\a\\old-abc.bmp", "C:\\Thumbnails\\a\\new-abc.bmp",
               "C:\\ScrapBook\\old.src", "C:\\ScrapBook\\new.src");
  // The renamed picture's folder is the open one, which is why the host is asked to show old.jpg
  // again.
  host_.Table().open_folder = "C:\\Photos";

  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(ReadHostFile(Host("Photos/old.jpg")), "picture");
  EXPECT_FALSE(fs::exists(Host("Photos/new.jpg")));
  EXPECT_EQ(ReadHostFile(Host("Thumbnails/a/old-abc.bmp")), "thumbnail");
  EXPECT_EQ(ReadHostFile(Host("ScrapBook/old.src")), "C:\\Origin");
  EXPECT_EQ(host_.shown_again, std::vector<std::string>{"old.jpg"});
}

TEST_F(TakeBackTest, ADeleteComesBackFromTheTrashWithItsThumbnail) {
  MakePicture("C:\\Photos\\gone.jpg", "picture", 1'000'000'001);
  FolderTable& table = host_.Table();
  table.open_folder = "C:\\Photos";
  table.count = 1;
  ImageEntry& entry = table.entries[0];
  std::snprintf(entry.name, sizeof entry.name, "gone");
  std::snprintf(entry.tag, sizeof entry.tag, "abc");
  const std::string thumbnail = GetThumbnailPath(table, host_.Settings(), entry);
  // The length 29 is one more than the 28 visible bytes, so the string includes the literal's
  // closing zero. An undo that treated the thumbnail as text would cut it short there.
  const std::string thumbnail_bytes = std::string("BM thumbnail with comment \x82\xa0", 29);
  MakePicture(thumbnail, thumbnail_bytes, 1'000'000'001);
  const FileFacts picture_before = Facts("C:\\Photos\\gone.jpg");
  const FileFacts thumbnail_before = Facts(thumbnail);

  int index = 0;
  QuietListener listener;
  // The picture goes to the trash, its thumbnail leaves the store and its entry leaves the table.
  // The undo has to reverse all of this from the journal and the kept thumbnail copy.
  DeleteEntry(table, host_.Settings(), index, listener);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(win::_access("C:\\Photos\\gone.jpg", 0), -1);
  EXPECT_EQ(win::_access(thumbnail.c_str(), 0), -1);
  EXPECT_EQ(ReadHostFile(config_.data_home() + "/Trash/files/gone.jpg"), "picture");
  EXPECT_TRUE(fs::exists(config_.data_home() + "/Trash/info/gone.jpg.trashinfo"));

  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(Facts("C:\\Photos\\gone.jpg"), picture_before);
  EXPECT_EQ(Facts(thumbnail), thumbnail_before);
  // In a desktop trash each file is paired with its info file. One left behind would describe an
  // item that is no longer there.
  EXPECT_FALSE(fs::exists(config_.data_home() + "/Trash/info/gone.jpg.trashinfo"));
  EXPECT_TRUE(fs::is_empty(config_.config_folder() + "/undo"));  // the copy is needed no more
  EXPECT_EQ(host_.shown_again, std::vector<std::string>{"gone.jpg"});
}

TEST_F(TakeBackTest, WhatCannotComeBackIsRefusedAndTheActionBeforeStaysReachable) {
  MakePicture("C:\\Photos\\1.jpg", "first", 1'000'000'001);
  MakePicture("C:\\Photos\\2.jpg", "second", 1'000'000'001);
  MakePicture("C:\\Photos\\3.jpg", "third", 1'000'000'001);
  MakePicture("C:\\Photos\\4.jpg", "fourth", 1'000'000'001);
  Move("C:\\Photos", "C:\\Sorted", "1.jpg");
  Move("C:\\Photos", "C:\\Sorted", "2.jpg");
  Move("C:\\Photos", "C:\\Sorted", "3.jpg");
  Move("C:\\Photos", "C:\\Sorted", "4.jpg");
  // 4: its old place is taken; 3: changed since; 2: removed since.
  WriteHostFile(Host("Photos/4.JPG"), "newcomer");
  WriteHostFile(Host("Sorted/3.jpg"), "edited");
  fs::remove(Host("Sorted/2.jpg"));

  // The calls meet 4, 3 and 2 in that order. Each is refused and dropped from the journal, which
  // is what lets the fourth call below reach 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  EXPECT_EQ(host_.refusals.size(), 3u);
  EXPECT_NE(host_.refusals[0].find("4.jpg: "), std::string::npos);
  EXPECT_NE(host_.refusals[1].find("3.jpg: "), std::string::npos);
  EXPECT_NE(host_.refusals[2].find("2.jpg: "), std::string::npos);
  // A refusal changes neither side: the newcomer 4.JPG, which blocks 4.jpg here although its case
  // differs, keeps its content, and the moved picture stays in Sorted.
  EXPECT_EQ(ReadHostFile(Host("Photos/4.JPG")), "newcomer");
  EXPECT_EQ(ReadHostFile(Host("Sorted/4.jpg")), "fourth");
  EXPECT_EQ(ReadHostFile(Host("Sorted/3.jpg")), "edited");
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(ReadHostFile(Host("Photos/1.jpg")), "first");

  // A folder gone.
  MakePicture("C:\\Origin\\5.jpg", "fifth", 1'000'000'001);
  Move("C:\\Origin", "C:\\Sorted", "5.jpg");
  fs::remove_all(Host("Origin"));
  // The vanished folder is not made again for the picture. It stays in Sorted, and since this was
  // the last action left, the journal has nothing more to offer.
  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  EXPECT_EQ(host_.refusals.size(), 4u);
  EXPECT_TRUE(fs::exists(Host("Sorted/5.jpg")));
  EXPECT_FALSE(CanTakeBack(ProgramUndoJournal()));
}

TEST_F(TakeBackTest, ADeleteWithoutATrashIsFinalOnlyWhenTheUserSaysSo) {
  MakePicture("C:\\Photos\\gone.jpg", "picture", 1'000'000'001);
  // The data home is a file: no trash can be made.
  WriteHostFile(config_.data_home(), "");
  FolderTable& table = host_.Table();
  table.open_folder = "C:\\Photos";
  table.count = 1;
  std::snprintf(table.entries[0].name, sizeof table.entries[0].name, "gone");
  int index = 0;
  QuietListener listener;
  // With answer_ still No, the question names the file and then nothing happens: picture and entry
  // stay, and no action is recorded.
  DeleteEntry(table, host_.Settings(), index, listener);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("gone.jpg"), std::string::npos);
  EXPECT_EQ(Facts("C:\\Photos\\gone.jpg").bytes, "picture");
  EXPECT_EQ(table.count, 1);
  EXPECT_FALSE(CanTakeBack(ProgramUndoJournal()));

  answer_ = win::IDYES;
  DeleteEntry(table, host_.Settings(), index, listener);
  EXPECT_EQ(win::_access("C:\\Photos\\gone.jpg", 0), -1);
  EXPECT_EQ(table.count, 0);

  // The final delete is recorded although it cannot be undone. The take-back then tells the user
  // so, instead of silently undoing some older action in its place.
  ASSERT_TRUE(CanTakeBack(ProgramUndoJournal()));
  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  EXPECT_EQ(host_.refusals.size(), 1u);
  EXPECT_FALSE(CanTakeBack(ProgramUndoJournal()));
}

// Fills entry i of the table as the folder's listing does, from the file itself.
void ListEntry(FolderTable& table, const StoreSettings& settings, int i, const char* name, const char* extension) {
  ImageEntry& entry = table.entries[i];
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  std::snprintf(entry.exact_extension, sizeof entry.exact_extension, "%s", extension);
  win::CFileStatus status;
  // The file name is put together from name and extension, so both must be set before this line,
  // and open_folder before the call.
  ASSERT_TRUE(win::CFile::GetStatus((table.open_folder + "\\" + EntryFileName(entry)).c_str(), status));
  entry.size = status.m_size;
  entry.creation_time = status.m_ctime;
  // The tag is derived from size and creation time and is part of the thumbnail path, so it has to
  // follow those two and precede GetThumbnailPath.
  ThumbTag(entry.size, entry.creation_time, entry.tag);
  GetThumbnailPath(table, settings, entry);
}

TEST_F(TakeBackTest, NamesThatDifferOnlyInCaseAreTwoPicturesToEveryStep) {
  // The two differ in content, length (10 and 18 bytes) and time, so a step that picks the wrong
  // one shows up in the checks.
  MakePicture("C:\\Photos\\a.jpg", "lower case", 1'000'000'001);
  MakePicture("C:\\Photos\\A.JPG", "UPPER CASE, LONGER", 1'000'000'003);
  FolderTable& table = host_.Table();
  table.open_folder = "C:\\Photos";
  table.count = 2;
  ListEntry(table, host_.Settings(), 0, "a", ".jpg");
  ListEntry(table, host_.Settings(), 1, "A", ".JPG");
  const std::string upper_thumbnail = GetThumbnailPath(table, host_.Settings(), table.entries[1]);
  // The path is spelled out with the exact case of the name: for a tag "abc" it would be
  // Thumbnails/a/A-abc.bmp.
  WriteHostFile(Host("Thumbnails/" + std::string(1, table.entries[1].tag[0]) + "/A-" + table.entries[1].tag + ".bmp"),
                "thumbnail of A");
  const FileFacts lower = Facts("C:\\Photos\\a.jpg");

  int index = 0;
  QuietListener listener;
  DeleteEntry(table, host_.Settings(), index, listener);
  // Deleting a.jpg must take only that file. A.JPG, its thumbnail and its entry, which moves up to
  // slot 0, all remain.
  EXPECT_EQ(ReadHostFile(config_.data_home() + "/Trash/files/a.jpg"), "lower case");
  EXPECT_EQ(ReadHostFile(Host("Photos/A.JPG")), "UPPER CASE, LONGER");
  EXPECT_EQ(Facts(upper_thumbnail).bytes, "thumbnail of A");
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(EntryFileName(table.entries[0]), "A.JPG");

  // A moves under its own name, with its own bytes.
  index = 0;
  ASSERT_EQ(MoveEntryToFolder(table, host_.Settings(), index, "C:\\Sorted", listener), 1);
  EXPECT_EQ(ReadHostFile(Host("Sorted/A.JPG")), "UPPER CASE, LONGER");
  EXPECT_FALSE(fs::exists(Host("Photos/A.JPG")));

  // First the move of A.JPG is undone, then the delete of a.jpg, which returns although A.JPG
  // already stands beside it.
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(ReadHostFile(Host("Photos/A.JPG")), "UPPER CASE, LONGER");
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(Facts("C:\\Photos\\a.jpg"), lower);
  EXPECT_EQ(ReadHostFile(Host("Photos/A.JPG")), "UPPER CASE, LONGER");
  EXPECT_TRUE(host_.refusals.empty());
}

TEST_F(TakeBackTest, ADeleteComesBackOnlyAsTheFileThatWasDeleted) {
  MakePicture("C:\\Photos\\1.jpg", "first", 1'000'000'001);
  MakePicture("C:\\Photos\\2.jpg", "second", 1'000'000'001);
  Move("C:\\Photos", "C:\\Sorted", "1.jpg");
  FolderTable& table = host_.Table();
  table.open_folder = "C:\\Photos";
  table.count = 1;
  ListEntry(table, host_.Settings(), 0, "2", ".jpg");
  int index = 0;
  QuietListener listener;
  DeleteEntry(table, host_.Settings(), index, listener);
  // The trash was emptied and another file of that name trashed since.
  WriteHostFile(config_.data_home() + "/Trash/files/2.jpg", "another picture");

  // The trash holds a 2.jpg of 15 bytes where 6 were deleted, so the name alone is not enough. The
  // undo is refused and the other picture is left in the trash.
  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  ASSERT_EQ(host_.refusals.size(), 1u);
  EXPECT_NE(host_.refusals[0].find("2.jpg: "), std::string::npos);
  EXPECT_FALSE(fs::exists(Host("Photos/2.jpg")));
  EXPECT_EQ(ReadHostFile(config_.data_home() + "/Trash/files/2.jpg"), "another picture");
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(ReadHostFile(Host("Photos/1.jpg")), "first");
}

TEST_F(TakeBackTest, LeavingTheScrapbookByAnyCommandComesBackWithTheBackReference) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. It lets one
    // loop run three different commands that all take an entry out of the scrapbook.
    int (*leave)(FolderTable&, const StoreSettings&, int&, RemoveEntryListener&);
  };
  const Case cases[] = {
      {"sent back", [](FolderTable& t, const StoreSettings& s, int& i, RemoveEntryListener& l) {
         return SendEntryBack(t, s, i, l);
       }},
      {"moved to the destination", [](FolderTable& t, const StoreSettings& s, int& i, RemoveEntryListener& l) {
         return MoveEntryToFolder(t, s, i, "C:\\Sorted", l);
       }},
      {"deleted", [](FolderTable& t, const StoreSettings& s, int& i, RemoveEntryListener& l) {
         // Gives 1 itself, so the loop can expect the same result from all three commands.
         DeleteEntry(t, s, i, l);
         return 1;
       }},
  };
  // The settings must say that the open folder is the scrapbook, as they would in the running
  // program when these commands are used there.
  host_.scrapbook_shown = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakePicture("C:\\ScrapBook\\pic.jpg", c.what, 1'000'000'001);
    ASSERT_EQ(WriteBackReference("C:\\ScrapBook", "pic", PictureExtension::kJpg, "C:\\Origin"), 1);
    FolderTable& table = host_.Table();
    table.open_folder = "C:\\ScrapBook";
    table.count = 1;
    ListEntry(table, host_.Settings(), 0, "pic", ".jpg");
    int index = 0;
    QuietListener listener;
    ASSERT_EQ(c.leave(table, host_.Settings(), index, listener), 1);
    // The scrapbook shown again: its clean-up deletes what has no picture.
    CleanUpOrphanBackReferences("C:\\ScrapBook");
    // Whether the command or the clean-up removed it, the reference is off the disk by now. The
    // undo can only restore it from what was saved when the action was recorded.
    EXPECT_FALSE(fs::exists(Host("ScrapBook/pic.src")));

    ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
    EXPECT_EQ(ReadHostFile(Host("ScrapBook/pic.jpg")), c.what);
    std::string origin;
    EXPECT_EQ(ReadBackReference("C:\\ScrapBook", "pic", PictureExtension::kJpg, &origin), 1);
    EXPECT_EQ(origin, "C:\\Origin");
    EXPECT_TRUE(host_.refusals.empty());
    // Each undo brings the picture back here, so clearing these two files is enough for the next
    // case.
    fs::remove(Host("ScrapBook/pic.jpg"));
    fs::remove(Host("ScrapBook/pic.src"));
  }
}

TEST_F(TakeBackTest, ATakeBackThatFailsIsToldAndTheActionBeforeIsNext) {
  MakePicture("C:\\Origin\\1.jpg", "first", 1'000'000'001);
  Move("C:\\Origin", "C:\\Sorted", "1.jpg");
  // 512 KiB, twice the 256k of the disk mounted below, so writing it back must run out of room.
  MakePicture("C:\\Photos\\big.jpg", std::string(512 * 1024, 'x'), 1'000'000'001);
  Move("C:\\Photos", "C:\\Sorted", "big.jpg");
  // The old place now a disk too small for the picture.
  mivu_test::SmallFileSystem disk;
  MIVU_MOUNT_OR_SKIP(disk, Host("Photos"), "size=256k,nr_inodes=64");

  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  EXPECT_EQ(messages_.size(), 1u);  // the write that failed
  // A failed write costs nothing: the copy in Sorted is whole, and no partial file is left at the
  // old place.
  EXPECT_EQ(ReadHostFile(Host("Sorted/big.jpg")).size(), 512u * 1024);
  EXPECT_FALSE(fs::exists(Host("Photos/big.jpg")));
  // The old place of 1.jpg is Origin, outside the small disk, so this older action can still come
  // back.
  ASSERT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 1);
  EXPECT_EQ(ReadHostFile(Host("Origin/1.jpg")), "first");
}

TEST_F(TakeBackTest, AJournalThatCannotBeWrittenIsToldOnceAndStopsNoMove) {
  for (const char* name : {"1", "2", "3"}) MakePicture(std::string("C:\\Photos\\") + name + ".jpg", name, 1'000'000'001);
  FolderTable& table = host_.Table();
  table.open_folder = "C:\\Photos";
  table.count = 3;
  ListEntry(table, host_.Settings(), 0, "1", ".jpg");
  ListEntry(table, host_.Settings(), 1, "2", ".jpg");
  ListEntry(table, host_.Settings(), 2, "3", ".jpg");
  int index = 0;
  QuietListener listener;
  ASSERT_EQ(MoveEntryToFolder(table, host_.Settings(), index, "C:\\Sorted", listener), 1);
  EXPECT_TRUE(messages_.empty());
  // A pipe in the journal's place.
  ASSERT_EQ(rename((config_.config_folder() + "/undo.journal").c_str(), (config_.root() + "/journal").c_str()), 0);
  // A FIFO can only be made once the real journal has been moved away. Opening one for writing
  // without a reader normally blocks, so a journal opened carelessly would hang the move here.
  ASSERT_EQ(mkfifo((config_.config_folder() + "/undo.journal").c_str(), 0600), 0);
  // Both moves must still give 1. Undo is lost for them, but the sorting itself goes on.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(MoveEntryToFolder(table, host_.Settings(), index, "C:\\Sorted", listener), 1);
  // Two moves went unrecorded, yet there is one message: the user is not told again for each
  // picture.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("元に戻せません"), std::string::npos);
  for (const char* name : {"1", "2", "3"}) EXPECT_TRUE(fs::exists(Host(std::string("Sorted/") + name + ".jpg")));
}

TEST_F(TakeBackTest, APictureChangedSinceIsNotTakenBackEvenWithItsSizeKept) {
  MakePicture("C:\\Photos\\x.jpg", "before", 1'000'000'001);
  Move("C:\\Photos", "C:\\Sorted", "x.jpg");
  // Edited in place to the same length: only its time tells.
  MakePicture("C:\\Sorted\\x.jpg", "edited", 1'000'000'101);
  // "before" and "edited" are both 6 bytes long, so the size cannot show the change. The
  // modification time, 100 seconds later than the recorded one, does, and the edited picture stays
  // where it is.
  EXPECT_EQ(TakeBackNewestAction(ProgramUndoJournal(), host_), 0);
  ASSERT_EQ(host_.refusals.size(), 1u);
  EXPECT_EQ(ReadHostFile(Host("Sorted/x.jpg")), "edited");
  EXPECT_FALSE(fs::exists(Host("Photos/x.jpg")));
}

}  // namespace
