#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/drives_internal.h"
#include "platform/folder_name_change.h"
#include "platform/path_translation.h"

namespace win {

using namespace drives_detail;

namespace {

// Folder scans and names kept at once; a bulk run over thousands of folders
// starts afresh rather than growing without bound.
constexpr std::size_t kMaxCachedScans = 1024;
constexpr std::size_t kMaxCachedNames = 500'000;
// A scan taken this soon after the folder's last change may have missed a second
// change within the same file system clock tick, which leaves the time unchanged.
constexpr long long kRacyScanNanoseconds = 100'000'000;

struct FolderScan {
  dev_t device = 0;
  ino_t inode = 0;
  long long mtime_ns = 0;
  bool racy = false;
  bool unread = false;  // the folder could not be read
  // Made while own changes were under way, which it may have missed: no base to
  // build own changes on.
  bool overlapped_own_changes = false;
  bool has_case_variants = false;                          // two names equal but for letter case
  std::unordered_set<std::string> names;                   // visible host names
  std::unordered_map<std::string, std::string> by_folded;  // folded code page 932 form -> first host name
  // The folder's times the scan has been moved on from by the process's own
  // changes: a change whose lookup read one of them found the folder as the scan
  // knows it, though another job's change has been applied since.
  std::array<long long, 64> own_times{};
  std::size_t own_count = 0;

  bool Knew(long long time_ns) const {
    return time_ns == mtime_ns ||
           std::find(own_times.begin(), own_times.begin() + static_cast<std::ptrdiff_t>(own_count),
                     time_ns) != own_times.begin() + static_cast<std::ptrdiff_t>(own_count);
  }
  void MoveOnTo(long long time_ns) {
    if (time_ns <= mtime_ns) return;
    if (own_count == own_times.size()) {
      std::copy(own_times.begin() + 1, own_times.end(), own_times.begin());
      --own_count;
    }
    own_times[own_count++] = mtime_ns;
    mtime_ns = time_ns;
  }
};

}  // namespace

struct FolderChangeLock {
  std::mutex mutex;
  // The folder's time after the last own change, 0 before one; read and written
  // with the mutex held.
  long long time_after_last_change_ns = 0;
};

// A scan an own change let go, freed once the change has given back its locks.
struct RetiredFolderScan {
  explicit RetiredFolderScan(FolderScan&& scan) : scan(std::move(scan)) {}
  FolderScan scan;
};

namespace {

// Held for well under a microsecond at a time, by every lookup of every thread:
// a thread that finds it taken spins a little before sleeping, rather than
// handing it on through the scheduler, which takes tens of microseconds.
class SpinningMutex {
 public:
  SpinningMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&mutex_, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  SpinningMutex(const SpinningMutex&) = delete;
  SpinningMutex& operator=(const SpinningMutex&) = delete;
  ~SpinningMutex() { pthread_mutex_destroy(&mutex_); }
  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutex_t mutex_;
};

// Many threads look up at once (the thumbnail tool's jobs), so the lock is held
// briefly: a scan that is let go is destroyed after the lock is given back.
struct LookupCache {
  SpinningMutex mutex;
  std::unordered_map<std::string, FolderScan> scans;
  std::size_t cached_names = 0;  // the names held by all scans
  // Own changes begun and not finished, by folder, and all finished so far.
  std::unordered_map<std::string, int> changes_in_flight;
  std::unordered_map<std::string, std::shared_ptr<FolderChangeLock>> change_locks;
  unsigned long long changes_finished = 0;
};

LookupCache& State() {
  static LookupCache state;
  return state;
}

std::atomic<unsigned long long> folder_readings{0};

// Reads the folder's names. folder_stat was taken before the read, so a change
// during the read shows as a newer time at the next validation.
FolderScan ScanFolder(const std::string& folder, const struct stat& folder_stat) {
  folder_readings.fetch_add(1, std::memory_order_relaxed);
  FolderScan scan;
  scan.device = folder_stat.st_dev;
  scan.inode = folder_stat.st_ino;
  scan.mtime_ns = Nanoseconds(folder_stat.st_mtim);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  scan.racy = Nanoseconds(now) - scan.mtime_ns < kRacyScanNanoseconds;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    scan.racy = scan.unread = true;  // nothing learnt; try again next time
    return scan;
  }
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<std::string> program_name = HostNameToProgramName(name);
    if (!program_name) continue;
    scan.names.emplace(name);
    if (!scan.by_folded.emplace(FoldName(*program_name), name).second) scan.has_case_variants = true;
  }
  closedir(dir);
  return scan;
}

