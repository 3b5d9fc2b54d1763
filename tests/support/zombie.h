// A process that has ended but has not been collected by its parent (this
// test program): its id still names it, in state Z, until the fixture goes.
// Launchers that never wait and containers whose first process reaps nothing
// leave a killed program like this.
#pragma once

namespace testsupport {

class Zombie {
 public:
  // Starts a child that waits; unless `running`, kills it at once (End).
  explicit Zombie(bool running = false);
  // Kills the child and waits until it has ended, without collecting it.
  void End();
  // Collects the child.
  ~Zombie();
  Zombie(const Zombie&) = delete;
  Zombie& operator=(const Zombie&) = delete;

  // The ended child's process id (0 when it could not be made).
  long pid() const { return pid_; }
  // Its state letter in /proc/<id>/stat ('Z' while it waits to be collected).
  char State() const;

 private:
  long pid_ = 0;
};

}  // namespace testsupport
