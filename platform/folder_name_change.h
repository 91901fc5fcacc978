#pragma once
// The lookup cache's part in the platform layer's own changes to folders.
#include <memory>
#include <string>
#include <string_view>

namespace win {

// An own change of one name in a host folder, made just before the change (it
// reads the folder's time) and told its outcome just after. The folder's cached
// scan then learns the name instead of being dropped, so that a folder the
// program keeps adding to (a thumbnail store of thousands of files) is not read
// again for every new file. A scan the folder changed under since its last check
// is dropped as before. Everything in the platform layer that creates, renames or
// removes a name through program paths does this, right after looking up the
// path. Own changes to one folder go one at a time, and a lookup that finds one
// under way waits for it instead of reading the folder again; a thread makes at
// most one at a time, or two to different folders in the order of their host
// paths.
struct FolderChangeLock;
struct RetiredFolderScan;

class FolderNameChange {
 public:
  explicit FolderNameChange(std::string_view host_path);
  ~FolderNameChange();
  FolderNameChange(const FolderNameChange&) = delete;
  FolderNameChange& operator=(const FolderNameChange&) = delete;

  // host_path exists now (a new file or folder; an existing one changes nothing).
  void Created();
  // Created, and host_path is a folder just made: what it holds is known now.
  void CreatedFolder();
  // host_path exists no longer.
  void Removed();
  // host_path was renamed to new_host_path, in the same folder.
  void RenamedTo(std::string_view new_host_path);

 private:
  void Apply(std::string_view removed_name, std::string_view added_name);

  std::string folder_;
  std::string name_;
  std::shared_ptr<FolderChangeLock> lock_;  // held: own changes to a folder go one at a time
  std::unique_ptr<RetiredFolderScan> retired_;  // a scan let go, freed after the locks are given back
  bool have_time_ = false;
  unsigned long long device_ = 0, inode_ = 0;
  long long mtime_ns_ = 0;
};

}  // namespace win
