// Reads a score file over and over until a stop file appears, as a third
// program would while others save into it, and counts the reads that were
// not a table the load accepts as it stands.
// Usage: bipit-table-reader SCORE_FILE STOP_FILE

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/ScoreFile.h"
#include "tests/unit/Fakes.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCORE_FILE STOP_FILE\n", argv[0]);
    return 2;
  }
  long reads = 0, invalid = 0;
  while (::access(argv[2], F_OK) != 0) {
    std::ifstream f(argv[1], std::ios::binary);
    if (!f) continue;
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ++reads;
    // The load writes the default over anything it does not accept.
    fakes::MemoryFileSystem folder;
    folder.files[fakes::MemoryFileSystem::kScorePath] = bytes;
    host::HostStrings h;
    h.ScoreFilePath = fakes::MemoryFileSystem::kScorePath;
    host::loadScoreFile(folder, h);
    if (folder.files[fakes::MemoryFileSystem::kScorePath] != bytes) {
      if (invalid == 0) std::fprintf(stderr, "read %ld: %zu bytes, not a table\n", reads, bytes.size());
      ++invalid;
    }
  }
  std::printf("%ld reads, %ld of them not a valid table\n", reads, invalid);
  return invalid == 0 && reads > 0 ? 0 : 1;
}
