#pragma once
// The program's dialog templates, looked up by template id (control_ids.h).
#include "platform/gui/dialog_template.h"

// The template with that id, texts in code page 932; nullptr for an unknown id.
// The templates are converted from their source form once, at the first call.
const win::DialogTemplate* GetDialogTemplate(win::UINT id);

// Makes GetDialogTemplate the lookup of CDialog; called once at start-up.
void RegisterDialogTemplates();
