// The input as the profile: every section and key named in it (and a few of the
// program's own) is read, then one key is written and removed again; each change
// must leave every other key reading as before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/profile.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxNames = 8;
constexpr char kMissing[] = "\x01missing";
constexpr char kWritten[] = "written value";

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\v\f");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\v\f") - first + 1);
}

void AddName(std::vector<std::string>& names, std::string_view name) {
  // The profile functions take C strings: a name with a zero byte cannot be asked for.
  if (names.size() < kMaxNames && name.find('\0') == std::string_view::npos) names.emplace_back(name);
}

// Section and key names as a reader of the file would see them, roughly: exact
// agreement with the parser is not needed, every name is a fair question.
void CollectNames(std::string_view text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = Trim(text.substr(0, newline));
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (line.starts_with('[') && line.rfind(']') > 0 && line.rfind(']') != std::string_view::npos)
      AddName(sections, line.substr(1, line.rfind(']') - 1));
    else if (!line.empty())
      AddName(keys, Trim(line.substr(0, line.find('='))));
  }
}

bool SameName(const std::string& a, const std::string& b) { return win::_mbsicmp(a.c_str(), b.c_str()) == 0; }

using Values = std::vector<std::string>;

Values ReadAll(const std::vector<std::string>& sections, const std::vector<std::string>& keys) {
  Values values;
  for (const std::string& section : sections)
    for (const std::string& key : keys)
      values.push_back(win::GetProfileString(section.c_str(), key.c_str(), kMissing));
  return values;
}

// Every key but the changed one reads as before.
void CheckOthersKept(const std::vector<std::string>& sections, const std::vector<std::string>& keys,
                     const Values& before, std::size_t changed_section, std::size_t changed_key,
                     const char* what) {
  const Values after = ReadAll(sections, keys);
  for (std::size_t s = 0; s < sections.size(); ++s)
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (SameName(sections[s], sections[changed_section]) && SameName(keys[k], keys[changed_key])) continue;
      mivu_fuzz::Check(after[s * keys.size() + k] == before[s * keys.size() + k], what);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mivu_fuzz::SetUpDriveC();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mivu_fuzz::Check;
  mivu_fuzz::WriteHostFile(mivu_fuzz::ConfigFolder() + "/mivu.ini", data, size);

  std::vector<std::string> sections = {"THUMBNAIL", "Position"};
  std::vector<std::string> keys = {"FOLDER", "MainFrame", "MIVU_FUZZ_NEW_KEY"};
  CollectNames(std::string_view(reinterpret_cast<const char*>(data), size), sections, keys);
  const Values before = ReadAll(sections, keys);
  for (const std::string& section : sections)
    for (const std::string& key : keys) win::GetProfileInt(section.c_str(), key.c_str(), -1);

  // Which key is written follows from the input, so that the corpus covers new
  // keys, existing keys and new sections.
  const std::size_t s = size % sections.size();
  const std::size_t k = (size / sections.size()) % keys.size();
  const char* section = sections[s].c_str();
  const char* key = keys[k].c_str();
  if (win::WriteProfileString(section, key, kWritten))
    Check(win::GetProfileString(section, key, kMissing) == kWritten, "written key reads back");
  else
    Check(win::GetProfileString(section, key, kMissing) == before[s * keys.size() + k],
          "refused write changed the key");
  CheckOthersKept(sections, keys, before, s, k, "writing a key changed another");

  win::WriteProfileString(section, key, nullptr);
  CheckOthersKept(sections, keys, before, s, k, "removing a key changed another");
  return 0;
}
