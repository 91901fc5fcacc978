#pragma once
// Extra pages of the demo: each becomes an item of its "デモ(&D)" menu and can be
// opened from the command line with --page N (1-based). Another .cpp file in this
// folder adds pages with a static DemoPageRegistration, for example one page per
// dialog template shown modeless and one shown modal.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/wnd.h"

struct DemoPage {
  std::string title_utf8;
  std::function<void(win::CWnd* owner)> open;
};

std::vector<DemoPage>& DemoPages();

struct DemoPageRegistration {
  explicit DemoPageRegistration(DemoPage page) { DemoPages().push_back(std::move(page)); }
};
