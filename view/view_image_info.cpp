// The image details of the current entry: the dialog runs modally, and what the
// user chose in it is carried out here once it has closed.
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "fileops/move_destination.h"
#include "fileops/picture_details.h"
#include "fileops/picture_moves.h"
#include "thumbs/thumbnail_file.h"
#include "view/mivu_view.h"
#include "viewer/image_info_dlg.h"

void CMivuView::ShowImageInfoDialog() {
  auto_play_running = 0;
  FolderTable& t = table();
  if (current_entry < 0 || current_entry >= t.count) return;
  ImageEntry& entry = t.entries[static_cast<std::size_t>(current_entry)];
  if (!HasThumbnail(entry)) return;
  // A thumbnail not painted yet is read now, so that its comment and orientation
  // are shown and kept instead of being written back empty.
  if (entry.info_trailer == nullptr) LoadCellPicture(entry);
  const int code = entry.info_trailer != nullptr ? TrailerOrientation(entry.info_trailer) : 0;
  const std::string old_comment = entry.info_trailer != nullptr ? TrailerComment(entry.info_trailer) : "";

  CMivuDoc* doc = GetDocument();
  const StoreSettings store = doc->store_settings();
  CImageInfoDlg dialog(t, current_entry, store, destination_chosen, {doc->image_editor, doc->add_quotation});
  dialog.destination = MoveDestination();
  if (code < 0) {
    dialog.failed_mark = 1;  // shown as the normal picture, kept as it is
  } else {
    dialog.rotation = (code / 4) % 4;
    dialog.mirror = (code / 2) % 2;
    dialog.upside_down = code % 2;
  }
  const std::string kept_name = std::string(entry.name) + ".jpg";
  const int result = dialog.DoModal();
  // A new name was given at once; the grid and the status line follow it.
  const bool renamed = dialog.file_name != kept_name;
  if (result != win::IDOK) {
    if (renamed) SelectEntry(current_entry, 1);
    return;
  }
  if (dialog.delete_request) {
    DeletePicture(t, store, current_entry, *this);
    return;
  }
  if (dialog.move_request) {
    MoveEntryToFolder(t, store, current_entry, dialog.destination, *this);
    return;
  }
  const int new_code = code < 0 ? code : dialog.rotation * 4 + dialog.mirror * 2 + dialog.upside_down;
  if (dialog.comment == old_comment && new_code == code && !renamed) return;
  UpdateThumbnailInfo(doc->GetThumbnailPath(entry).c_str(), new_code, dialog.comment);
  // The grid and the image window take the comment and orientation from the file again.
  entry.picture.clear();
  entry.info_trailer = nullptr;
  LoadCellPicture(entry);
  SelectEntry(current_entry, 1);
  if (g_image_shown) full_image_request = 1;
}
