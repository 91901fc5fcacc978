#pragma once
// The walk of folder trees that bulk thumbnail creation, the purge and the
// command-line thumbnail maker share. It lists folders depth first as the C
// run-time's search would find them, and the files of a pattern with the status
// CFile::GetStatus reads, so that it finds exactly the pictures the program
// shows. Symbolic links to folders are followed, but never one to the folder
// that holds it or to any real folder above it ("..", "/"); each real folder is
// walked once (by device and inode, over all the walks of one object), and
// pseudo file systems (proc, sysfs, devtmpfs and their kind) are never entered.
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/wintypes.h"

namespace win {

struct WalkedFile {
  std::string path;  // program path: folder + "\" + name
  std::size_t name_start = 0;  // where the name begins in path
  LONG size = 0;
  std::time_t ctime = 0;
  std::time_t mtime = 0;
};

class FolderTreeWalk {
 public:
  // pattern: the last component of a search, such as "*.jpg". Only regular files
  // match (a link counts as what it points to; a dangling link is nothing).
  explicit FolderTreeWalk(std::string pattern);

  // Walks root (a program path; one trailing "\" is removed) and every folder
  // below it but those named "RECYCLED" (exactly). on_folder, when given, is
  // called with each folder's program path as the walk enters it. false when
  // root itself does not exist or could not be read whole (true when it had
  // been walked before).
  bool Walk(std::string_view root, const std::function<void(const std::string& folder)>& on_folder = {});
  // The same for the folder alone, without its sub-folders.
  void ListFolder(std::string_view folder);

  // The folders walked, each listed right before its sub-folders, in the order
  // the folder's search gives them. A folder reached again (through a link, or
  // by a root given twice) is not listed again.
  const std::vector<std::string>& folders() const { return folders_; }
  // The matching files, folder by folder in the order above, each folder's in
  // its search order.
  const std::vector<WalkedFile>& files() const { return files_; }
  std::vector<WalkedFile> TakeFiles() { return std::move(files_); }
  // Folders that exist but could not be read whole (no permission, an error of
  // the disk, a path longer than the host takes): what they hold is unknown.
  const std::vector<std::string>& unreadable() const { return unreadable_; }
  // Folders that were found and had gone when the walk came to them, and roots
  // that do not exist: they hold nothing.
  int vanished() const { return vanished_; }

 private:
  struct Pending {
    std::string host;
    std::string program;
    unsigned long long parent_device = 0;
  };
  bool WalkTree(std::string_view root, bool descend,
                const std::function<void(const std::string&)>& on_folder);
  void WalkFolder(const Pending& folder, std::vector<Pending>* pending,
                  const std::function<void(const std::string&)>& on_folder);
  bool IsPseudoFileSystem(int fd, unsigned long long device, unsigned long long parent_device);

  std::string pattern_;
  std::set<std::pair<unsigned long long, unsigned long long>> walked_;  // device, inode
  std::set<unsigned long long> pseudo_devices_;
  std::vector<std::string> folders_;
  std::vector<WalkedFile> files_;
  std::vector<std::string> unreadable_;
  int vanished_ = 0;
};

}  // namespace win