std::optional<std::string> LookUpInScan(const FolderScan& scan, const std::string& host_name,
                                        const std::string& program_name) {
  if (scan.names.contains(host_name)) return host_name;
  auto match = scan.by_folded.find(FoldName(program_name));
  if (match != scan.by_folded.end()) return match->second;
  return std::nullopt;
}

bool ScanIsCurrent(const FolderScan& scan, const struct stat& folder_stat) {
  return !scan.racy && scan.device == folder_stat.st_dev && scan.inode == folder_stat.st_ino &&
         scan.mtime_ns == Nanoseconds(folder_stat.st_mtim);
}

// The folder's time was read before another thread's own change, made and told to
// the scan since: the scan knows the folder as it was then and as it is now.
// Without this, a lookup in a folder other threads keep adding to would often
// come just too late, and read a folder of thousands again.
bool ScanHasMovedOnFrom(const FolderScan& scan, const struct stat& folder_stat) {
  return !scan.racy && scan.device == folder_stat.st_dev && scan.inode == folder_stat.st_ino &&
         scan.Knew(Nanoseconds(folder_stat.st_mtim));
}

// Scans let go, destroyed by their holder after the lock is given back.
struct RetiredScans {
  FolderScan one;
  std::unordered_map<std::string, FolderScan> all;
};

// Keeps a new scan of the folder, unless one that knows a later state of it came
// in meanwhile (another thread's, or one brought up to date by own changes). The
// caller holds the lock.
void KeepScan(LookupCache& state, const std::string& folder, FolderScan scan, RetiredScans& retired) {
  auto old = state.scans.find(folder);
  if (old != state.scans.end()) {
    if (old->second.mtime_ns > scan.mtime_ns) {
      retired.one = std::move(scan);
      return;
    }
    state.cached_names -= old->second.names.size();
    retired.one = std::move(old->second);
    state.scans.erase(old);
  }
  if (state.scans.size() >= kMaxCachedScans || state.cached_names + scan.names.size() > kMaxCachedNames) {
    retired.all.swap(state.scans);
    state.cached_names = 0;
  }
  state.cached_names += scan.names.size();
  state.scans.emplace(folder, std::move(scan));
}

// The folders whose own change the calling thread is making.
thread_local std::vector<std::string> folders_changing;

}  // namespace

