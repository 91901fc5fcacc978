#pragma once
// What the fuzz targets share: a temporary configuration folder with a drive map
// of its own, so that the program's file functions work on program paths, and a
// check that stops the run where an invariant of the code under test breaks.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mivu_fuzz {

// Sets MIVU_CONFIG to a new temporary folder whose drive map has C: on a host
// folder of its own (on tmpfs when there is one: the profile flushes every
// write). Made once per process, removed at its exit. Returns C:'s host folder.
const std::string& SetUpDriveC();
// The configuration folder (MIVU_CONFIG) made by SetUpDriveC.
const std::string& ConfigFolder();

// Replaces a host file with the given bytes; aborts when it cannot.
void WriteHostFile(const std::string& host_path, const std::uint8_t* data, std::size_t size);

// Aborts, so that libFuzzer keeps the input, when condition is false.
void Check(bool condition, const char* what);

}  // namespace mivu_fuzz
