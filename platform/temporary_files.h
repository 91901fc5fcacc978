#pragma once
// Files made whole under a temporary name in their own folder and only then given
// their final name, so that a writer killed on the way leaves no cut file under
// that name; what it leaves is swept by the next writer into the folder.
#include <string>

#include "platform/cfile.h"

namespace win {

// Creates a new file named prefix and eight hexadecimal digits in folder, open
// for writing in file and held against sweeps while it is open; its path in path.
// false when the folder refuses.
bool CreateTemporaryFile(const std::string& folder, const char* prefix, CFile& file, std::string& path);

// Removes the files named prefix… in folder whose writers died. A file another
// writer still holds stays.
void RemoveAbandonedTemporaryFiles(const std::string& folder, const char* prefix);

}  // namespace win
