// The demo's dialog pages: every dialog template, shown modeless (beside the
// frame, until shown again) and modal (until OK, Esc or the close box).
#include <cstdio>
#include <map>
#include <memory>

#include "tools/dialog-gallery/gallery_dialog.h"
#include "tools/gui-demo/demo_pages.h"

namespace {

// Kept until the process ends: their windows must not outlive the host toolkit,
// which static destructors could not promise.
std::map<win::UINT, std::unique_ptr<GalleryDialog>>& Modeless() {
  static auto* shown = new std::map<win::UINT, std::unique_ptr<GalleryDialog>>;
  return *shown;
}

void ShowModeless(win::UINT id, win::CWnd* owner) {
  auto& dialog = Modeless()[id];
  if (!dialog) {
    dialog = std::make_unique<GalleryDialog>(id, 0);
    if (!dialog->Create(id, owner)) {
      dialog.reset();
      return;
    }
  }
  dialog->ShowWindow(win::SW_SHOW);
}

std::string Title(win::UINT id, const char* how) {
  char title[64];
  std::snprintf(title, sizeof title, "ダイアログ %u (%s)", id, how);
  return title;
}

const bool registered = [] {
  for (win::UINT id : kGalleryTemplates) {
    DemoPageRegistration modeless({Title(id, "モードレス"), [id](win::CWnd* owner) { ShowModeless(id, owner); }});
    DemoPageRegistration modal({Title(id, "モーダル"), [id](win::CWnd* owner) {
                                  GalleryDialog dialog(id, 0, owner);
                                  dialog.DoModal();
                                }});
  }
  return true;
}();

}  // namespace
