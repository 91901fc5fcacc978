/*
 * Keeps program resources in one process-wide set of maps keyed by id, a separate map for each
 * kind. Registration converts menu and string texts to code page 932 and stores them; lookups then
 * hand out pointers into the maps, or copies for strings. Registering an id again replaces its
 * earlier entry.
 */
#include "platform/gui/resources.h"

#include <map>

#include "platform/cp932.h"

namespace win {

namespace {

struct Tables {
  std::map<UINT, MenuResource> menus;
  std::map<UINT, std::vector<ACCEL>> accelerators;
  std::map<UINT, ToolBarResource> toolbars;
  std::map<UINT, std::string> strings;
  std::map<UINT, IconResource> icons;
};

// Built on the first call, so registration works even during static initialisation.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

// Falls back to the lossy conversion only when the exact one fails, so a text is still registered.
std::string ToCp932(const std::string& utf8) {
  if (auto exact = Utf8ToCp932(utf8)) return *exact;
  return Utf8ToCp932Lossy(utf8);
}

// The pointer survives later insertions, since std::map nodes don't move, but registering the same
// id again changes what it points to.
template <class T>
const T* Find(const std::map<UINT, T>& map, UINT id) {
  auto it = map.find(id);
  return it != map.end() ? &it->second : nullptr;
}

}  // namespace

void RegisterMenu(UINT id, MenuResource menu) {
  for (PopupResource& popup : menu.popups) {
    popup.text = ToCp932(popup.text);
    for (MenuItemResource& item : popup.items) item.text = ToCp932(item.text);
  }
  TheTables().menus[id] = std::move(menu);
}

void RegisterAccelerators(UINT id, std::vector<ACCEL> table) { TheTables().accelerators[id] = std::move(table); }
void RegisterToolBar(UINT id, ToolBarResource toolbar) { TheTables().toolbars[id] = std::move(toolbar); }
void RegisterString(UINT id, const char* text_utf8) { TheTables().strings[id] = ToCp932(text_utf8); }
void RegisterIcon(UINT id, IconResource icon) { TheTables().icons[id] = std::move(icon); }

const MenuResource* FindMenu(UINT id) { return Find(TheTables().menus, id); }
const std::vector<ACCEL>* FindAccelerators(UINT id) { return Find(TheTables().accelerators, id); }
const ToolBarResource* FindToolBar(UINT id) { return Find(TheTables().toolbars, id); }
const IconResource* FindIcon(UINT id) { return Find(TheTables().icons, id); }

// On FALSE, text keeps its previous value.
BOOL LoadString(UINT id, std::string& text) {
  const std::string* found = Find(TheTables().strings, id);
  if (found == nullptr) return FALSE;
  text = *found;
  return TRUE;
}

std::string LoadString(UINT id) {
  std::string text;
  LoadString(id, text);
  return text;
}

// With "Open\nTip", field 1 skips past the break at 4 and returns "Tip"; field 2 finds no further
// break and returns an empty string.
std::string GetStringField(UINT id, int field) {
  std::string text = LoadString(id);
  std::size_t start = 0;
  for (int i = 0; i < field; ++i) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return {};
    start = end + 1;
  }
  std::size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace win
