#pragma once
// The small utilities every part of the program shares: formatting buffers,
// message boxes, the status line, path splitting, folder tests and creation,
// fonts, window text and the clipboard. All strings are code page 932.
#include <string>

#include "platform/wintypes.h"

namespace win {
class CWnd;
class CFont;
}  // namespace win

// Each formatter has its own program-wide buffer of this size, as the output of
// one call must survive the next call of another.
constexpr int kFormatBufferSize = 1024;

// Formats into its buffer and shows it in an OK message box with the application's title.
void MessageBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into its buffer and returns it; valid until the next call, so callers copy it.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into its buffer and shows it in the main frame's status bar.
void SetStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folder = text before the last "\", base = text between it and the last ".".
void SplitPath(const std::string& path, std::string* folder, std::string* base);
// "C:\Photos\1997" -> "C:", "\Photos", "1997".
void SplitDrivePath(const std::string& path, std::string* drive, std::string* middle, std::string* last);
// 1 when the folder exists; a bare drive ("C:" or "C:\") gets the caller's answer.
int FolderExists(const std::string& path, int bare_drive_answer);
// Creates every missing folder along "X:\a\b\c"; 0 at the first failure.
int MakeFolders(const std::string& path);

// Fills the client area white and draws the text with the font and DrawText format.
void DrawTextInWindow(win::CWnd* window, const char* text, win::CFont* font, win::UINT format);
// A font of the system font's kind with the given face (code page 932), height and width.
void CreateFaceFont(win::CFont* font, const char* face, int height, int width);
// Puts the bytes on the clipboard in the given format; 0 when the clipboard cannot be opened.
int CopyToClipboard(win::CWnd* window, win::UINT clipboard_format, const char* bytes, int length);
