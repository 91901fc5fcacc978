/*
 * Gathers the separate resource registrations into one call made at start-up.
 */
#include "res/resources.h"

#include "res/dialog_templates.h"

void RegisterProgramResources() {
  RegisterMenuResources();
  RegisterToolBarResources();
  RegisterStringResources();
  RegisterIconResource();
  RegisterDialogTemplates();
}
