#include "tests/support/zombie.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/system_info.h"

namespace testsupport {

Zombie::Zombie(bool running) {
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    // Only calls that are safe after a fork of a program with threads.
    for (;;) pause();
  }
  pid_ = child;
  if (!running) End();
}

void Zombie::End() {
  if (pid_ <= 0) return;
  kill(static_cast<pid_t>(pid_), SIGKILL);
  // Waits for the end without collecting it (WNOWAIT), so the child stays
  // a zombie.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

Zombie::~Zombie() {
  if (pid_ <= 0) return;
  int status = 0;
  while (waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
  }
}

char Zombie::State() const { return ProcessStateLetter(pid_); }

}  // namespace testsupport
