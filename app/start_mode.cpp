/*
 * Picks the toolbar, and with it the mode, for the start. The first test may choose the folder
 * toolbar; the later ones can only take that choice back, so their order after it matters.
 */
#include "app/start_mode.h"

#include <string>

#include "folder/picture_name.h"
#include "platform/filesearch.h"
#include "platform/filesystem.h"
#include "platform/profile.h"

namespace {

bool HoldsJpegFiles(const std::string& folder) {
  win::_finddata_t found{};
  const std::intptr_t handle = win::_findfirst((folder + "\\" + kPictureSearchPattern).c_str(), &found);
  if (handle == -1) return false;
  bool holds = false;
  // The first match is already in found, so it is tested before _findnext is asked for another.
  do holds = IsPictureFileName(found.name);
  while (!holds && win::_findnext(handle, &found) == 0);
  win::_findclose(handle);
  return holds;
}

}  // namespace

int ChooseStartToolbar() {
  int toolbar = kToolbarScrapbook;
  const std::string scrapbook = win::GetProfileString("SCRAPBOOK", "FOLDER", "");
  if (win::_access(scrapbook.c_str(), 0) == 0 && !HoldsJpegFiles(scrapbook)) toolbar = kToolbarFolder;
  const std::string last = win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "");
  if (win::_access(last.c_str(), 0) != 0 || !HoldsJpegFiles(last)) toolbar = kToolbarScrapbook;
  // A missing entry reads as 1, so it counts as an abnormal end.
  if (win::GetProfileInt("SETTINGS", "ABNORMAL_END", 1) != 0) toolbar = kToolbarScrapbook;
  return toolbar;
}
