// The stacking order of the program's top-level windows, kept by the layer itself.
// Windows keeps every WS_EX_TOPMOST window above all the others, whatever is raised
// or shown; X window managers that ignore the stay-on-top hint (twm, or none at all
// under Xvfb) put a raised or newly mapped window above everything. So after a
// normal window comes up, the visible topmost windows are raised again above it.
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/gui/host_widget.h"
#include "platform/gui/qt_window_internal.h"

namespace win::host {
namespace {

// Bottom first. Entries whose window has gone are dropped on every change.
std::vector<QPointer<QWidget>>& Stack() {
  static std::vector<QPointer<QWidget>> stack;
  return stack;
}

bool IsTopmost(const QWidget* widget) {
  const WndState* state = widget != nullptr ? State(FromWidget(widget)) : nullptr;
  return state != nullptr && state->topmost;
}

// The offscreen platform of the tests has no stacking order and warns on every raise.
bool HostStacks() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

void Place(QWidget* outer, bool on_top) {
  auto& stack = Stack();
  std::erase_if(stack, [outer](const QPointer<QWidget>& w) { return w.isNull() || w == outer; });
  const auto first_topmost = std::find_if(stack.begin(), stack.end(), [](const QPointer<QWidget>& w) {
    return IsTopmost(w.data());
  });
  // Each band (normal, topmost) has its own top and bottom.
  if (IsTopmost(outer))
    stack.insert(on_top ? stack.end() : first_topmost, outer);
  else
    stack.insert(on_top ? first_topmost : stack.begin(), outer);
}

void RaiseTopmostWindows() {
  // Copied: raising may deliver events that change the stack.
  const std::vector<QPointer<QWidget>> stack = Stack();
  for (const QPointer<QWidget>& w : stack)
    if (!w.isNull() && IsTopmost(w.data()) && w->isVisible()) w->raise();
}

}  // namespace

void RaiseTopLevel(QWidget* outer) {
  Place(outer, true);
  if (!HostStacks()) return;
  outer->raise();
  if (!IsTopmost(outer)) RaiseTopmostWindows();
}

void LowerTopLevel(QWidget* outer) {
  Place(outer, false);
  if (HostStacks()) outer->lower();
}

void TopLevelActivated(QWidget* outer) {
  // The window manager may have raised it (a click on its title bar).
  if (IsTopmost(outer)) return;
  Place(outer, true);
  if (HostStacks()) RaiseTopmostWindows();
}

std::vector<CWnd*> StackingOrder() {
  std::vector<CWnd*> order;
  for (const QPointer<QWidget>& w : Stack())
    if (!w.isNull() && w->isVisible())
      if (CWnd* wnd = FromWidget(w.data())) order.push_back(wnd);
  return order;
}

}  // namespace win::host
