// Runs a fuzz target over the files named on the command line (folders: each
// file in them), for compilers without libFuzzer and to replay a corpus.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int RunFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat st {};
    if (stat(argv[i], &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (DIR* d = opendir(argv[i])) {
        while (dirent* e = readdir(d))
          if (e->d_name[0] != '.') runs += RunFile(std::string(argv[i]) + "/" + e->d_name);
        closedir(d);
      }
    } else {
      runs += RunFile(argv[i]);
    }
  }
  std::printf("%d inputs run\n", runs);
  return 0;
}
