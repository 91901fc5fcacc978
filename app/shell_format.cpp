/*
 * Formats printf-style text into one fixed buffer, cutting it at 1023 bytes, and returns that
 * buffer.
 */
#include <cstdarg>
#include <cstdio>

#include "app/shell_utils.h"

namespace {
char format_text_buffer[kFormatBufferSize];
}

const char* FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(format_text_buffer, sizeof format_text_buffer, format, args);
  va_end(args);
  return format_text_buffer;
}
