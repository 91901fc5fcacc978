#include "platform/process.h"

#include <gtest/gtest.h>
#include <errno.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/drives.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRecorder = MIVU_ARGV_RECORDER;

TEST(ProcessTest, SleepWaitsAndTheClockAdvances) {
  const win::DWORD start = win::timeGetTime();
  win::Sleep(30);
  // Unsigned difference, as callers compute it, so a wrap at 32 bits is harmless.
  EXPECT_GE(static_cast<win::DWORD>(win::timeGetTime() - start), 30u);
}

TEST(ProcessTest, AThreadBelowNormalIsNicerThanTheProcessWhichKeepsItsPriority) {
  // A nice value of -1 is valid, so the return value cannot show a failure; errno must be cleared
  // first and checked afterwards.
  errno = 0;
  const int process = getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  int lowered = 0, lowest = 0;
  // An ordinary thread cannot raise its priority again, so the lowering happens in a thread that
  // ends here. The join also makes both results ready to read.
  std::thread([&] {
    ASSERT_TRUE(win::SetCurrentThreadPriority(win::THREAD_PRIORITY_BELOW_NORMAL));
    // Linux keeps a nice value per thread, so the thread id reads this thread's value and not that
    // of the main thread.
    lowered = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_TRUE(win::SetCurrentThreadPriority(win::THREAD_PRIORITY_LOWEST));
    lowest = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }).join();
  // Nice values stop at 19: a start of 0 gives 5 and 10, a start of 12 gives 17 and 19.
  EXPECT_EQ(lowered, std::min(process + 5, 19));
  EXPECT_EQ(lowest, std::min(process + 10, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), process);
}

// A process started under taskset (or in a container's cpuset) may use fewer
// processors than the machine has; the workers are counted from what it may use.
TEST(ProcessTest, ProcessorsAreThoseTheAffinityAllows) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(win::ProcessorsForThisProcess(), static_cast<int>(cpus.size()));

  for (std::size_t wanted : {std::size_t{1}, std::size_t{2}}) {
    if (wanted > cpus.size()) continue;
    SCOPED_TRACE(wanted);
    // A thread of its own, so that the rest of the tests keep every processor.
    int seen = 0;
    std::thread([&] {
      cpu_set_t fewer;
      CPU_ZERO(&fewer);
      for (std::size_t i = 0; i < wanted; ++i) CPU_SET(cpus[i], &fewer);
      ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
      seen = win::ProcessorsForThisProcess();
    }).join();
    EXPECT_EQ(seen, static_cast<int>(wanted));
  }
}

