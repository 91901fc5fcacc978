/*
 * Turns an orientation code into a mode and rearranges the thumbnail's pixels by it: from mode 4
 * up rows become columns, the lowest bit picks the order of the rows and the next bit the
 * direction within them.
 */
#include "view/thumb_rotate.h"

#include <cstdint>
#include <cstring>
#include <vector>

int OrientationModeFromCode(int code) {
  if (code < 0) return -1;
  const int r = (code / 4) % 4;
  const int m = (code / 2) % 2;
  const int u = code % 2;
  switch (r) {
    case 0: return u + 2 * m;
    case 1: return 7 - m - 2 * u;
    case 2: return 3 - u - 2 * m;
    default: return 4 + m + 2 * u;
  }
}

// The code stays in the trailer, so a second call would turn the pixels again.
void RotateThumbnail(unsigned char* info_trailer) {
  std::int32_t code = 0;
  std::memcpy(&code, info_trailer + 16, sizeof code);
  const int t = OrientationModeFromCode(code);
  if (t <= 0) return;
  unsigned char* block = info_trailer - kThumbBlockBytes;
  // Read from a copy, since writing in place would overwrite pixels still needed.
  const std::vector<unsigned char> source(block, block + kThumbBlockBytes);
  const int n = kThumbPixels;
  const bool reverse = (t / 2) % 2 == 1;
  for (int i = 0; i < n; ++i) {
    const unsigned char* row = source.data() + i * n;
    if (t < 4) {
      unsigned char* dest = block + (t % 2 == 1 ? n - 1 - i : i) * n;
      for (int j = 0; j < n; ++j) dest[j] = row[reverse ? n - 1 - j : j];
    } else {
      const int column = t % 2 == 1 ? i : n - 1 - i;
      for (int j = 0; j < n; ++j) block[(reverse ? n - 1 - j : j) * n + column] = row[j];
    }
  }
}
