// A small program the process tests start as a child.
//
//   process_test_child write FILE ARGS...   writes the working folder and every
//                                           argument to FILE, NUL-terminated
//   process_test_child exit N               ends with exit code N
//   process_test_child sleep                waits a minute (to be ended)
//   process_test_child signal N             is ended by signal N
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "write") == 0) {
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 2;
    const std::string folder = std::filesystem::current_path().string();
    std::fwrite(folder.c_str(), 1, folder.size() + 1, f);
    for (int i = 3; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    return std::fclose(f) == 0 ? 0 : 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "signal") == 0) {
    kill(getpid(), std::atoi(argv[2]));
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 4;
  }
  if (argc == 2 && std::strcmp(argv[1], "sleep") == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  return 3;
}
