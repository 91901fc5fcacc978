#pragma once
// The program's resources, registered with the window layer once at start-up
// (before the main frame is created).

// Menu 128 and accelerator table 128.
void RegisterMenuResources();
// Toolbars 128, 129 and 130 with their button images.
void RegisterToolBarResources();
// The string table: command prompts and tips, the framework strings, template string 128.
void RegisterStringResources();
// The program icon (id 128).
void RegisterIconResource();

// All of the above and the dialog templates.
void RegisterProgramResources();
