// The input as the undo journal: whatever it holds, the reader stops within it,
// and each record it accepts is written again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/undo_journal.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const JournalContents contents = ParseJournal(bytes);
  Check(contents.valid_length <= size, "valid length past the end");
  if (contents.valid_length == 0) {
    Check(contents.records.empty(), "records without a signature");
    return 0;
  }
  std::string again(JournalSignature());
  for (const UndoAction& record : contents.records) {
    // The same record written again parses to the same fields.
    const std::string one = SerializeRecord(record);
    const JournalContents reparsed = ParseJournal(std::string(JournalSignature()) + one);
    Check(reparsed.records.size() == 1 && SerializeRecord(reparsed.records[0]) == one, "record does not round-trip");
    again += one;
  }
  // The valid part alone holds the same records.
  const JournalContents prefix = ParseJournal(bytes.substr(0, contents.valid_length));
  Check(prefix.records.size() == contents.records.size(), "valid part reads differently");
  Check(ParseJournal(again).records.size() == contents.records.size(), "written journal reads differently");
  return 0;
}
