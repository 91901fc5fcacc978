/*
 * Keeps one process-wide lookup function for dialog templates; without it every search gives
 * nullptr.
 */
#include "platform/gui/dialog_template.h"

namespace win {

namespace {
DialogTemplateLookup g_lookup = nullptr;
}

void SetDialogTemplateLookup(DialogTemplateLookup lookup) { g_lookup = lookup; }

const DialogTemplate* FindDialogTemplate(UINT id) { return g_lookup ? g_lookup(id) : nullptr; }

}  // namespace win
