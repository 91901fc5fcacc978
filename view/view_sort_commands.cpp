// The sorting commands of the view: the move destination, the scrapbook and the
// moves between the open folder, the destination, the scrapbook and the folder
// behind it. The current entry is the picture that moves.
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "fileops/move_destination.h"
#include "fileops/picture_moves.h"
#include "folder/back_reference.h"
#include "res/resource_ids.h"
#include "view/mivu_view.h"

void CMivuView::TellWherePictureWent(const std::string& file_name, const std::string& folder) {
  // After the grid closed up the status line names the next picture; saying where
  // the moved one went tells the user which key did what.
  SetStatusText("%s", FormatText("%s → %s", file_name.c_str(), folder.c_str()));
}

void CMivuView::MapSortCommands() {
  MapCommand(ID_CHOOSE_DESTINATION, [this] { ChooseDestination(); });
  MapCommand(ID_MOVE_TO_DESTINATION, [this] { MoveToDestination(); });
  MapCommand(ID_MOVE_TO_DESTINATION_BUTTON, [this] { MoveToDestination(); });
  MapCommand(ID_COPY_TO_DESTINATION, [this] { CopyToDestination(); });
  MapCommand(ID_TOGGLE_SCRAPBOOK, [this] {
    if (scrapbook_shown)
      CloseScrapbook();
    else
      ShowScrapbook();
  });
  MapCommand(ID_FOLDER_SCRAPBOOK_MOVE, [this] {
    if (scrapbook_shown)
      SendBack();
    else
      MoveToScrapbook();
  });
  MapCommand(ID_SHOW_SCRAPBOOK, [this] { ShowScrapbook(); });
  MapCommand(ID_MOVE_TO_SCRAPBOOK, [this] { MoveToScrapbook(); });
  MapCommand(ID_CLOSE_SCRAPBOOK, [this] { CloseScrapbook(); });
  MapCommand(ID_MOVE_TO_FOLDER_BEHIND, [this] { MoveToFolderBehind(); });
  MapCommand(ID_SEND_BACK, [this] { SendBack(); });
}

int CMivuView::ChooseDestination() {
  std::string chosen;
  if (!ChooseMoveDestination(this, &chosen)) return 0;
  destination_chosen = 1;
  return 1;
}

void CMivuView::MoveToDestination() {
  // The first move of a run, and every move with Shift held, asks for the
  // destination instead of moving.
  if (!destination_chosen || shift_anchor != -1) {
    shift_anchor = -1;
    ChooseDestination();
    return;
  }
  const std::string name = CurrentEntryFileName();
  if (MoveEntryToDestination(table(), GetDocument()->store_settings(), current_entry, *this) == 1)
    TellWherePictureWent(name, MoveDestination());
}

void CMivuView::CopyToDestination() {
  // As a move: the first of a run asks for the destination instead.
  if (!destination_chosen) {
    ChooseDestination();
    return;
  }
  CopyEntryToDestination(table(), current_entry);
}

std::string CMivuView::CurrentEntryName() const {
  const FolderTable& t = table();
  if (current_entry < 0 || current_entry >= t.count) return std::string();
  return t.entries[static_cast<std::size_t>(current_entry)].name;
}

std::string CMivuView::CurrentEntryFileName() const {
  const FolderTable& t = table();
  if (current_entry < 0 || current_entry >= t.count) return std::string();
  return EntryFileName(t.entries[static_cast<std::size_t>(current_entry)]);
}

void CMivuView::ShowScrapbook() {
  CMivuDoc* doc = GetDocument();
  FolderTable& t = table();
  // Shown again over itself, the scrapbook keeps the folder behind it.
  if (!scrapbook_shown) {
    name_kept_for_folder = CurrentEntryFileName();
    t.folder_behind = t.open_folder;
  }
  // The table keeps its folder until the timer opens the scrapbook, so that a
  // move asked for meanwhile takes the picture the grid shows. The opening
  // cleans up the orphan back-references.
  folder_to_open = doc->scrapbook_folder;
  name_to_select = name_kept_for_scrapbook;
}

void CMivuView::CloseScrapbook() {
  FolderTable& t = table();
  if (t.folder_behind.empty()) {
    if (links.show_folder_chooser) links.show_folder_chooser();
    return;
  }
  name_kept_for_scrapbook = CurrentEntryFileName();
  folder_to_open = t.folder_behind;
  name_to_select = name_kept_for_folder;
}

void CMivuView::MoveToScrapbook() {
  const StoreSettings settings = GetDocument()->store_settings();
  const std::string name = CurrentEntryFileName();
  if (MoveEntryToScrapbook(table(), settings, current_entry, *this) == 1)
    TellWherePictureWent(name, settings.scrapbook_folder);
}

void CMivuView::MoveToFolderBehind() {
  const std::string name = CurrentEntryFileName(), behind = table().folder_behind;
  if (MoveEntryToFolderBehind(table(), GetDocument()->store_settings(), current_entry, *this) == 1)
    TellWherePictureWent(name, behind);
}

void CMivuView::SendBack() {
  const StoreSettings settings = GetDocument()->store_settings();
  const std::string name = CurrentEntryFileName();
  // The origin is read before the move, which removes the back-reference.
  std::string origin;
  if (!name.empty()) {
    const ImageEntry& entry = table().entries[static_cast<std::size_t>(current_entry)];
    ReadBackReference(settings.scrapbook_folder, entry.name, entry.extension, &origin);
  }
  if (SendEntryBack(table(), settings, current_entry, *this) == 1) TellWherePictureWent(name, origin);
}

// RemoveEntryListener
void CMivuView::ShowEntryAfterRemoval(int index) {
  Invalidate(win::TRUE);
  repaint_all = 1;
  current_entry = index;
  // The whole grid is painted anew: no cell of the old order is drawn now.
  SelectEntry(index, 0);
}

void CMivuView::RefreshImageWindowIfShown() {
  if (g_image_shown) full_image_request = 1;
}
