/*
 * Restores window corners from the profile on the first Tick and saves them on later ones. Each
 * slot's remembered corner links the two: Restore fills it and Save compares against it, so an
 * unmoved window causes no profile write. SaveAtEnd does the same saving once more, but only after
 * a restore.
 */
#include "app/window_positions.h"

#include <cstdio>

#include "app/shell_utils.h"
#include "platform/profile.h"

namespace {
constexpr const char* kSection = "Position";
}  // namespace

WindowPositions::WindowPositions(std::vector<PositionedWindow> windows) {
  for (PositionedWindow& window : windows) slots_.push_back(Slot{std::move(window)});
}

void WindowPositions::Tick(const win::RECT& screen) {
  if (restore_pending_) {
    for (Slot& slot : slots_) Restore(slot, screen);
    restore_pending_ = 0;
    return;
  }
  for (Slot& slot : slots_) Save(slot);
}

void WindowPositions::SaveAtEnd() {
  if (restore_pending_) return;
  for (Slot& slot : slots_) Save(slot);
}

void WindowPositions::Restore(Slot& slot, const win::RECT& screen) {
  const std::string entry = win::GetProfileString(kSection, slot.window.key, slot.window.fallback);
  // An entry of "300 120" gives left 300 and top 120.
  int left = slot.remembered.x, top = slot.remembered.y;
  // Numbers that do not parse leave the pair as it was.
  if (std::sscanf(entry.c_str(), "%d%d", &left, &top) == 2) slot.remembered = {left, top};
  win::CWnd* window = slot.window.window ? slot.window.window() : nullptr;
  // The parsed corner is remembered even when there is no window to move.
  if (window == nullptr || !window->IsWindow()) return;
  win::RECT rect{};
  window->GetWindowRect(&rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The bottom and right edges win over the top and left ones: a window larger
  // than the screen is aligned to them.
  win::POINT& at = slot.remembered;
  // at refers to the remembered corner, so the clamped place is what Save compares with, and
  // clamping alone writes nothing. For example, a window 400 wide at x 900 on a screen ending at
  // 1024 moves to 624.
  if (at.y < screen.top) at.y = screen.top;
  if (at.y + height > screen.bottom) at.y = screen.bottom - height;
  if (at.x < screen.left) at.x = screen.left;
  if (at.x + width > screen.right) at.x = screen.right - width;
  // Hidden windows are moved all the same.
  window->SetWindowPos(nullptr, at.x, at.y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void WindowPositions::Save(Slot& slot) {
  win::CWnd* window = slot.window.window ? slot.window.window() : nullptr;
  if (window == nullptr || !window->IsWindow()) return;
  if (slot.window.savable_flag) {
    int* flag = slot.window.savable_flag();
    // The flag is cleared once taken, even if the window turns out not to have moved.
    if (flag == nullptr || *flag == 0) return;
    *flag = 0;
  }
  win::RECT rect{};
  window->GetWindowRect(&rect);
  if (rect.left == slot.remembered.x && rect.top == slot.remembered.y) return;
  slot.remembered = {rect.left, rect.top};
  win::WriteProfileString(kSection, slot.window.key,
                          FormatText("%d %d", static_cast<int>(rect.left), static_cast<int>(rect.top)));
}