std::optional<std::string> drives_detail::FindInFolder(const std::string& folder,
                                                       const struct stat& stat_given,
                                                       const std::string& host_name,
                                                       const std::string& program_name) {
  LookupCache& state = State();
  struct stat folder_stat = stat_given;
  bool settled_since_scan = false;
  // Again after waiting for another thread's own change, a few times at most.
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::shared_ptr<FolderChangeLock> under_way;
    {
      std::lock_guard lock(state.mutex);
      auto it = state.scans.find(folder);
      if (it == state.scans.end()) break;
      if (ScanIsCurrent(it->second, folder_stat) || ScanHasMovedOnFrom(it->second, folder_stat))
        return LookUpInScan(it->second, host_name, program_name);
      // Taken too soon after a change, and the folder has not changed since: a
      // scan now is one to trust.
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      settled_since_scan = it->second.racy && it->second.mtime_ns == Nanoseconds(folder_stat.st_mtim) &&
                           Nanoseconds(now) - it->second.mtime_ns >= kRacyScanNanoseconds;
      // Another thread's own change, made and not yet told to the scan, puts the
      // folder's time ahead of it.
      const bool own_change =
          std::find(folders_changing.begin(), folders_changing.end(), folder) != folders_changing.end();
      if (attempt + 1 < kAttempts && !own_change && state.changes_in_flight.contains(folder)) {
        auto lock_it = state.change_locks.find(folder);
        if (lock_it != state.change_locks.end()) under_way = lock_it->second;
      }
    }
    if (!under_way) break;
    { std::lock_guard wait(under_way->mutex); }
    if (stat(folder.c_str(), &folder_stat) != 0) return std::nullopt;
  }
  // A folder that is being written to (a thumbnail store) changes between most
  // lookups; an exact name then needs no rescan.
  struct stat st;
  if (!settled_since_scan && lstat(JoinHost(folder, host_name).c_str(), &st) == 0) return host_name;

  // Scanned without holding the lock, so that other threads' lookups go on. In a
  // folder the process has changed before, its own changes wait for the scan, so
  // that it misses none; elsewhere one that comes meanwhile marks the scan.
  bool changes_before;
  unsigned long long finished_before;
  std::shared_ptr<FolderChangeLock> changes_lock;
  {
    std::lock_guard lock(state.mutex);
    changes_before = state.changes_in_flight.contains(folder);
    finished_before = state.changes_finished;
    const bool own_change =
        std::find(folders_changing.begin(), folders_changing.end(), folder) != folders_changing.end();
    auto lock_it = state.change_locks.find(folder);
    if (!own_change && lock_it != state.change_locks.end()) changes_lock = lock_it->second;
  }
  // Destroyed last: freeing the name tables of a folder of thousands takes a
  // while, and nobody need wait for it.
  RetiredScans retired;
  std::unique_lock<std::mutex> no_changes;
  bool last_change_own = false;
  if (changes_lock) {
    no_changes = std::unique_lock(changes_lock->mutex);
    // A change waited for has moved the folder's time on.
    if (stat(folder.c_str(), &folder_stat) != 0) return std::nullopt;
    last_change_own = Nanoseconds(folder_stat.st_mtim) == changes_lock->time_after_last_change_ns;
  }
  FolderScan scan = ScanFolder(folder, folder_stat);
  std::optional<std::string> found = LookUpInScan(scan, host_name, program_name);
  std::lock_guard lock(state.mutex);
  scan.overlapped_own_changes =
      !changes_lock && (changes_before || state.changes_in_flight.contains(folder) ||
                        state.changes_finished != finished_before);
  // A folder the process is busy changing is always recent; what such a scan
  // could miss in its clock tick are own changes, which wait for it and are then
  // applied to it (another program's are the race FolderNameChange::Apply accepts).
  // So is one whose last change was an own change: its time is recent, but no
  // other change of the same clock tick can follow it unseen while own changes wait.
  if (changes_lock && (changes_before || last_change_own)) scan.racy = false;
  KeepScan(state, folder, std::move(scan), retired);
  return found;
}

bool drives_detail::MayExistExactly(const std::string& folder, const std::string& name) {
  LookupCache& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.scans.find(folder);
  return it == state.scans.end() || it->second.names.contains(name);
}

unsigned long long drives_detail::FolderReadingsForTesting() { return folder_readings.load(); }

void drives_detail::ForgetFolderScans() {
  LookupCache& state = State();
  RetiredScans retired;
  std::lock_guard lock(state.mutex);
  retired.all.swap(state.scans);
  state.cached_names = 0;
}

