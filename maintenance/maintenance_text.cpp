/*
 * Creates the maintenance dialogs' font and wraps a folder callback so that calls coming too soon
 * after the last one passed on are dropped.
 */
#include "maintenance/maintenance_text.h"

#include "app/shell_utils.h"
#include "platform/process.h"

namespace maintenance_text {

namespace {
constexpr char kTextFace[] = "ＭＳ ゴシック";
constexpr int kTextHeight = 12;
constexpr win::DWORD kScanDrawPeriodMs = 50;
}  // namespace

void CreateTextFont(win::CFont* font) { CreateFaceFont(font, kTextFace, kTextHeight, 0); }

std::function<void(const std::string&)> EveryFewFolders(std::function<void(const std::string&)> show) {
  // Starting one period back lets the first folder through at once. The unsigned difference holds
  // when the clock wraps: from 0xFFFFFFF0 to 0x30 it is 64 ms.
  return [show = std::move(show), last_draw = win::timeGetTime() - kScanDrawPeriodMs](const std::string& folder) mutable {
    const win::DWORD now = win::timeGetTime();
    if (now - last_draw < kScanDrawPeriodMs) return;
    last_draw = now;
    show(folder);
  };
}

}  // namespace maintenance_text
