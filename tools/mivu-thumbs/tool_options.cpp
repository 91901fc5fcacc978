/*
 * Turns the command line into a ToolOptions and each folder argument into a program path that is
 * known to exist. The two steps are separate: ParseToolOptions only collects folder arguments as
 * given, and FolderArgumentToProgramPath later looks at the drive map and the disk for one of them
 * at a time. Both report a problem as text and print nothing themselves, so the caller has to test
 * the error before using the result.
 */
#include "tools/mivu-thumbs/tool_options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "app/shell_utils.h"
#include "platform/host_name_form.h"
#include "platform/drives.h"

const char kToolUsage[] =
    "Usage: mivu-thumbs [--list] [--jobs N] FOLDER...\n"
    "Makes the missing thumbnails of the JPEG files (*.jpg, *.jpeg, *.jpe) in each\n"
    "FOLDER and all folders below it (except those named RECYCLED) in the main\n"
    "thumbnail store of the profile (THUMBNAIL / FOLDER, default C:\\Thumbnails).\n"
    "\n"
    "FOLDER is a program path on a mapped drive (C:\\Photos) or a host path\n"
    "(/home/me/Photos, ./Photos) inside one.\n"
    "\n"
    "  --list      only count the pictures and the missing thumbnails\n"
    "  --jobs N    make thumbnails on N threads at once (default 1)\n"
    "  --help      show this text\n"
    "\n"
    "A picture that cannot be decoded is reported and keeps its .Failed marker; the\n"
    "next run writes a black placeholder for it. Exit status: 0 when every thumbnail\n"
    "was made, 1 when a folder or a picture failed, 2 for a wrong command line,\n"
    "130 when stopped by Ctrl-C or a TERM signal (the thumbnails in progress are\n"
    "finished first, unless one does not finish within 3 seconds).\n";

namespace {

// Takes the whole text as a decimal number or nothing: "8" gives 8, while "8x" stops before the
// end and "", "+8", "0", "257" and an overflowing number fail too. On failure *jobs keeps its
// value.
bool ParseJobs(const std::string& text, int* jobs) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxJobs) return false;
  *jobs = value;
  return true;
}

bool IsProgramPath(const std::string& argument) {
  return argument.size() >= 2 && argument[1] == ':' &&
         ((argument[0] >= 'A' && argument[0] <= 'Z') || (argument[0] >= 'a' && argument[0] <= 'z'));
}

}  // namespace

// Stops at the first wrong option, so what follows it is not read and the fields set before it
// stay set.
ToolOptions ParseToolOptions(int argc, const char* const* argv) {
  ToolOptions options;
  bool only_folders = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // After "--" even "--list" is a folder; before it, a lone "-" falls through to the unknown
    // options.
    if (only_folders || argument.empty() || argument[0] != '-') {
      options.folders.push_back(argument);
    } else if (argument == "--") {
      only_folders = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--list") {
      options.list_only = true;
    } else if (argument == "--jobs" || argument == "-j") {
      if (i + 1 >= argc || !ParseJobs(argv[i + 1], &options.jobs)) {
        options.error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs);
        return options;
      }
      ++i;
    } else if (argument.rfind("--jobs=", 0) == 0) {
      if (!ParseJobs(argument.substr(7), &options.jobs)) {
        options.error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs);
        return options;
      }
    } else {
      options.error = "unknown option " + argument;
      return options;
    }
  }
  // "--help" alone is a complete command line, so it needs no folder.
  if (!options.help && options.folders.empty()) options.error = "no folder given";
  return options;
}

std::string FolderArgumentToProgramPath(const std::string& argument, std::string* error) {
  std::string program_path;
  if (IsProgramPath(argument)) {
    program_path = win::HostTextToProgramText(argument);
    if (!win::GetDriveMapping(program_path[0])) {
      *error = argument + ": drive " + program_path.substr(0, 2) + " is not in the drive map";
      return {};
    }
  } else {
    std::error_code ignored;
    // The path is normalized as text: from /home/me, "./Photos/../Music/" becomes
    // "/home/me/Music/", whose last slash is then cut. Symbolic links are not resolved, so ".."
    // drops the name written before it.
    std::filesystem::path host = std::filesystem::absolute(argument, ignored).lexically_normal();
    std::string host_text = host.string();
    while (host_text.size() > 1 && host_text.back() == '/') host_text.pop_back();
    std::optional<std::string> converted = win::ToProgramPath(host_text);
    if (!converted) {
      *error = argument + ": not inside a mapped drive";
      return {};
    }
    program_path = *converted;
  }
  // "C:\" and "C:" both name the drive's root; other folders lose a trailing "\".
  std::string parent, base;
  // More than 3 bytes leaves "C:\" whole. "C:\Photos\" has 10 bytes and is shortened only if its
  // parent has 9; a last byte 0x5C that is half of a two-byte character gives a shorter parent and
  // stays.
  if (program_path.size() > 3 && program_path.back() == '\\') {
    SplitPath(program_path, &parent, &base);
    if (parent.size() + 1 == program_path.size()) program_path.pop_back();
  }
  if (!FolderExists(program_path, 1)) {
    *error = argument + ": no such folder";
    return {};
  }
  return program_path;
}
