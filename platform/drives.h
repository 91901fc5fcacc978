#pragma once
// Drives and paths as the file layer's callers see them: the drive map, the
// translation of program paths, and the own changes the lookup cache learns.
#include "platform/drive_map.h"
#include "platform/folder_name_change.h"
#include "platform/path_translation.h"
