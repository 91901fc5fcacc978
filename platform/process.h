#pragma once
// Kernel, multimedia and run-time process functions.
#include <cstdint>

#include "platform/wintypes.h"

namespace win {

void Sleep(DWORD milliseconds);
DWORD timeGetTime();  // milliseconds, wrapping at 32 bits

// Priorities of the program's own threads, relative to the process's.
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_LOWEST = -2;
// Sets the calling thread's priority; a thread below normal leaves the processor to
// the others when they want it. FALSE when the system refuses.
BOOL SetCurrentThreadPriority(int priority);
// Our extension: the processors this process may run on (its CPU affinity, as
// taskset or a container's cpuset leave it), at least 1; the machine's count only
// when the affinity cannot be read.
int ProcessorsForThisProcess();
// The program's own file as a program path, ending in ".exe"; returns its length.
DWORD GetModuleFileName(void* module, char* buffer, DWORD size);

// Our extension: a write past the file-size limit (ulimit -f) fails as a short
// write, as on a full disk, instead of ending the process (SIGXFSZ is ignored).
void IgnoreFileSizeLimitSignal();

constexpr int _P_NOWAIT = 1;
// Starts the program without waiting; the arguments are joined and split by the
// Windows command-line rules. Returns -1 when it cannot start. Last argument: nullptr.
std::intptr_t _spawnl(int mode, const char* program, const char* arg0, ...);

}  // namespace win
