/*
 * Loads a folder into the table the document owns and brings the view's flags, the frame's caption
 * and the profile into line with it. The constructor reads the settings from the profile, and
 * store_settings hands them on to the thumbnail store. A path from the command line takes a
 * detour: Serialize only notes it, and the Take methods give it up once the view is ready. View
 * and frame are reached through global pointers that may still be null, hence the checks.
 */
#include "app/mivu_doc.h"

#include "app/main_frame.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "app/start_mode.h"
#include "folder/back_reference.h"
#include "folder/load_folder.h"
#include "platform/drives.h"
#include "platform/filesystem.h"
#include "platform/gui/input.h"
#include "platform/profile.h"
#include "thumbs/date_order.h"
#include "view/mivu_view.h"

// FormatText reuses one buffer, so each result is copied into a string before the next call. In
// the scrapbook with C:\A behind it, behind becomes "( ｳﾗ： C:\A )"; with no folder behind, the
// brackets are left out too.
std::string FolderCaption(const std::string& path, bool scrapbook, const std::string& folder_behind) {
  if (!scrapbook) return std::string(FormatText("ＭＩＶＵ -  %s", path.c_str()));
  std::string behind;
  if (!folder_behind.empty()) behind = FormatText("( ｳﾗ： %s )", folder_behind.c_str());
  const std::string inner = FormatText("スクラップブック   %s ", behind.c_str());
  return std::string(FormatText("ＭＩＶＵ -  %s", inner.c_str()));
}

CMivuDoc::CMivuDoc() : table_(std::make_unique<FolderTable>()) {
  g_doc = this;
  thumbnail_folder = win::GetProfileString("THUMBNAIL", "FOLDER", "C:\\Thumbnails");
  scrapbook_folder = win::GetProfileString("SCRAPBOOK", "FOLDER", "C:\\ScrapBook");
  folder_to_open = win::GetProfileString("JPEG_DATA", "FOLDER_TO_OPEN", "");
  image_editor = win::GetProfileString("JPEG_DATA", "IMAGE_EDITOR", "");
  add_quotation = static_cast<int>(win::GetProfileInt("JPEG_DATA", "ADD_QUOTATION", 0));
  ClearTable(*table_);
}

CMivuDoc::~CMivuDoc() {
  if (g_doc == this) g_doc = nullptr;
}

StoreSettings CMivuDoc::store_settings() const {
  const CMivuView* view = g_view;
  return StoreSettings{thumbnail_folder, scrapbook_folder, view != nullptr && view->scrapbook_shown != 0};
}

std::string CMivuDoc::GetThumbnailPath(ImageEntry& entry) {
  // The leading :: picks the free function; without it the name would find this method.
  return ::GetThumbnailPath(*table_, store_settings(), entry);
}

void CMivuDoc::SetCaption() {
  if (g_main_frame == nullptr || !g_main_frame->IsWindow()) return;
  const bool scrapbook = g_view != nullptr && g_view->scrapbook_shown != 0;
  g_main_frame->SetWindowText(FolderCaption(table_->open_folder, scrapbook, table_->folder_behind).c_str());
}

// path is a copy, so a caller may pass folder_to_open or the table's own open_folder, both
// assigned here.
void CMivuDoc::OpenFolder(std::string path) {
  CMivuView* view = g_view;
  if (view == nullptr) return;
  FolderTable& table = *table_;
  view->opening = 1;  // keys wait for the first full paint of the new folder
  // The old folder's thumbnails in progress are finished; none of its results comes in.
  view->CancelThumbnailCreation();
  table.changed = 0;
  table.local_store = 0;
  table.open_folder = path;

  const bool scrapbook = path == scrapbook_folder;
  // SetCaption and store_settings read this flag, so it must be set before either is called.
  view->scrapbook_shown = scrapbook ? 1 : 0;
  if (scrapbook) CleanUpOrphanBackReferences(scrapbook_folder);
  if (view->overlap_mode) view->toolbar_request = scrapbook ? kToolbarScrapbook : kToolbarFolder;
  SetCaption();

  // The drive type is asked for the root: D:\Photos gives D:\, and an empty path gives C:\.
  const std::string root = std::string(1, path.empty() ? 'C' : path[0]) + ":\\";
  table.drive_type = win::GetDriveTypeA(root.c_str());
  // local_store was cleared above and comes back only for a removable drive with a Thumbnails
  // folder in its root.
  if (table.drive_type == win::DRIVE_REMOVABLE && FolderExists(root + "Thumbnails", 1)) table.local_store = 1;

  win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));
  ClearTable(table);
  LoadFolder(table, store_settings(), view->load_listener(), SortByDateTaken() ? OrderByDateTaken : nullptr);
  // The workers start now rather than at the first full paint, two ticks on.
  view->OrderMissingThumbnails();
  view->WatchOpenFolder();

  view->repaint_all = 1;
  if (g_image_shown) view->full_image_request = 1;
  // The scrapbook is not recorded, so FOLDER_TO_OPEN keeps naming the last ordinary folder, which
  // ChooseStartToolbar checks at the next start.
  if (!scrapbook) {
    win::WriteProfileString("JPEG_DATA", "FOLDER_TO_OPEN", path.c_str());
    folder_to_open = path;
  }
  if (view->IsWindow()) view->Invalidate(win::TRUE);
}

int CMivuDoc::AppendEntry(const char* name, const char* extension) {
  if (g_view == nullptr) return 0;
  return ::AppendEntry(*table_, store_settings(), name, g_view->load_listener(), extension);
}

void CMivuDoc::Serialize(win::CArchive& ar) {
  if (!ar.IsLoading()) return;
  // The framework loads the document before any window of the view exists, so
  // the folder is only remembered here; the view's set-up opens it.
  const std::string path = ar.GetFilePath();
  // A folder opens itself; a picture opens its folder with the picture current.
  if (FolderExists(path, 1)) {
    command_line_folder_ = path;
    return;
  }
  std::string folder, base;
  SplitPath(path, &folder, &base);
  command_line_folder_ = folder;
  command_line_name_ = base;
}

std::string CMivuDoc::TakeCommandLineFolder() {
  std::string folder;
  // The swap empties the member, so a second call returns an empty string.
  folder.swap(command_line_folder_);
  return folder;
}

std::string CMivuDoc::TakeCommandLineName() {
  std::string name;
  name.swap(command_line_name_);
  return name;
}
