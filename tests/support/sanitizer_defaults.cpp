// Sanitizer settings for every test program, compiled into each one: options in
// the environment of a CTest property would be split at their ";" separators.
// Without the sanitizers these functions are never called.

extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks of system libraries that live until the process ends: fontconfig keeps
// its configuration when Qt loads fonts and frees it only at its own shutdown;
// libdbus keeps what Qt's X11 platform asked of the session bus.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
