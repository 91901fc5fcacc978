#pragma once
// Path splitting, folder tests and folder creation on program paths (code page
// 932, scanned character by character so that a trail byte equal to "\" never
// splits a path). They sit in the file layer so that the thumbnail engine and the
// folder model use them without depending on the application above them.
#include <string>

// Folder = text before the last "\", base = text between it and the last ".".
void SplitPath(const std::string& path, std::string* folder, std::string* base);
// "C:\Photos\1997" -> "C:", "\Photos", "1997".
void SplitDrivePath(const std::string& path, std::string* drive, std::string* middle, std::string* last);
// 1 when the folder exists; a bare drive ("C:" or "C:\") gets the caller's answer.
int FolderExists(const std::string& path, int bare_drive_answer);
// Creates every missing folder along "X:\a\b\c"; 0 at the first failure.
int MakeFolders(const std::string& path);
