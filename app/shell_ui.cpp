/*
 * Shows printf-style text in message boxes and the status bar, and wraps drawing, font creation
 * and clipboard copying for the windows. The formatted text passes through static buffers: the two
 * message box functions share one, while the status line has its own, so a status update does not
 * overwrite the text of a box.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/shell_utils.h"
#include "platform/gui/app.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/dc.h"
#include "platform/gui/wnd.h"

namespace {
char message_box_buffer[kFormatBufferSize];
char status_text_buffer[kFormatBufferSize];
}  // namespace

void MessageBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 bytes and a terminating null.
  std::vsnprintf(message_box_buffer, sizeof message_box_buffer, format, args);
  va_end(args);
  win::AfxMessageBox(message_box_buffer, win::MB_OK);
}

int AskYesNoF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message_box_buffer, sizeof message_box_buffer, format, args);
  va_end(args);
  // What it asks may not be undone: Enter alone must not say Yes.
  return win::AfxMessageBox(message_box_buffer, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) ==
                 win::IDYES
             ? 1
             : 0;
}

void SetStatusText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(status_text_buffer, sizeof status_text_buffer, format, args);
  va_end(args);
  // The frame's status bar is its child with the standard id, as MFC finds its message bar.
  win::CWnd* frame = win::AfxGetMainWnd();
  // Without a main window or a status bar the text is dropped silently, so this may be called
  // early in start-up.
  win::CWnd* status_bar = frame != nullptr ? frame->GetDlgItem(win::AFX_IDW_STATUS_BAR) : nullptr;
  if (status_bar != nullptr) status_bar->SetWindowText(status_text_buffer);
}

void DrawTextInWindow(win::CWnd* window, const char* text, win::CFont* font, win::UINT format) {
  win::CClientDC dc(window);
  win::RECT client;
  window->GetClientRect(&client);
  dc.SelectStockObject(win::WHITE_BRUSH);
  dc.SelectStockObject(win::WHITE_PEN);
  // Rectangle fills with the brush and outlines with the pen; both are white, so no border shows.
  dc.Rectangle(&client);
  win::CFont* old_font = dc.SelectObject(font);
  dc.DrawText(text, -1, &client, format);
  // The caller's font must not stay selected in the device context, or it could not be deleted
  // properly later.
  dc.SelectObject(old_font);
}

void CreateFaceFont(win::CFont* font, const char* face, int height, int width) {
  win::LOGFONT log_font;
  // Starting from the system font fills in the fields not set below, such as weight and character
  // set.
  win::GetStockLogFont(win::SYSTEM_FONT, &log_font);
  std::snprintf(log_font.lfFaceName, sizeof log_font.lfFaceName, "%s", face);
  log_font.lfHeight = height;
  log_font.lfWidth = width;
  // The object may still hold a font from an earlier call, which must go before a new one is
  // attached.
  font->DeleteObject();
  font->CreateFontIndirect(&log_font);
}

int CopyToClipboard(win::CWnd* window, win::UINT clipboard_format, const char* bytes, int length) {
  if (!win::OpenClipboard(window)) return 0;
  win::EmptyClipboard();
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DDESHARE, static_cast<std::size_t>(length) + 1);
  if (block != nullptr) {
    std::memcpy(win::GlobalLock(block), bytes, static_cast<std::size_t>(length));
    win::GlobalUnlock(block);
    // Once the clipboard accepts the block, the system owns it, so it is not freed here.
    win::SetClipboardData(clipboard_format, block);
  }
  win::CloseClipboard();
  return 1;
}
