#include <algorithm>
#include <cstdint>

#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"

// The program icon, 32 × 32: a photograph (sky, sun, hills) in a white frame.
void RegisterIconResource() {
  constexpr int kSize = 32;
  win::IconResource icon;
  icon.size = kSize;
  icon.argb.assign(kSize * kSize, 0);
  auto put = [&](int x, int y, std::uint32_t argb) { icon.argb[static_cast<std::size_t>(y * kSize + x)] = argb; };
  for (int y = 2; y < 30; ++y) {
    for (int x = 1; x < 31; ++x) {
      bool edge = x == 1 || x == 30 || y == 2 || y == 29;
      bool frame = x < 4 || x > 27 || y < 5 || y > 26;
      std::uint32_t colour;
      if (edge) colour = 0xFF303030;
      else if (frame) colour = 0xFFFFFFFF;
      else {
        int dx = x - 21, dy = y - 10;
        // Hills: two bumps of green over the lower half.
        int hill = 19 + ((x - 10) * (x - 10)) / 14;
        int hill2 = 17 + ((x - 24) * (x - 24)) / 10;
        if (dx * dx + dy * dy <= 9) colour = 0xFFFFD040;                    // sun
        else if (y >= std::min(hill, hill2)) colour = y >= hill ? 0xFF2E9E3A : 0xFF4CBB4C;  // hills
        else colour = 0xFF6FB4F0;                                         // sky
      }
      put(x, y, colour);
    }
  }
  win::RegisterIcon(IDR_MAINFRAME, std::move(icon));
}
