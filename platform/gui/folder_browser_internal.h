#pragma once
// The folder browser's window, as the shell's browser shows it: the mapped
// drives and their folders as a tree of program paths, the chosen folder's
// program path in an edit box the user may also type into, "OK" and "キャンセル".
#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace win::host {

class FolderBrowser : public QDialog {
 public:
  FolderBrowser(QWidget* owner, const QString& title);

  // Selects the deepest existing folder along program_path, the tree opened down
  // to it; the first mapped drive when the path has no mapped drive.
  void Preselect(const std::string& program_path);

  std::string Title() const;        // code page 932
  std::string ShownFolder() const;  // the edit box: a program path, code page 932
  // As a user typing program_path into the edit box and pressing OK; false when
  // it names no folder (told in a message box), the browser still open.
  bool Choose(const std::string& program_path);
  // The folder taken, a program path in the case the disk has.
  const std::string& chosen() const { return chosen_; }

  void accept() override;

 private:
  QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const std::string& name);
  // Lists an item's sub-folders the first time it is opened.
  void ListSubFolders(QTreeWidgetItem* item);
  QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const std::string& name);
  // The typed text as an existing folder's program path: a path with a drive, or
  // a name under the folder selected in the tree.
  std::optional<std::string> TypedFolder() const;

  QLabel* title_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* edit_ = nullptr;
  std::string chosen_;
};

}  // namespace win::host
