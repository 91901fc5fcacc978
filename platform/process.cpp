#include "platform/process.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/command_line.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/wintypes.h"

extern char** environ;

namespace win {

namespace {

constexpr std::string_view kExeSuffix = ".exe";

bool IsMappedProgramPath(std::string_view arg) {
  return arg.size() >= 3 && arg[1] == ':' && arg[2] == '\\' && GetDriveMapping(arg[0]).has_value();
}

// A program path goes to the child as its host path, any other text as UTF-8
// with its escaped host bytes.
std::optional<std::string> ToHostArgument(std::string_view arg) {
  if (IsMappedProgramPath(arg)) return ToHostPath(arg);
  return ProgramTextToHostText(arg);
}

std::string JoinCommandLine(const char* arg0, va_list args) {
  std::string line = arg0;
  while (const char* arg = va_arg(args, const char*)) {
    line += ' ';
    line += arg;
  }
  return line;
}

pid_t SpawnDetached(const std::string& file, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child starts with nothing blocked, whatever this thread blocks.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, file.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return error == 0 ? pid : -1;
}

// Each child is waited for by a thread of its own that waits for that pid
// alone, so no zombie stays behind and children that other code starts and
// waits for are left to it.
void ReapWhenDone(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Out of threads: the child still runs and is reaped when this process ends.
  }
}

}  // namespace

void Sleep(DWORD milliseconds) {
  struct timespec left;
  left.tv_sec = milliseconds / 1000;
  left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

BOOL SetCurrentThreadPriority(int priority) {
  // Each step below normal is five steps of niceness, about a third of the processor share.
  constexpr int kNicenessPerStep = 5;
  const pid_t thread = static_cast<pid_t>(::syscall(SYS_gettid));
  errno = 0;
  const int process_niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
  if (process_niceness == -1 && errno != 0) return FALSE;
  const int niceness = std::clamp(process_niceness - priority * kNicenessPerStep, -20, 19);
  return ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), niceness) == 0 ? TRUE : FALSE;
}

int ProcessorsForThisProcess() {
  // A fixed cpu_set_t holds 1024 processors; a larger machine needs a larger set,
  // which the kernel asks for with EINVAL.
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(cpus));
    if (set == nullptr) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
    CPU_ZERO_S(bytes, set);
    const int result = ::sched_getaffinity(0, bytes, set);
    const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
    const int error = errno;
    CPU_FREE(set);
    if (result == 0) return std::max(1, count);
    if (error != EINVAL) break;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

DWORD timeGetTime() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

// The executable's path through the drive map, with ".exe" appended as the
// program expects of its own name. An executable that no mapped drive holds is
// named on the program drive ("@:\mivu.exe"), so that the files beside it (its
// help) are found wherever it runs; the result is 0 and an empty buffer only
// when the executable cannot be read at all, as for a failure on Windows.
DWORD GetModuleFileName(void* /*module*/, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  std::string host(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", host.data(), host.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= host.size()) return 0;
  host.resize(static_cast<std::size_t>(n));
  std::optional<std::string> path = ToProgramPath(host);
  if (!path) {
    const std::size_t slash = host.rfind('/');
    std::optional<std::string> name = HostNameToProgramName(std::string_view(host).substr(slash + 1));
    if (!name) return 0;
    path = std::string(1, kProgramDrive) + ":\\" + *name;
  }
  *path += kExeSuffix;
  // As Windows does: a path that does not fit is cut, ends with NUL, and the
  // result is the buffer's size.
  if (path->size() >= size) {
    std::memcpy(buffer, path->data(), size - 1);
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, path->c_str(), path->size() + 1);
  return static_cast<DWORD>(path->size());
}

std::intptr_t _spawnl(int mode, const char* program, const char* arg0, ...) {
  if (mode != _P_NOWAIT || program == nullptr || arg0 == nullptr) return -1;
  va_list args;
  va_start(args, arg0);
  const std::string line = JoinCommandLine(arg0, args);
  va_end(args);

  // The program is named directly, never split; a name without a folder is
  // looked up on PATH.
  const std::optional<std::string> file = ToHostArgument(program);
  if (!file || file->empty()) return -1;
  std::vector<std::string> host_args;
  for (const std::string& arg : SplitCommandLine(line)) {
    std::optional<std::string> host = ToHostArgument(arg);
    host_args.push_back(host ? std::move(*host) : ProgramTextToHostText(arg));
  }
  const pid_t pid = SpawnDetached(*file, host_args);
  if (pid < 0) return -1;
  ReapWhenDone(pid);
  return pid;
}

}  // namespace win
