/*
 * Lets the settings dialog reach the view and the document through SettingsHost alone, without
 * including either class.
 */
#pragma once
// The document and the view as the settings dialog's host.
#include "dialogs/setting_dlg.h"

class CMivuView;
class CMivuDoc;

class ViewSettingsHost : public SettingsHost {
 public:
  ViewSettingsHost(CMivuView& view, CMivuDoc& doc) : view_(view), doc_(doc) {}

  std::string& ThumbnailFolder() override;
  std::string& ScrapbookFolder() override;
  std::string& ImageEditor() override;
  int& AddQuotation() override;
  int& MinFontSize() override;
  win::COLORREF& SelColor() override;
  win::COLORREF& BackColor() override;
  void RepaintView() override;
  void ReorderFolder() override;
  void OpenFolder(const std::string& folder) override;
  void RaiseFatalError(const std::string& message) override;

 private:
  // Neither object is owned, and both must outlive this host, which uses them at every call.
  CMivuView& view_;
  CMivuDoc& doc_;
};