FolderNameChange::FolderNameChange(std::string_view host_path) {
  std::vector<std::string> parts = HostComponents(host_path);
  if (parts.empty()) return;
  name_ = std::move(parts.back());
  parts.pop_back();
  folder_ = JoinComponents(parts);
  LookupCache& state = State();
  {
    std::lock_guard lock(state.mutex);
    // A long run over thousands of folders keeps only the locks in use.
    if (state.change_locks.size() >= kMaxCachedScans)
      std::erase_if(state.change_locks, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::shared_ptr<FolderChangeLock>& slot = state.change_locks[folder_];
    if (!slot) slot = std::make_shared<FolderChangeLock>();
    lock_ = slot;
  }
  lock_->mutex.lock();
  folders_changing.push_back(folder_);
  {
    std::lock_guard lock(state.mutex);
    ++state.changes_in_flight[folder_];
  }
  // Read now that no other own change is under way: a time the scan knows then
  // means the folder is as the scan has it. A time read by the lookup before
  // would be older than a scan another thread made meanwhile, and drop it, and
  // with it every change begun on it, each costing a reading of the folder.
  struct stat st;
  if (stat(folder_.c_str(), &st) != 0) return;
  have_time_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  mtime_ns_ = Nanoseconds(st.st_mtim);
}

FolderNameChange::~FolderNameChange() {
  if (name_.empty()) return;
  {
    LookupCache& state = State();
    std::lock_guard lock(state.mutex);
    auto it = state.changes_in_flight.find(folder_);
    if (it != state.changes_in_flight.end() && --it->second == 0) state.changes_in_flight.erase(it);
    ++state.changes_finished;
  }
  folders_changing.erase(std::find(folders_changing.begin(), folders_changing.end(), folder_));
  lock_->mutex.unlock();
  // retired_ goes with the members, after the unlock.
}

void FolderNameChange::Created() { Apply({}, name_); }

void FolderNameChange::CreatedFolder() {
  Created();
  if (name_.empty()) return;
  // A scan right after the folder was made would count as taken too soon after a
  // change, and be taken again at every lookup until the folder settles: the
  // first checks of a new thumbnail store. It is trusted as a scan after an own
  // change is (the race FolderNameChange::Apply accepts).
  const std::string folder = JoinHost(folder_, name_);
  LookupCache& state = State();
  bool changes_before;
  unsigned long long finished_before;
  {
    std::lock_guard lock(state.mutex);
    changes_before = state.changes_in_flight.contains(folder);
    finished_before = state.changes_finished;
  }
  struct stat folder_stat;
  if (stat(folder.c_str(), &folder_stat) != 0 || !S_ISDIR(folder_stat.st_mode)) return;
  FolderScan scan = ScanFolder(folder, folder_stat);
  if (scan.unread) return;
  scan.racy = false;
  RetiredScans retired;
  std::lock_guard lock(state.mutex);
  scan.overlapped_own_changes =
      changes_before || state.changes_in_flight.contains(folder) || state.changes_finished != finished_before;
  KeepScan(state, folder, std::move(scan), retired);
}

void FolderNameChange::Removed() { Apply(name_, {}); }

void FolderNameChange::RenamedTo(std::string_view new_host_path) {
  std::vector<std::string> parts = HostComponents(new_host_path);
  Apply(name_, parts.empty() ? std::string_view{} : std::string_view(parts.back()));
}

namespace {

// The folded form under which a host name is found, or nullopt for a name the
// program cannot see.
std::optional<std::string> FoldedProgramName(std::string_view host_name) {
  if (host_name.empty()) return std::nullopt;
  std::optional<std::string> program = HostNameToProgramName(host_name);
  if (!program) return std::nullopt;
  return FoldName(*program);
}

}  // namespace

void FolderNameChange::Apply(std::string_view removed_name, std::string_view added_name) {
  if (name_.empty()) return;
  // All that needs no shared state comes before the lock: the thumbnail tool's
  // jobs add files to one folder side by side.
  struct stat after;
  const bool have_after = have_time_ && stat(folder_.c_str(), &after) == 0;
  const std::optional<std::string> removed_fold = FoldedProgramName(removed_name);
  const std::optional<std::string> added_fold = FoldedProgramName(added_name);

  if (have_after) lock_->time_after_last_change_ns = Nanoseconds(after.st_mtim);
  LookupCache& state = State();
  std::lock_guard lock(state.mutex);
  auto it = state.scans.find(folder_);
  if (it == state.scans.end()) return;
  FolderScan& scan = it->second;
  auto drop = [&] {
    state.cached_names -= scan.names.size();
    retired_ = std::make_unique<RetiredFolderScan>(std::move(scan));
    state.scans.erase(it);
  };
  // The scan must have known the folder as the change found it; else someone
  // else changed it, and the scan is no base to build on.
  if (!have_after || scan.overlapped_own_changes || scan.device != device_ || scan.inode != inode_ ||
      !scan.Knew(mtime_ns_)) {
    drop();
    return;
  }
  if (removed_fold && scan.names.erase(std::string(removed_name)) > 0) {
    --state.cached_names;
    auto match = scan.by_folded.find(*removed_fold);
    if (match != scan.by_folded.end() && match->second == removed_name) {
      // Another name may differ from it only in letter case; only a rescan finds it.
      if (scan.has_case_variants) {
        drop();
        return;
      }
      scan.by_folded.erase(match);
    }
  }
  if (added_fold && scan.names.emplace(added_name).second) {
    ++state.cached_names;
    if (!scan.by_folded.emplace(*added_fold, added_name).second) scan.has_case_variants = true;
  }
  // The folder's new time covers this change (a later time another job's change
  // set covers it too). Accepted: a name another program adds within the same
  // clock tick goes unseen until the folder changes again, and even then only a
  // lookup by a name differing in letter case misses it.
  scan.MoveOnTo(Nanoseconds(after.st_mtim));
  scan.racy = false;
}

}  // namespace win
