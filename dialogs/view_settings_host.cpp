/*
 * Hands out references to fields of the document and the view, so the dialog's assignments take
 * effect in place; writing the profile is left to the dialog.
 */
#include "dialogs/view_settings_host.h"

#include "app/mivu_doc.h"
#include "view/mivu_view.h"

std::string& ViewSettingsHost::ThumbnailFolder() { return doc_.thumbnail_folder; }
std::string& ViewSettingsHost::ScrapbookFolder() { return doc_.scrapbook_folder; }
std::string& ViewSettingsHost::ImageEditor() { return doc_.image_editor; }
int& ViewSettingsHost::AddQuotation() { return doc_.add_quotation; }
int& ViewSettingsHost::MinFontSize() { return view_.min_font_size; }
win::COLORREF& ViewSettingsHost::SelColor() { return view_.sel_color; }
win::COLORREF& ViewSettingsHost::BackColor() { return view_.back_color; }
void ViewSettingsHost::RepaintView() { view_.Invalidate(win::TRUE); }
void ViewSettingsHost::ReorderFolder() {
  if (doc_.table().open_folder.empty()) return;
  // Taken before the reload, because a new order can move the picture to another index.
  view_.name_to_select = view_.CurrentEntryName();
  view_.Reload();
}
void ViewSettingsHost::OpenFolder(const std::string& folder) { doc_.OpenFolder(folder); }
// One message is held: if both folders fail in one OK, the scrapbook's replaces the thumbnail
// folder's.
void ViewSettingsHost::RaiseFatalError(const std::string& message) { view_.pending_fatal_message = message; }
