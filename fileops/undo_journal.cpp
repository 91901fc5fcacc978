/*
 * Stores undoable actions as checksummed records behind a signature in one file, and closes an
 * action by appending a mark that names its sequence number instead of changing its record.
 * Record, and Mark through it, takes the lock, parses the whole file, numbers the new record after
 * the highest one and appends it. NewestOpenAction reads the file again under the same lock and
 * walks it from the end. Once enough old actions have piled up, Record has the file rewritten with
 * the newest ones, their marks and the records it does not understand.
 */
#include "fileops/undo_journal.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/config_files.h"

namespace {

constexpr std::string_view kSignature = "MIVUUNDO";
constexpr char kRecordMark = 'R';
constexpr std::size_t kRecordHeader = 9;  // mark, length, CRC
// Paths and names are short; a longer payload is damage, not a record.
constexpr std::uint32_t kMaxPayload = 64 * 1024;
// The journal never grows past this: kKeptActions + kCompactionSlack actions, their
// marks, each well below 4 KB.
constexpr std::size_t kMaxJournalBytes = 64u * 1024 * 1024;
constexpr char kThumbnailCopyFolder[] = "undo/";

// These numbers are written to the file, so a tag keeps its number for good: a new one goes at the
// end, and a reader that does not know it skips the field by its length.
enum Tag : std::uint8_t {
  kTagTarget = 1,
  kTagFolder,
  kTagTargetFolder,
  kTagName,
  kTagNewName,
  kTagSize,
  kTagModificationTime,
  kTagBackReference,
  kTagBackReferencePath,
  kTagBackReferenceContent,
  kTagThumbnailPath,
  kTagNewThumbnailPath,
  kTagThumbnailCopy,
  kTagThumbnailCreationTime,
  kTagThumbnailModificationTime,
  kTagTrashFile,
  kTagTrashInfo,
  kTagNewBackReferencePath,
  kTagBesideCaseTwins,
};

// The reflected CRC-32, one table lookup per byte; the table is built on the first call. A changed
// result would make ParseJournal stop at the first record of an existing journal.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first whatever the machine's byte order: 300 in 4 bytes becomes 2C 01 00 00.
void PutUint(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads what PutUint wrote. The caller makes sure that in holds that many bytes; the step through
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher ones.
std::uint64_t GetUint(std::string_view in, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return value;
}

// An empty text writes no field, and ParsePayload then leaves the member at its default.
void PutText(std::string& out, Tag tag, std::string_view text) {
  if (text.empty()) return;
  out += static_cast<char>(tag);
  PutUint(out, text.size(), 4);
  out.append(text);
}

// Zero is left out like an empty text; any other value takes 13 bytes: the tag, the length 8 and
// the value. A negative number survives the round trip through its unsigned form.
void PutInt(std::string& out, Tag tag, std::int64_t value) {
  if (value == 0) return;
  out += static_cast<char>(tag);
  PutUint(out, 8, 4);
  PutUint(out, static_cast<std::uint64_t>(value), 8);
}

bool KnownKind(std::uint8_t kind) { return kind >= 1 && kind <= 6; }

// Takes the fields in whatever order they come. Nullopt means a payload too short, an unknown
// kind, a cut field or a back-reference change out of range; ParseJournal then keeps the record as
// unknown.
std::optional<UndoAction> ParsePayload(std::string_view payload) {
  if (payload.size() < 9 || !KnownKind(static_cast<std::uint8_t>(payload[0]))) return std::nullopt;
  UndoAction action;
  action.kind = static_cast<UndoKind>(payload[0]);
  action.sequence = GetUint(payload.substr(1), 8);
  payload.remove_prefix(9);
  while (!payload.empty()) {
    if (payload.size() < 5) return std::nullopt;
    const auto tag = static_cast<std::uint8_t>(payload[0]);
    const std::uint64_t length = GetUint(payload.substr(1), 4);
    if (length > payload.size() - 5) return std::nullopt;
    const std::string_view value = payload.substr(5, length);
    payload.remove_prefix(5 + length);
    // An integer field of any width but 8 reads as 0, the same as a field left out.
    const auto integer = [&]() -> std::int64_t {
      return value.size() == 8 ? static_cast<std::int64_t>(GetUint(value, 8)) : 0;
    };
    switch (tag) {
      case kTagTarget: action.target = static_cast<std::uint64_t>(integer()); break;
      case kTagFolder: action.folder = value; break;
      case kTagTargetFolder: action.target_folder = value; break;
      case kTagName: action.name = value; break;
      case kTagNewName: action.new_name = value; break;
      case kTagSize: action.size = integer(); break;
      case kTagModificationTime: action.modification_time = integer(); break;
      case kTagBackReference: {
        const std::int64_t change = integer();
        if (change < 0 || change > 2) return std::nullopt;
        action.back_reference = static_cast<BackReferenceChange>(change);
        break;
      }
      case kTagBackReferencePath: action.back_reference_path = value; break;
      case kTagBackReferenceContent: action.back_reference_content = value; break;
      case kTagThumbnailPath: action.thumbnail_path = value; break;
      case kTagNewThumbnailPath: action.new_thumbnail_path = value; break;
      case kTagThumbnailCopy: action.thumbnail_copy = value; break;
      case kTagThumbnailCreationTime: action.thumbnail_creation_time = integer(); break;
      case kTagThumbnailModificationTime: action.thumbnail_modification_time = integer(); break;
      case kTagTrashFile: action.trash_file = value; break;
      case kTagTrashInfo: action.trash_info = value; break;
      case kTagNewBackReferencePath: action.new_back_reference_path = value; break;
      case kTagBesideCaseTwins: action.beside_case_twins = integer() != 0; break;
      default: break;  // a field of a later version
    }
  }
  return action;
}

bool IsUnknown(const UndoAction& record) { return record.unknown; }

bool IsMark(const UndoAction& action) {
  return !IsUnknown(action) && (action.kind == UndoKind::kTakenBack || action.kind == UndoKind::kGivenUp);
}

bool IsAction(const UndoAction& record) { return !IsUnknown(record) && !IsMark(record); }

// Where the last kKeptActions actions begin in records.
std::size_t FirstKeptAction(const std::vector<UndoAction>& records) {
  int actions = 0;
  for (std::size_t i = records.size(); i-- > 0;) {
    if (!IsAction(records[i])) continue;
    // The first action too many sets the cut, and the range starts right behind it. Were
    // kKeptActions 2, the records action, mark, action, action would give 1, so the mark of a
    // dropped action can lie inside the range.
    if (++actions > kKeptActions) return i + 1;
  }
  return 0;
}

}  // namespace

std::string_view JournalSignature() { return kSignature; }

std::string SerializeRecord(const UndoAction& action) {
  std::string payload;
  if (action.unknown) {
    payload = action.unknown_payload;
  } else {
  payload += static_cast<char>(action.kind);
  PutUint(payload, action.sequence, 8);
  PutInt(payload, kTagTarget, static_cast<std::int64_t>(action.target));
  PutText(payload, kTagFolder, action.folder);
  PutText(payload, kTagTargetFolder, action.target_folder);
  PutText(payload, kTagName, action.name);
  PutText(payload, kTagNewName, action.new_name);
  PutInt(payload, kTagSize, action.size);
  PutInt(payload, kTagModificationTime, action.modification_time);
  PutInt(payload, kTagBackReference, static_cast<std::int64_t>(action.back_reference));
  PutText(payload, kTagBackReferencePath, action.back_reference_path);
  PutText(payload, kTagBackReferenceContent, action.back_reference_content);
  PutText(payload, kTagThumbnailPath, action.thumbnail_path);
  PutText(payload, kTagNewThumbnailPath, action.new_thumbnail_path);
  PutText(payload, kTagThumbnailCopy, action.thumbnail_copy);
  PutInt(payload, kTagThumbnailCreationTime, action.thumbnail_creation_time);
  PutInt(payload, kTagThumbnailModificationTime, action.thumbnail_modification_time);
  PutText(payload, kTagTrashFile, action.trash_file);
  PutText(payload, kTagTrashInfo, action.trash_info);
  PutText(payload, kTagNewBackReferencePath, action.new_back_reference_path);
  PutInt(payload, kTagBesideCaseTwins, action.beside_case_twins ? 1 : 0);
  }
  std::string record(1, kRecordMark);
  PutUint(record, payload.size(), 4);
  PutUint(record, Crc32(payload), 4);
  return record + payload;
}

// Takes records up to the first one that is cut off, too long or fails its CRC; nothing behind
// that one is looked at. valid_length ends behind the last good record, or is 0 without the
// signature, which makes AppendLocked start afresh.
JournalContents ParseJournal(std::string_view bytes) {
  JournalContents contents;
  if (!bytes.starts_with(kSignature)) return contents;
  std::size_t at = kSignature.size();
  contents.valid_length = at;
  while (bytes.size() - at >= kRecordHeader && bytes[at] == kRecordMark) {
    const std::uint64_t length = GetUint(bytes.substr(at + 1), 4);
    if (length > kMaxPayload || length > bytes.size() - at - kRecordHeader) break;
    const std::string_view payload = bytes.substr(at + kRecordHeader, length);
    if (Crc32(payload) != GetUint(bytes.substr(at + 5), 4)) break;
    std::optional<UndoAction> action = ParsePayload(payload);
    if (!action) {
      // Whole and checked, only not understood: a later version's record. It is
      // kept, so that neither an append nor a compaction cuts it or what follows.
      action.emplace();
      action->kind = payload.empty() ? UndoKind{} : static_cast<UndoKind>(payload[0]);
      action->sequence = payload.size() >= 9 ? GetUint(payload.substr(1), 8) : 0;
      action->unknown = true;
      action->unknown_payload = payload;
    }
    contents.records.push_back(std::move(*action));
    at += kRecordHeader + length;
    contents.valid_length = at;
  }
  return contents;
}

CUndoJournal::CUndoJournal(std::string file_name)
    : file_name_(std::move(file_name)), lock_name_(file_name_ + ".lock") {}

std::optional<JournalContents> CUndoJournal::ReadLocked() {
  std::string bytes;
  // A journal that cannot be read now is never started again over its records.
  if (!win::ReadConfigFile(file_name_, bytes, kMaxJournalBytes)) return std::nullopt;
  return ParseJournal(bytes);
}

int CUndoJournal::AppendLocked(const UndoAction& action, const JournalContents& contents) {
  // A file without the signature (new, or damaged from its start) begins again.
  const bool fresh = contents.valid_length == 0;
  // The record has to start right at valid_length: behind a damaged tail ParseJournal would never
  // reach it.
  const std::string bytes = (fresh ? std::string(kSignature) : std::string()) + SerializeRecord(action);
  return win::AppendConfigFile(file_name_, bytes, contents.valid_length) ? 1 : 0;
}

// Reading, numbering and appending happen under one lock, so that two writers cannot give out the
// same number. action comes back with its sequence and the name of any thumbnail copy. A return of
// 1 says nothing about whether the compaction worked.
int CUndoJournal::Record(UndoAction& action, std::string_view thumbnail_bytes) {
  win::CConfigFileLock lock(lock_name_);
  if (!lock.locked()) return 0;
  std::optional<JournalContents> read = ReadLocked();
  if (!read) return 0;
  JournalContents& contents = *read;
  // After the highest number of any record, a later version's too, so that a mark
  // never names two records.
  std::uint64_t highest = 0;
  for (const UndoAction& record : contents.records) highest = std::max(highest, record.sequence);
  action.sequence = highest + 1;
  if (action.kind == UndoKind::kDelete && !thumbnail_bytes.empty()) {
    const std::string copy = kThumbnailCopyFolder + std::to_string(action.sequence) + ".bmp";
    // The copy is written before the record that names it. If that fails, the deletion is still
    // recorded, only without a thumbnail to restore.
    if (win::ReplaceConfigFile(copy, thumbnail_bytes)) action.thumbnail_copy = copy;
  }
  if (!AppendLocked(action, contents)) {
    if (!action.thumbnail_copy.empty()) win::RemoveConfigFile(action.thumbnail_copy);
    return 0;
  }
  contents.records.push_back(action);
  int actions = 0;
  for (const UndoAction& record : contents.records) actions += IsAction(record) ? 1 : 0;
  // The slack spares a rewrite at every action: after a compaction that many more must come before
  // the next. Marks do not count.
  if (actions >= kKeptActions + kCompactionSlack) CompactLocked(contents);
  return 1;
}

// Called with the lock held. A mark is kept only with its action, since one whose target was
// dropped would close nothing.
void CUndoJournal::CompactLocked(const JournalContents& contents) {
  const std::size_t first = FirstKeptAction(contents.records);
  std::set<std::uint64_t> kept;
  for (std::size_t i = first; i < contents.records.size(); ++i)
    if (IsAction(contents.records[i])) kept.insert(contents.records[i].sequence);
  std::string bytes(kSignature);
  // Records not understood stay wherever they are: they may be a later version's
  // actions or marks.
  for (std::size_t i = 0; i < contents.records.size(); ++i) {
    const UndoAction& record = contents.records[i];
    if (IsUnknown(record) || (i >= first && (!IsMark(record) || kept.count(record.target))))
      bytes += SerializeRecord(record);
  }
  // If the rewrite fails, the thumbnail copies stay, as the old journal may still name them.
  if (!win::ReplaceConfigFile(file_name_, bytes)) return;
  // Only once the journal no longer names them.
  for (std::size_t i = 0; i < first; ++i)
    if (!contents.records[i].thumbnail_copy.empty()) win::RemoveConfigFile(contents.records[i].thumbnail_copy);
}

// Walks backwards, as a mark is appended after its action and so is met first. With action 1,
// action 2 and mark 3 naming 2, closed gets 2, action 2 is passed over and action 1 is returned. A
// lock or read that fails looks the same as no open action.
std::optional<UndoAction> CUndoJournal::NewestOpenAction() {
  win::CConfigFileLock lock(lock_name_);
  if (!lock.locked()) return std::nullopt;
  const std::optional<JournalContents> read = ReadLocked();
  if (!read) return std::nullopt;
  const JournalContents& contents = *read;
  const std::size_t first = FirstKeptAction(contents.records);
  std::set<std::uint64_t> closed;
  // Ends at first, so that an action beyond the kept ones is not offered even while it still
  // awaits compaction.
  for (std::size_t i = contents.records.size(); i-- > first;) {
    const UndoAction& record = contents.records[i];
    if (IsMark(record))
      closed.insert(record.target);
    else if (IsAction(record) && !closed.count(record.sequence))
      return record;
  }
  return std::nullopt;
}

int CUndoJournal::MarkTakenBack(std::uint64_t sequence) { return Mark(UndoKind::kTakenBack, sequence); }

int CUndoJournal::MarkGivenUp(std::uint64_t sequence) { return Mark(UndoKind::kGivenUp, sequence); }

// Goes through Record, so a mark takes the lock and a sequence number of its own; target says
// which action it closes. Whether that action exists is not checked.
int CUndoJournal::Mark(UndoKind kind, std::uint64_t sequence) {
  UndoAction mark;
  mark.kind = kind;
  mark.target = sequence;
  return Record(mark);
}

CUndoJournal& ProgramUndoJournal() {
  static CUndoJournal journal;
  return journal;
}
