// The single-instance lock both programs take in their project folder, and
// the close request a second start sends through the control channel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zombie.h"
#include "ui/app/instance_lock.h"

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(InstanceLock, EachProgramHasItsOwnLockInTheFolder) {
  testsupport::ScopedTempDir dir;
  cInstanceLock game("Mirelune_Game.lock", "lock-test-game");
  cInstanceLock editor("Mirelune.lock", "lock-test-editor");
  EXPECT_EQ(game.Take(), 0);
  EXPECT_EQ(editor.Take(), 0);
  EXPECT_TRUE(game.Held());
  EXPECT_EQ(Text(testsupport::ReadHostFile(dir.path() + "/Mirelune_Game.lock")), std::to_string(getpid()) + "\n");
  EXPECT_EQ(Text(testsupport::ReadHostFile(dir.path() + "/Mirelune.lock")), std::to_string(getpid()) + "\n");
  // This process is no other owner.
  EXPECT_EQ(game.Owner(), 0u);
  game.Release();
  EXPECT_FALSE(testsupport::HostFileExists(dir.path() + "/Mirelune_Game.lock"));
  EXPECT_TRUE(testsupport::HostFileExists(dir.path() + "/Mirelune.lock"));
  // Only the holder removes the lock.
  cInstanceLock other("Mirelune.lock", "lock-test-editor");
  other.Release();
  EXPECT_TRUE(testsupport::HostFileExists(dir.path() + "/Mirelune.lock"));
}

TEST(InstanceLock, OwnerOfALockIsARunningProcess) {
  testsupport::ScopedTempDir dir;
  // A killed program whose parent has not collected its end holds no lock:
  // the next start takes it without asking.
  testsupport::Zombie killed;
  ASSERT_EQ(killed.State(), 'Z');
  struct Case {
    const char* what;
    std::string content;
    bool running;
  } cases[] = {
      {"a running process", std::to_string(getppid()) + "\n", true},
      {"an ended process", "9999999\n", false},
      {"a killed process not yet collected", std::to_string(killed.pid()) + "\n", false},
      {"no number", "abc\n", false},
      {"an empty lock", "", false},
      {"a negative id", "-5\n", false},
  };
  for (const Case& c : cases) {
    testsupport::WriteHostFile(dir.path() + "/Mirelune.lock", std::vector<uint8_t>(c.content.begin(), c.content.end()));
    cInstanceLock lock("Mirelune.lock", "lock-test-editor");
    EXPECT_EQ(lock.Owner(), c.running ? static_cast<DWORD>(getppid()) : 0u) << c.what;
    EXPECT_EQ(lock.Take(), c.running ? 1 : 0) << c.what;
    // A lock that is taken over names this process; one held elsewhere is
    // left as it was.
    const std::string expected = c.running ? c.content : std::to_string(getpid()) + "\n";
    EXPECT_EQ(Text(testsupport::ReadHostFile(dir.path() + "/Mirelune.lock")), expected) << c.what;
    lock.Release();
  }
  // Nothing of the writing is left beside the lock.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("Mirelune.lock."), std::string::npos) << entry.path();
}

TEST(InstanceLock, ASecondStartAsksTheRunningOneToClose) {
  testsupport::ScopedTempDir dir;
  cInstanceLock running("Mirelune_Game.lock", "lock-test-game");
  cInstanceLock second("Mirelune_Game.lock", "lock-test-game");
  cInstanceLock otherProgram("Mirelune.lock", "lock-test-editor");
  EXPECT_FALSE(second.RequestClose()) << "nobody listens yet";
  ASSERT_TRUE(running.OpenControlChannel());
  EXPECT_FALSE(running.PollCloseRequest()) << "no request waits";
  EXPECT_FALSE(otherProgram.RequestClose()) << "another program's channel";
  EXPECT_TRUE(second.RequestClose());
  EXPECT_TRUE(running.PollCloseRequest());
  EXPECT_FALSE(running.PollCloseRequest()) << "one request, one close";

  // The channel belongs to the folder: a start in another folder does not
  // reach it.
  const std::string here = dir.path();
  std::filesystem::create_directories(here + "/elsewhere");
  ASSERT_TRUE(SetCurrentDirectoryA("elsewhere"));
  EXPECT_FALSE(second.RequestClose());
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_TRUE(second.RequestClose());
  EXPECT_TRUE(running.PollCloseRequest());
  running.CloseControlChannel();
  EXPECT_FALSE(second.RequestClose());
}

}  // namespace
