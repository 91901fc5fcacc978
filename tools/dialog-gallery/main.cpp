// dialog-gallery [--modal] [--seconds N] [template id ...]
// Shows the dialog templates (all of them when no id is given): modeless side by
// side on the screen, or --modal one after another, each for N seconds (default 3).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gui/app.h"
#include "res/resources.h"
#include "tools/dialog-gallery/gallery_dialog.h"

int main(int argc, char** argv) {
  bool modal = false;
  int seconds = 3;
  std::vector<win::UINT> ids;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modal") == 0) {
      modal = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      ids.push_back(static_cast<win::UINT>(std::atoi(argv[i])));
    }
  }
  if (ids.empty()) ids.assign(std::begin(kGalleryTemplates), std::end(kGalleryTemplates));
  RegisterProgramResources();

  if (modal) {
    for (win::UINT id : ids) {
      GalleryDialog dialog(id, seconds);
      std::printf("%u: %d\n", id, dialog.DoModal());
    }
    return 0;
  }
  // Side by side, left to right, row by row.
  std::vector<std::unique_ptr<GalleryDialog>> shown;
  int x = 0, y = 0, row = 0;
  for (win::UINT id : ids) {
    auto dialog = std::make_unique<GalleryDialog>(id, seconds);
    if (!dialog->Create(id)) {
      std::fprintf(stderr, "no template %u\n", id);
      continue;
    }
    win::CRect r;
    dialog->GetWindowRect(&r);
    if (x + r.Width() > 1280) x = 0, y += row + 8, row = 0;
    dialog->SetWindowPos(nullptr, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    dialog->ShowWindow(win::SW_SHOWNA);
    x += r.Width() + 8;
    row = std::max(row, static_cast<int>(r.Height()));
    shown.push_back(std::move(dialog));
  }
  for (int t = 0; t < seconds * 50; ++t) {
    win::PumpWaitingMessages();
    usleep(20000);
  }
  return 0;
}
