// The image details of the current entry: the dialog runs modally, and what the
// user chose in it is carried out here once it has closed.
#include "app/mivu_doc.h"
#include "app/program_windows.h"
#include "app/shell_utils.h"
#include "fileops/move_destination.h"
#include "fileops/picture_details.h"
#include "fileops/picture_moves.h"
#include "fileops/undo_journal.h"
#include "thumbs/thumbnail_file.h"
#include "view/mivu_view.h"
#include "viewer/image_info_dlg.h"

void CMivuView::TellPictureDeleted(const std::string& file_name) {
  // Where no trash could be had the picture is gone for good, and the journal
  // says so: the status line must not promise a way back.
  const std::optional<UndoAction> newest = ProgramUndoJournal().NewestOpenAction();
  const bool trashed = newest && newest->kind == UndoKind::kDelete && newest->name == file_name &&
                       !newest->trash_file.empty();
  if (trashed)
    TellWherePictureWent(file_name, "ごみ箱");
  else
    SetStatusText("%s", FormatText("%s を削除しました", file_name.c_str()));
}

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
  const std::string kept_name = EntryFileName(entry);
  const int result = dialog.DoModal();
  // A new name was given at once; the grid and the status line follow it.
  const bool renamed = dialog.file_name != kept_name;
  if (result != win::IDOK) {
    if (renamed) SelectEntry(current_entry, 1);
    return;
  }
  if (dialog.delete_request) {
    const std::string name = EntryFileName(entry);
    const int count = t.count;
    DeletePicture(t, store, current_entry, *this);
    if (t.count < count) TellPictureDeleted(name);
    return;
  }
  if (dialog.move_request) {
    const std::string name = EntryFileName(entry);
    if (MoveEntryToFolder(t, store, current_entry, dialog.destination, *this) == 1)
      TellWherePictureWent(name, dialog.destination);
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
