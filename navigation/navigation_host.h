#pragma once
// What the folder chooser and the history dialog need of the rest of the
// program: opening a folder in the document, the view's focus-back request, the
// scrapbook folder and auto-play. The view implements it; tests give a stand-in.
#include <string>

class NavigationHost {
 public:
  virtual ~NavigationHost() = default;
  // Makes path the document's current folder and opens it ("C:" is the root).
  virtual void OpenFolder(const std::string& path) = 0;
  // The view takes the keyboard focus at its next tick while this is 1.
  virtual int& FocusBack() = 0;
  virtual std::string ScrapbookFolder() = 0;
  virtual void StopAndHideAutoPlay() = 0;
};
