/*
 * Keeps a list of handlers per object, filled by the Map functions, and runs the first entry whose
 * id range and code both fit. FALSE lets an override such as CView's offer the command to the next
 * object.
 */
#include "platform/gui/cmdtarget.h"

namespace win {

void CCmdUI::Enable(BOOL on) {
  enabled_ = on != FALSE;
  enable_changed_ = true;
}

void CCmdUI::SetCheck(int check) { checked_ = check != 0; }

void CCmdUI::SetText(const char*) {}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
  // Mapping order decides: an earlier command range 10 to 20 hides a later command entry for 15.
  for (const Entry& entry : map_) {
    if (id < entry.first || id > entry.last) continue;
    if (code == CN_UPDATE_COMMAND_UI) {
      // A command entry does not answer an update request, so an id with only a command handler
      // yields FALSE here.
      if (entry.code != CN_UPDATE_COMMAND_UI || ui == nullptr) continue;
      ui->m_nID = id;
      entry.update(ui);
      return TRUE;
    }
    if (entry.code != code) continue;
    if (code == CN_COMMAND && ui != nullptr) return TRUE;  // only asked whether a handler exists
    entry.command(id);
    return TRUE;
  }
  return FALSE;
}

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler) {
  map_.push_back({CN_COMMAND, id, id, [handler = std::move(handler)](UINT) { handler(); }, {}});
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  map_.push_back({CN_COMMAND, first, last, std::move(handler), {}});
}

void CCmdTarget::MapControl(int code, UINT id, std::function<void()> handler) {
  map_.push_back({code, id, id, [handler = std::move(handler)](UINT) { handler(); }, {}});
}

void CCmdTarget::MapUpdateUI(UINT id, std::function<void(CCmdUI*)> handler) {
  map_.push_back({CN_UPDATE_COMMAND_UI, id, id, {}, std::move(handler)});
}

}  // namespace win
