// Benchmarks that measure a program the way a user meets it: started anew,
// with no libraries loaded, no memory of its own and nothing in its caches.
// The benchmark program runs itself again with arguments that make it do the
// one thing measured, print a line and end.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bench_timing.h"

extern char** environ;

namespace bench {

// What one run of a new process gave: the first line it printed (without its
// line end), the seconds from the start to that line and to the process's end.
struct ChildRun {
  std::string firstLine;
  double toFirstLine = 0;
  double whole = 0;
};

// Runs this program (/proc/self/exe) with `args`; false when it could not be
// started, printed nothing or did not end with status 0.
inline bool RunSelf(const std::vector<std::string>& args, ChildRun& run) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = "/proc/self/exe";
  std::vector<char*> argv;
  argv.push_back(self.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  const double start = MinTimer::Now();
  pid_t child = -1;
  if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
  close(out[1]);
  posix_spawn_file_actions_destroy(&actions);
  std::string printed;
  bool lineSeen = false;
  char buffer[256];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof(buffer))) > 0) {
    printed.append(buffer, static_cast<size_t>(got));
    if (!lineSeen && printed.find('\n') != std::string::npos) {
      lineSeen = true;
      run.toFirstLine = MinTimer::Now() - start;
    }
  }
  close(out[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  run.whole = MinTimer::Now() - start;
  if (child <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !lineSeen) return false;
  run.firstLine = printed.substr(0, printed.find('\n'));
  return true;
}

}  // namespace bench
