#pragma once
// The image details dialog: one picture of the open folder with its file facts,
// its comment and orientation (kept in its thumbnail's trailer), and the actions
// on its file: move to the destination, open in the image editor, rename, delete.
// Modal; what the user chose is carried out by the view once it has closed,
// except a new name, which is given at once.
#include <memory>
#include <string>

#include "folder/folder_table.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog.h"
#include "thumbs/thumbnail_store.h"

// The settings the dialog's editor button reads.
struct ImageEditorSettings {
  std::string program;  // "JPEG_DATA" / "IMAGE_EDITOR"
  int add_quotation = 0;  // "JPEG_DATA" / "ADD_QUOTATION": the path goes in double quotes
};

class CImageInfoDlg : public win::CDialog {
 public:
  // The entry must stay in the table while the dialog runs. destination_chosen is
  // the view's flag, raised when "&>" picks a destination.
  CImageInfoDlg(FolderTable& table, int index, const StoreSettings& store, int& destination_chosen,
                ImageEditorSettings editor);
  ~CImageInfoDlg() override;

  // The destination box's text: the whole destination below 29 bytes, else "…"
  // and its last 27 bytes (fewer when the cut would split a character).
  static std::string DestinationText(const std::string& destination);

  win::CFont small_font;  // 11 pixels: the destination
  win::CFont large_font;  // 12 pixels: the path boxes
  std::string destination;
  int move_request = 0;
  int delete_request = 0;
  int preview_needed = 0;
  std::unique_ptr<unsigned char[]> preview;
  win::SIZE preview_size{};  // as drawn: quarter turns swapped
  win::SIZE full_size{};     // as drawn
  ImageEntry* entry = nullptr;
  win::CStatic parent_path_box, folder_name_box, file_name_box;
  win::CButton delete_button;
  win::CStatic destination_box;
  win::CButton move_button, choose_button;
  win::CStatic preview_frame;
  std::string created_text, modified_text, picture_size_text;
  std::string folder_path;
  std::string file_name;  // with ".jpg"
  int mirror = 0;
  int upside_down = 0;
  int rotation = 0;
  std::string comment;
  std::string file_size_text;
  std::string exif_text;  // lines of ExifFactLines
  // The stored code was −1: the picture failed to decode and shows black.
  int failed_mark = 0;

  void OnPaint() override;
  // The picture drawn into its frame (decoded first when needed).
  void DrawPreview();
  // The button "名前(&N)".
  void RenamePicture();

 protected:
  win::BOOL OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* dx) override;
  void OnLButtonDown(win::UINT flags, win::CPoint point) override;

 private:
  void ShowTitle();
  void TakeOrientation();
  void ChooseDestination();
  void StartEditor();
  void DrawDestination();

  FolderTable& table_;
  int index_;
  StoreSettings store_;
  int& destination_chosen_;
  ImageEditorSettings editor_;
};
