#pragma once
// A configuration folder of a test's own: a temporary MIVU_CONFIG with a drive
// map, removed again at the end of the test.
#include <string>
#include <vector>

namespace mivu_test {

class TempConfig {
 public:
  // drives: lines of the "drives" file, for example "C: fixed " + Host("c").
  TempConfig();
  ~TempConfig();
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

  // A host folder below the temporary folder, created on demand.
  std::string Host(const std::string& relative) const;
  // Writes the drive map and makes the platform reread its configuration.
  void SetDrives(const std::vector<std::string>& lines) const;
  const std::string& root() const { return root_; }
  std::string config_folder() const { return root_ + "/config"; }
  // $XDG_DATA_HOME while the object lives: the desktop's trash is data_home()/Trash.
  std::string data_home() const { return root_ + "/data"; }

 private:
  std::string root_;
  std::string old_config_;
  bool had_old_config_ = false;
  std::string old_data_home_;
  bool had_old_data_home_ = false;
};

// A chain of folders below host_folder whose full path is longer than the host
// accepts in one call (what no file function of the program can reach); returns
// the name of its top folder. RemoveDeepFolders removes such a chain.
std::string MakeFoldersBeyondPathLimit(const std::string& host_folder);
void RemoveDeepFolders(const std::string& host_folder, const std::string& top_name);

// Whole-file helpers on host paths.
void WriteHostFile(const std::string& host_path, const std::string& bytes);
std::string ReadHostFile(const std::string& host_path);

}  // namespace mivu_test
