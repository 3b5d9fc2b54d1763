/*
 * Measures peak memory growth in a forked child, which sends the number back through a pipe. A
 * failed pipe, fork, write or child exit yields -1.
 */
#include "tests/support/memory_growth.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

long PeakMemoryGrowthKb(const std::function<void()>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    // The child's peak starts at the size it was made with.
    close(pipeFds[0]);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    work();
    getrusage(RUSAGE_SELF, &after);
    const long grown = after.ru_maxrss - before.ru_maxrss;
    const ssize_t written = write(pipeFds[1], &grown, sizeof(grown));
    // _exit skips the exit handlers and stdio flushes the child inherited; status 1 reports a
    // short write.
    _exit(written == static_cast<ssize_t>(sizeof(grown)) ? 0 : 1);
  }
  close(pipeFds[1]);
  long grown = -1;
  const ssize_t got = read(pipeFds[0], &grown, sizeof(grown));
  close(pipeFds[0]);
  int status = 0;
  // Retries only when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof(grown)) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return grown;
}

}  // namespace testsupport
