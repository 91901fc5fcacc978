// Test helper for _spawnl: writes its arguments, each ended by a NUL byte, to
// the file named by MIVU_ARGV_OUT. The file appears complete or not at all.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("MIVU_ARGV_OUT");
  if (out == nullptr) return 2;
  const std::string partial = std::string(out) + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return 3;
  for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, file);
  if (std::fclose(file) != 0) return 4;
  return std::rename(partial.c_str(), out) == 0 ? 0 : 5;
}
