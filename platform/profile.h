#pragma once
// The application's profile: "mivu.ini" in the configuration folder, with the
// semantics of Windows profile files. Every write replaces the file atomically.
#include <string>

#include "platform/wintypes.h"

namespace win {

std::string GetProfileString(const char* section, const char* key, const char* default_value = "");
UINT GetProfileInt(const char* section, const char* key, int default_value);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
BOOL WriteProfileInt(const char* section, const char* key, int value);

// For tests: called after a write has put the new profile into its temporary
// file and flushed it, just before it replaces the old file; nullptr for none.
void SetProfileReplaceHook(void (*hook)());

}  // namespace win
