#pragma once
// The journal of sorting actions, so that each can be taken back, also after a
// restart: "undo.journal" in the configuration folder. Each action is appended
// and flushed before it is reported done; a record torn by a kill is ignored
// (and cut off by the next append); the last kKeptActions actions are kept.
//
// File: the 8 bytes "MIVUUNDO", then records: "R", the payload's length and its
// CRC-32 (32-bit little-endian each), the payload. Payload: the kind (1 byte),
// the sequence number (8 bytes), then fields as tag (1 byte), length (4 bytes),
// bytes; unknown tags are skipped. Integers are 8-byte little-endian. A record of
// a kind this version does not know (a later version's) is skipped and kept as
// it is, never cut away.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int kKeptActions = 1000;
// The file is cut back to kKeptActions once it holds this many more.
constexpr int kCompactionSlack = 250;

enum class UndoKind : std::uint8_t {
  kMove = 1,       // a picture moved from folder to target_folder
  kRename = 2,     // a picture renamed in folder from name to new_name
  kDelete = 3,     // a picture deleted from folder, into the trash when trash_file is set
  kTakenBack = 4,  // the action of sequence target was taken back
  kGivenUp = 5,    // the action of sequence target can no longer be taken back
  kCopy = 6,       // a picture copied from folder to target_folder, the original left in place
};

// What was done to the scrapbook's back-reference file along with a move.
enum class BackReferenceChange : std::uint8_t { kNone = 0, kWritten = 1, kRemoved = 2 };

struct UndoAction {
  UndoKind kind = UndoKind::kMove;
  std::uint64_t sequence = 0;  // given by the journal, increasing
  std::uint64_t target = 0;    // kTakenBack, kGivenUp: the action meant
  // Program paths (code page 932) and file names with their ".jpg".
  std::string folder;         // where the picture was before the action
  std::string target_folder;  // kMove: where it went
  std::string name;
  std::string new_name;  // kRename
  // The picture as the action left it: taking back refuses a file changed since.
  std::int64_t size = 0;
  std::int64_t modification_time = 0;
  // The back-reference file: its program path, what it held, what the move did to
  // it; kRename in the scrapbook: its old and new path.
  BackReferenceChange back_reference = BackReferenceChange::kNone;
  std::string back_reference_path;
  std::string back_reference_content;
  std::string new_back_reference_path;
  // Thumbnail program paths: kRename the old and new one; kDelete the deleted one,
  // whose bytes are kept in the configuration folder under thumbnail_copy.
  std::string thumbnail_path;
  std::string new_thumbnail_path;
  std::string thumbnail_copy;
  std::int64_t thumbnail_creation_time = 0;
  std::int64_t thumbnail_modification_time = 0;
  // kDelete into the trash: host paths of the trashed file and its .trashinfo.
  std::string trash_file;
  std::string trash_info;
  // kMove, kDelete: the folder held names that differ from the picture's only in
  // letter case (a.jpg beside A.JPG); taking back puts it beside them again, and
  // only a file of exactly its name takes its old place.
  bool beside_case_twins = false;
  // A record this version cannot read (an unknown kind, a field out of range): its
  // whole payload, written again as it was read. It is no action to take back.
  bool unknown = false;
  std::string unknown_payload;
};

// The journal file's bytes, and how many of them form whole records.
struct JournalContents {
  std::vector<UndoAction> records;
  std::size_t valid_length = 0;  // 0 when even the signature is missing or wrong
};

std::string SerializeRecord(const UndoAction& action);
// Reads records until the end or the first one that is torn or damaged; records
// whole but unknown are kept with their payload.
JournalContents ParseJournal(std::string_view bytes);
// The signature every journal file starts with.
std::string_view JournalSignature();

class CUndoJournal {
 public:
  explicit CUndoJournal(std::string file_name = "undo.journal");

  // Appends the action with the next sequence number, flushed to the disk; 1, or 0
  // when it could not be written (the action then cannot be taken back). A kDelete
  // keeps thumbnail_bytes, when given, as its thumbnail copy.
  int Record(UndoAction& action, std::string_view thumbnail_bytes = {});
  // The newest of the last kKeptActions actions neither taken back nor given up.
  std::optional<UndoAction> NewestOpenAction();
  int MarkTakenBack(std::uint64_t sequence);
  int MarkGivenUp(std::uint64_t sequence);

 private:
  int Mark(UndoKind kind, std::uint64_t sequence);
  int AppendLocked(const UndoAction& action, const JournalContents& contents);
  std::optional<JournalContents> ReadLocked();
  // Rewrites the file with the last kKeptActions actions and their marks; the
  // thumbnail copies of the actions dropped are deleted.
  void CompactLocked(const JournalContents& contents);

  std::string file_name_;
  std::string lock_name_;
};

// The program's journal in its configuration folder.
CUndoJournal& ProgramUndoJournal();