TEST(ProcessTest, ModuleFileNameIsTheExecutableWithExe) {
  mivu_test::TempConfig config;
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string folder = fs::path(exe).parent_path().string();
  const std::string name = fs::path(exe).filename().string();
  config.SetDrives({"C: fixed " + config.Host("c"), "B: fixed " + folder});

  char buffer[260];
  const std::string expected = "B:\\" + name + ".exe";
  // A name that fits returns its length without the NUL.
  EXPECT_EQ(win::GetModuleFileName(nullptr, buffer, sizeof buffer), expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  // Too small a buffer: cut, ended with NUL, and the size returned.
  EXPECT_EQ(win::GetModuleFileName(nullptr, buffer, 5), 5u);
  // Of the five bytes one is the NUL, which leaves "B:\" and the first letter of the name.
  EXPECT_EQ(std::string(buffer), expected.substr(0, 4));

  // No drive holds the executable: it is named on the program drive, which
  // reaches the files beside it and is in no drive list.
  config.SetDrives({"C: fixed " + config.Host("c")});
  const std::string on_program_drive = "@:\\" + name + ".exe";
  EXPECT_EQ(win::GetModuleFileName(nullptr, buffer, sizeof buffer), on_program_drive.size());
  EXPECT_EQ(std::string(buffer), on_program_drive);
  // The way back: without the added .exe, the program drive leads to the real executable.
  EXPECT_EQ(win::ToHostPath("@:\\" + name), exe);
}

// Runs the recorder through _spawnl and returns the arguments it received.
std::vector<std::string> RecordedArguments(const std::string& out) {
  // Gives up after about ten seconds, so a child that never writes cannot hang the test.
  for (int waited = 0; waited < 10'000 && !fs::exists(out); waited += 10) win::Sleep(10);
  const std::string bytes = mivu_test::ReadHostFile(out);
  std::vector<std::string> args;
  // Relies on a NUL after each argument, the last one too. Empty arguments survive: "rec", NUL,
  // NUL, "x", NUL gives "rec", "" and "x".
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

class SpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDrives({"C: fixed " + config_.Host("c"), "B: fixed " + kRecorder.parent_path().string()});
    out_ = config_.root() + "/argv";
    // The child inherits the environment, so this must be set before a test spawns.
    setenv("MIVU_ARGV_OUT", out_.c_str(), 1);
  }
  void TearDown() override { unsetenv("MIVU_ARGV_OUT"); }

  std::string recorder_program() const { return "B:\\" + kRecorder.filename().string(); }

  mivu_test::TempConfig config_;
  std::string out_;
};

struct SplitCase {
  const char* what;
  std::vector<std::string> args;  // arg1 ...; arg0 is "rec"
  std::vector<std::string> expected;
};

TEST_F(SpawnTest, ArgumentsAreJoinedAndSplitByTheWindowsRules) {
  const std::string c_drive = config_.Host("c");
  const SplitCase cases[] = {
      {"plain words", {"one", "two"}, {"one", "two"}},
      {"an argument with a blank is split", {"a b"}, {"a", "b"}},
      {"tabs separate too", {"a\tb"}, {"a", "b"}},
      {"quotes keep blanks and go", {"\"a b\""}, {"a b"}},
      {"an empty quoted argument", {"\"\"", "x"}, {"", "x"}},
      {"quotes inside a word", {"x\"y z\"w"}, {"xy zw"}},
      {"backslashes before other characters stay", {"a\\\\b\\"}, {"a\\\\b\\"}},
      {"an odd run of backslashes makes a literal quote", {"\"a\\\"b\""}, {"a\"b"}},
      {"an even run halves and the quote opens", {"a\\\\\\\\\"b c\""}, {"a\\\\b c"}},
      {"doubled quote inside quotes", {"\"a\"\"b\""}, {"a\"b"}},
      {"trail byte 0x5C before a quote is no backslash", {"\"\x95\x5C\""}, {"\xE8\xA1\xA8"}},
      {"code page 932 text becomes UTF-8", {"\x83\x65\x83\x58\x83\x67"}, {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"}},
      {"a program path becomes its host path", {"C:\\Pics\\a.jpg"}, {c_drive + "/Pics/a.jpg"}},
      {"a quoted program path with a blank", {"\"C:\\My Pics\\a.jpg\""}, {c_drive + "/My Pics/a.jpg"}},
      {"an unmapped drive stays text", {"Q:\\a.jpg"}, {"Q:\\a.jpg"}},
      // Escapes: "é" as its code point in a path, the Latin-1 byte 0xE9 in text.
      {"an escaped name in a path", {"C:\\caf\xF2\xEF.jpg"}, {c_drive + "/caf\xC3\xA9.jpg"}},
      {"an escaped byte in text is that byte", {"caf\xF1\xEC"}, {"caf\xE9"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out_);
    const char* a[3] = {};
    for (std::size_t i = 0; i < c.args.size(); ++i) a[i] = c.args[i].c_str();
    ASSERT_GT(win::_spawnl(win::_P_NOWAIT, recorder_program().c_str(), "rec", a[0], a[1], a[2], nullptr), 0);
    std::vector<std::string> expected = {"rec"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(RecordedArguments(out_), expected);
  }
}

TEST_F(SpawnTest, TheProgramNameIsNotSplitAndArgZeroIsTranslated) {
  ASSERT_GT(win::_spawnl(win::_P_NOWAIT, recorder_program().c_str(), recorder_program().c_str(), nullptr), 0);
  EXPECT_EQ(RecordedArguments(out_), std::vector<std::string>{kRecorder.string()});

  // The program name ends at the first blank outside quotes, backslashes and all.
  fs::remove(out_);
  // The first path chooses what runs; this text only supplies argument zero and what follows it,
  // so ed.exe need not exist.
  ASSERT_GT(win::_spawnl(win::_P_NOWAIT, recorder_program().c_str(), "\"C:\\My Editor\\ed.exe\" C:\\x", nullptr), 0);
  EXPECT_EQ(RecordedArguments(out_), (std::vector<std::string>{config_.Host("c") + "/My Editor/ed.exe",
                                                               config_.Host("c") + "/x"}));
}

TEST_F(SpawnTest, AProgramWithoutAFolderIsFoundOnPath) {
  const std::string old_path = getenv("PATH") != nullptr ? getenv("PATH") : "";
  setenv("PATH", (kRecorder.parent_path().string() + ":" + old_path).c_str(), 1);
  const std::intptr_t pid =
      win::_spawnl(win::_P_NOWAIT, kRecorder.filename().string().c_str(), "rec", "x", nullptr);
  // Restored before the assertion, which returns from the test on failure and would leave the
  // changed PATH to later tests.
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(RecordedArguments(out_), (std::vector<std::string>{"rec", "x"}));
}

TEST_F(SpawnTest, AProgramThatCannotStartGivesMinusOne) {
  EXPECT_EQ(win::_spawnl(win::_P_NOWAIT, "B:\\no-such-editor", "x", nullptr), -1);
  EXPECT_EQ(win::_spawnl(win::_P_NOWAIT, "no-such-editor-of-mivu", "x", nullptr), -1);
  EXPECT_EQ(win::_spawnl(win::_P_NOWAIT, "Q:\\editor", "x", nullptr), -1);
  EXPECT_EQ(win::_spawnl(win::_P_NOWAIT, "", "x", nullptr), -1);
  // A folder is not a program.
  EXPECT_EQ(win::_spawnl(win::_P_NOWAIT, "C:\\", "x", nullptr), -1);
  // The program itself can start; it is the mode, not _P_NOWAIT, that is refused.
  EXPECT_EQ(win::_spawnl(0, recorder_program().c_str(), "x", nullptr), -1);
}

TEST_F(SpawnTest, ChildrenAreReapedAndOtherChildrenAreLeftAlone) {
  // A child of the test's own, to be waited for by the test alone.
  const pid_t own = fork();
  ASSERT_GE(own, 0);
  // _exit skips the exit handlers and buffered output copied from the test process.
  if (own == 0) _exit(7);

  const std::intptr_t spawned = win::_spawnl(win::_P_NOWAIT, recorder_program().c_str(), "rec", nullptr);
  ASSERT_GT(spawned, 0);
  // Called for its wait alone: the recorder has written its file and is about to end.
  RecordedArguments(out_);
  // A zombie would keep its /proc entry; a reaped child loses it.
  const std::string proc = "/proc/" + std::to_string(spawned);
  for (int waited = 0; waited < 10'000 && fs::exists(proc); waited += 10) win::Sleep(10);
  EXPECT_FALSE(fs::exists(proc));

  int status = 0;
  // Fails if the reaping of spawned children waited for any child at all, since the status of this
  // one would then be gone.
  ASSERT_EQ(waitpid(own, &status, 0), own);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
