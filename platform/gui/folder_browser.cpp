/*
 * Lets the user pick an existing folder, either from a tree of the mapped drives or by typing a
 * path. Tree items carry their program path in code page 932, and sub-folders are read from disk
 * when an item is first expanded or a preselected path leads through it. Selecting an item copies
 * its path into the edit, and OK judges the edit's text, so tree and keyboard share one way out.
 * That way is accept, which stores the folder in chosen_ and closes the dialog, or reports a text
 * that names no folder and stays open.
 */
#include "platform/gui/folder_browser_internal.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/filesearch.h"
#include "platform/gui/app.h"
#include "platform/gui/qt_window_internal.h"

namespace win::host {
namespace {

constexpr int kPathRole = Qt::UserRole;        // the item's program path, code page 932
constexpr int kListedRole = Qt::UserRole + 1;  // its sub-folders are in the tree
// About the shell's browser: room for a tree a few levels deep.
constexpr int kWidth = 360;
constexpr int kHeight = 440;

std::string ItemPath(const QTreeWidgetItem* item) {
  return item ? item->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

// "C:\" + name, "C:\Photos" + "\" + name.
std::string JoinPath(const std::string& folder, const std::string& name) {
  // A drive root already ends in its separator. Testing for the colon as well keeps a name whose
  // last two-byte character has a backslash as trail byte from passing for a root.
  return folder.ends_with(":\\") ? folder + name : folder + "\\" + name;
}

// Tests the first two characters only: "C:" passes without a separator after it, which TypedFolder
// relies on.
bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The components after "X:\" of a program path, split at separators that are
// no trail byte.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // Starts behind "X:\", so a bare root gives no components; "C:\Photos\2001" gives "Photos" and
  // "2001".
  for (std::size_t i = 3; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // Both bytes are taken together, since a trail byte can have the value of a backslash and
    // would otherwise split the name.
    if (IsLeadByte(c) && i + 1 < path.size()) {
      part += path[i];
      part += path[++i];
    } else if (c == '\\' || c == '/') {
      // Doubled or trailing separators leave part empty and add no component.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The program path of an existing folder in the case the disk has ("C:\" for
// a drive's root); nullopt when the path names no folder.
std::optional<std::string> ExistingFolder(const std::string& program_path) {
  const std::optional<std::string> host = ToHostPath(program_path);
  if (!host || !QFileInfo(QString::fromStdString(*host)).isDir()) return std::nullopt;
  return ToProgramPath(QDir::cleanPath(QString::fromStdString(*host)).toStdString());
}

QString DriveText(char letter, unsigned type) {
  // Stays in place for every type not tested below.
  const char* kind = "ローカル ディスク";
  if (type == DRIVE_REMOVABLE) kind = "リムーバブル ディスク";
  if (type == DRIVE_REMOTE) kind = "ネットワーク ドライブ";
  if (type == DRIVE_CDROM) kind = "CD ドライブ";
  return QString::fromUtf8(kind) + QStringLiteral(" (%1:)").arg(QChar(letter));
}

}  // namespace

FolderBrowser::FolderBrowser(QWidget* owner, const QString& title) : QDialog(owner) {
  setWindowTitle(QString::fromUtf8("フォルダーの参照"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(title, this);
  title_->setWordWrap(true);
  layout->addWidget(title_);

  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(1);
  tree_->setHeaderHidden(true);
  // One column as wide as its longest name, scrolled sideways: no name is cut.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tree_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  layout->addWidget(tree_, 1);

  auto* edit_label = new QLabel(QString::fromUtf8("フォルダー(&F):"), this);
  edit_ = new QLineEdit(this);
  edit_label->setBuddy(edit_);
  layout->addWidget(edit_label);
  layout->addWidget(edit_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  // Bound to this class's accept, so pressing OK can leave the dialog open when the folder is not
  // found.
  connect(buttons, &QDialogButtonBox::accepted, this, &FolderBrowser::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ListSubFolders(item); });
  // Also runs when the code sets the current item, which is how Preselect fills the edit.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (item) edit_->setText(ToQString(ItemPath(item)));
  });

  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<DriveInfo> drive = GetDriveMapping(letter);
    if (!drive) continue;
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(0, DriveText(letter, drive->type));
    item->setData(0, kPathRole, QByteArray::fromStdString(std::string(1, letter) + ":\\"));
    // The drive has no child items yet; without a forced indicator there would be nothing to click
    // to expand it, and expanding is what lists its folders.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  resize(kWidth, kHeight);
  tree_->setFocus();
}

QTreeWidgetItem* FolderBrowser::AddFolderItem(QTreeWidgetItem* parent, const std::string& name) {
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, ToQString(name));
  item->setData(0, kPathRole, QByteArray::fromStdString(JoinPath(ItemPath(parent), name)));
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

void FolderBrowser::ListSubFolders(QTreeWidgetItem* item) {
  // A new item has no value under this role, which reads as false. Once set, the folder is not
  // read from disk again.
  if (item->data(0, kListedRole).toBool()) return;
  item->setData(0, kListedRole, true);
  std::vector<FolderName> names;
  ListFolderNames(ItemPath(item).c_str(), &names);
  std::vector<std::string> folders;
  for (const FolderName& entry : names) {
    // Dot folders are the host's hidden ones: settings, caches, the trash.
    if (entry.is_folder && !entry.name.starts_with('.')) folders.push_back(entry.name);
  }
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return _mbsicmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& name : folders) AddFolderItem(item, name);
  // Nothing to expand: the forced indicator goes away.
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Lists the parent first, so that an item added here cannot be added a second time by a later
// expansion. Paths are compared byte for byte, so name has to be spelled as in the listing.
QTreeWidgetItem* FolderBrowser::ChildNamed(QTreeWidgetItem* parent, const std::string& name) {
  ListSubFolders(parent);
  const std::string path = JoinPath(ItemPath(parent), name);
  for (int i = 0; i < parent->childCount(); ++i)
    if (ItemPath(parent->child(i)) == path) return parent->child(i);
  // A hidden folder the path goes through is shown all the same.
  QTreeWidgetItem* item = AddFolderItem(parent, name);
  // The listing may have found no visible folder and dropped the indicator; now there is a child
  // to show.
  parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

void FolderBrowser::Preselect(const std::string& program_path) {
  // The deepest folder of the path that exists, in the case the disk has.
  std::optional<std::string> folder;
  std::string path = program_path;
  while (HasDrive(path)) {
    // Cuts one component per round: if "C:\Photos\Old" is missing, start is 10 and the path
    // becomes "C:\Photos".
    if ((folder = ExistingFolder(path))) break;
    const std::size_t start = LastComponentStart(path);
    // The last component sits directly under the root, so only the root itself is left to try.
    if (start <= 3) {
      folder = ExistingFolder(path.substr(0, 2) + "\\");
      break;
    }
    path.resize(start - 1);
  }
  QTreeWidgetItem* item = nullptr;
  // The drive letter alone decides, in either case. Without a folder the loop does not run and
  // item stays null.
  for (int i = 0; folder && i < tree_->topLevelItemCount() && !item; ++i)
    if (_strnicmp(ItemPath(tree_->topLevelItem(i)).c_str(), folder->c_str(), 1) == 0) item = tree_->topLevelItem(i);
  if (!item) {
    // No usable folder: the first drive is selected, if there is one.
    if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
    return;
  }
  for (const std::string& name : Components(*folder)) {
    item->setExpanded(true);
    item = ChildNamed(item, name);
  }
  tree_->setCurrentItem(item);
  tree_->scrollToItem(item);
}

std::string FolderBrowser::Title() const { return FromQString(title_->text()); }

// The edit's text as it stands, neither trimmed nor checked against the disk, unlike TypedFolder.
std::string FolderBrowser::ShownFolder() const { return FromQString(edit_->text()); }

// An empty edit means the selected folder; a text with a drive is taken as a full path, "D:"
// becoming "D:\"; anything else is looked up below the selected folder, so "2001" with "C:\Photos"
// selected means "C:\Photos\2001". Gives nullopt when that folder does not exist, or when nothing
// is selected to start from.
std::optional<std::string> FolderBrowser::TypedFolder() const {
  const std::string typed = FromQString(edit_->text().trimmed());
  const std::string selected = ItemPath(tree_->currentItem());
  if (typed.empty()) return selected.empty() ? std::nullopt : ExistingFolder(selected);
  if (HasDrive(typed)) return ExistingFolder(typed.size() == 2 ? typed + "\\" : typed);
  if (selected.empty()) return std::nullopt;
  return ExistingFolder(JoinPath(selected, typed));
}

// Takes the same path as typing and pressing OK, including the message box when the folder is not
// found.
bool FolderBrowser::Choose(const std::string& program_path) {
  edit_->setText(ToQString(program_path));
  accept();
  return result() == QDialog::Accepted;
}

void FolderBrowser::accept() {
  const std::optional<std::string> folder = TypedFolder();
  if (!folder) {
    const std::string text = Utf8ToCp932Lossy("「") + FromQString(edit_->text().trimmed()) +
                             Utf8ToCp932Lossy("」というフォルダーは見つかりません。");
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  // Stored before the base class ends the dialog, so whoever reacts to its closing already finds
  // the folder.
  chosen_ = *folder;
  QDialog::accept();
}

}  // namespace win::host
