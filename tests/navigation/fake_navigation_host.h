#pragma once
// A stand-in for the view: records the folders opened and the requests raised.
#include <string>
#include <vector>

#include "navigation/navigation_host.h"

namespace nav_test {

class FakeNavigationHost : public NavigationHost {
 public:
  void OpenFolder(const std::string& path) override {
    opened.push_back(path);
    if (on_open) on_open(path);
  }
  int& FocusBack() override { return focus_back; }
  std::string ScrapbookFolder() override { return scrapbook; }
  void StopAndHideAutoPlay() override { ++auto_play_stops; }

  std::vector<std::string> opened;
  int focus_back = 0;
  std::string scrapbook = "C:\\ScrapBook";
  int auto_play_stops = 0;
  void (*on_open)(const std::string&) = nullptr;
};

}  // namespace nav_test
