// Ctrl+Z: the newest sorting action of the journal taken back, the grid following.
#include <string>

#include "app/mivu_doc.h"
#include "dialogs/message_dlg.h"
#include "fileops/take_back.h"
#include "view/mivu_view.h"

namespace {

constexpr int kRefusalDelay = 1500;

class ViewTakeBackHost : public TakeBackHost {
 public:
  ViewTakeBackHost(CMivuView& view, RemoveEntryListener& listener) : view_(view), listener_(listener) {}

  FolderTable& Table() override { return view_.GetDocument()->table(); }
  StoreSettings Settings() override { return view_.GetDocument()->store_settings(); }
  RemoveEntryListener& RemovalListener() override { return listener_; }
  void ShowEntryAgain(const std::string& name) override {
    view_.folder_to_open = Table().open_folder;
    view_.name_to_select = name;
    // Keys wait for the grid read again, so that they act on the picture brought back.
    view_.opening = 1;
  }
  void TellRefusal(const std::string& file_name, const std::string& reason) override {
    CMessageDlg popup;
    popup.m_delay = kRefusalDelay;
    popup.m_top = "元に戻せません";
    popup.m_middle = file_name;
    popup.m_bottom = reason;
    popup.DoModal();
  }

 private:
  CMivuView& view_;
  RemoveEntryListener& listener_;
};

}  // namespace

// Auto-play is stopped first, so that no step moves the current entry afterwards. The view is
// passed twice, as data source and as removal listener.
void CMivuView::TakeBackLastAction() {
  auto_play_running = 0;
  ViewTakeBackHost host(*this, *this);
  TakeBackNewestAction(ProgramUndoJournal(), host);
}
