/*
 * Checks how command-line arguments become options, and how a folder argument becomes a program
 * path. The first test feeds argument lists through Parse and compares the parsed fields, with
 * folders still as typed. The second sets up temporary drives C and E and converts folder
 * arguments, given either as drive paths or as host paths, to the drive form. Both walk a table of
 * cases in which a failure shows as a non-empty error text.
 */
#include "tools/mivu-thumbs/tool_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_name_form.h"
#include "tests/support/test_support.h"

namespace {

// Takes the list by value, so putting the program name in front as argv[0] leaves the caller's
// case unchanged.
ToolOptions Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "mivu-thumbs");
  return ParseToolOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ToolOptionsTest, ParsesTheCommandLine) {
  struct Case {
    std::vector<const char*> arguments;
    bool list_only;
    int jobs;
    std::vector<std::string> folders;
    bool error;
  };
  const Case cases[] = {
      {{"C:\\Photos"}, false, 1, {"C:\\Photos"}, false},
      {{"--list", "a", "b"}, true, 1, {"a", "b"}, false},
      {{"--jobs", "8", "a"}, false, 8, {"a"}, false},
      {{"a", "--jobs=3"}, false, 3, {"a"}, false},
      {{"-j", "2", "a"}, false, 2, {"a"}, false},
      {{"--", "--list"}, false, 1, {"--list"}, false},
      {{"--jobs", "0", "a"}, false, 1, {}, true},
      {{"--jobs", "257", "a"}, false, 1, {}, true},
      {{"--jobs", "4x", "a"}, false, 1, {}, true},
      {{"a", "--jobs"}, false, 1, {"a"}, true},
      {{"--lits", "a"}, false, 1, {}, true},
      {{"--list"}, true, 1, {}, true},  // no folder
  };
  for (const Case& c : cases) {
    const ToolOptions options = Parse(c.arguments);
    std::string line;
    for (const char* argument : c.arguments) line += std::string(argument) + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(!options.error.empty(), c.error) << options.error;
    // Rows that expect an error are checked for the error alone; their other columns are not
    // compared.
    if (c.error) continue;
    EXPECT_EQ(options.list_only, c.list_only);
    EXPECT_EQ(options.jobs, c.jobs);
    EXPECT_EQ(options.folders, c.folders);
  }
  // Help needs no folder, whereas --list without one is an error.
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"--help"}).error.empty());
}

TEST(ToolOptionsTest, AcceptsProgramAndHostPaths) {
  mivu_test::TempConfig config;
  config.SetDrives({"C: fixed " + config.Host("c"), "E: removable " + config.Host("e")});
  // The results are dropped: these calls are here for the folders that the cases below expect to
  // find.
  config.Host("c/Photos/1997");
  config.Host("e/MO");
  config.Host("c/Zo\xC3\xAB");
  const std::string zoe = "C:\\" + *win::HostNameToProgramName("Zo\xC3\xAB");
  struct Case {
    std::string argument;
    std::string program_path;  // empty: an error
  };
  // Dot segments are resolved before the drive is matched: Photos/1997/../../Photos climbs to the
  // host folder of C, then enters Photos, giving C:\Photos.
  const Case cases[] = {
      {"C:\\Photos", "C:\\Photos"},
      {"c:\\photos\\1997\\", "c:\\photos\\1997"},
      {"C:\\", "C:\\"},
      {"E:", "E:"},
      {config.Host("c/Photos"), "C:\\Photos"},
      {config.Host("c/Photos") + "/1997/", "C:\\Photos\\1997"},
      {config.Host("c/Photos") + "/1997/../../Photos", "C:\\Photos"},
      {config.Host("e"), "E:\\"},
      {"C:\\Zo\xC3\xAB", zoe},  // a name code page 932 lacks, typed or as a host path
      {config.Host("c/Zo\xC3\xAB"), zoe},
      {"C:\\Missing", ""},
      {"Q:\\Photos", ""},                // no such drive
      {config.root(), ""},               // the host folder of no drive
      {config.Host("c") + "/missing", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(FolderArgumentToProgramPath(c.argument, &error), c.program_path) << c.argument;
    // An error text must be set exactly when the returned path is empty.
    EXPECT_EQ(error.empty(), !c.program_path.empty()) << c.argument << ": " << error;
  }

  // A relative host path is taken from the working folder.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(config.Host("c"));
  std::string error;
  EXPECT_EQ(FolderArgumentToProgramPath("Photos/1997", &error), "C:\\Photos\\1997") << error;
  // The working folder belongs to the whole process, so it is put back before config goes out of
  // scope. An ASSERT above would return early and skip this.
  std::filesystem::current_path(old);
}

}  // namespace
