#pragma once
// The small utilities every part of the program shares: formatting buffers,
// message boxes, the status line, fonts, window text and the clipboard, and
// (from the file layer, which the thumbnail engine shares) path splitting, folder
// tests and creation. All strings are code page 932.
#include <string>

#include "platform/shell_paths.h"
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
// Formats into its buffer and asks it in a Yes/No message box whose default is No;
// 1 when the answer is Yes.
int AskYesNoF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into its buffer and returns it; valid until the next call, so callers copy it.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into its buffer and shows it in the main frame's status bar.
void SetStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fills the client area white and draws the text with the font and DrawText format.
void DrawTextInWindow(win::CWnd* window, const char* text, win::CFont* font, win::UINT format);
// A font of the system font's kind with the given face (code page 932), height and width.
void CreateFaceFont(win::CFont* font, const char* face, int height, int width);
// Puts the bytes on the clipboard in the given format; 0 when the clipboard cannot be opened.
int CopyToClipboard(win::CWnd* window, win::UINT clipboard_format, const char* bytes, int length);
