// Named local channels: both ends, names, time-outs, wake-ups and the check
// of who is at the other end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/errors.h"
#include "platform/process/channel.h"
#include "platform/thread/clock.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// MakeLocalChannelName is expected to give "@", the prefix, a dash, this process's id and a dash
// at the very start, with a different result on a second call.
TEST(LocalChannelTest, BytesGoBothWaysAndEachEndKnowsItsPeer) {
  const std::string name = MakeLocalChannelName("channel-test");
  EXPECT_EQ(name.rfind("@channel-test-" + std::to_string(getpid()) + "-", 0), 0u) << name;
  EXPECT_NE(MakeLocalChannelName("channel-test"), name);

  LocalChannelListener listener;
  // The listener must exist before Connect is called. Accept then takes the pending client and has
  // up to 5000 ms to do so.
  ASSERT_TRUE(listener.Listen(name.c_str()));
  EXPECT_EQ(listener.Name(), name);
  LocalChannel client;
  ASSERT_TRUE(client.Connect(name.c_str()));
  LocalChannel server;
  ASSERT_TRUE(listener.Accept(server, 5000));
  // Both ends live in this one process, so each end reports the test's own pid as its peer.
  EXPECT_EQ(client.PeerProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(server.PeerProcessId(), static_cast<DWORD>(getpid()));

  ASSERT_TRUE(client.Write("hello", 5, 1000));
  char got[6] = {};
  // ReadExact fills exactly five bytes. got has a sixth, zero byte so that EXPECT_STREQ sees a
  // terminated string.
  ASSERT_TRUE(server.ReadExact(got, 5, 1000));
  EXPECT_STREQ(got, "hello");
  // A large block goes through in pieces while the other side reads.
  std::string block(300000, 'x');
  // Letters cycling a to z let the final comparison catch lost or reordered pieces, which one
  // repeated byte would hide.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  std::string back(block.size(), '\0');
  // The write goes through in pieces only while the other end reads. The client therefore reads on
  // its own thread, and the server's Write runs here.
  std::thread reader([&] { EXPECT_TRUE(client.ReadExact(back.data(), back.size(), 10000)); });
  EXPECT_TRUE(server.Write(block.data(), block.size(), 10000));
  reader.join();
  EXPECT_EQ(back, block);

  // The end of the stream: a read that wants more fails.
  ASSERT_TRUE(server.Write("ab", 2, 1000));
  // Only two bytes are left for the client after Close. A four-byte ReadExact reaches the end of
  // the stream and fails instead of returning the two bytes, and a write toward the closed end
  // fails too.
  server.Close();
  char four[4];
  EXPECT_FALSE(client.ReadExact(four, 4, 1000));
  EXPECT_FALSE(client.Write("x", 1, 1000));
}

TEST(LocalChannelTest, WaitsEndInRealTimeOrWhenWoken) {
  // The virtual clock of tests does not hold the waits.
  UseVirtualClock(0);
  const std::string name = MakeLocalChannelName("channel-test");
  LocalChannelListener listener;
  ASSERT_TRUE(listener.Listen(name.c_str()));
  LocalChannel none;
  // No client connects, so the 20 ms Accept times out and leaves the channel it was given closed.
  EXPECT_FALSE(listener.Accept(none, 20));
  EXPECT_FALSE(none.IsOpen());

  // An endless accept on another thread ends when the listener is shut down.
  std::thread accepting([&] {
    LocalChannel out;
    // Only Shutdown from the main thread can end this wait. If it did not, join would block
    // forever.
    EXPECT_FALSE(listener.Accept(out, INFINITE));
  });
  listener.Shutdown();
  accepting.join();

  // An endless read ends when its channel is shut down.
  LocalChannelListener second;
  const std::string name2 = MakeLocalChannelName("channel-test");
  ASSERT_TRUE(second.Listen(name2.c_str()));
  LocalChannel client, server;
  ASSERT_TRUE(client.Connect(name2.c_str()));
  ASSERT_TRUE(second.Accept(server, 5000));
  char byte;
  // Nothing was sent, so this read times out after 20 ms. The client stays connected, so only
  // Shutdown can end the endless read below.
  EXPECT_FALSE(server.ReadExact(&byte, 1, 20));
  std::thread reading([&] { EXPECT_FALSE(server.ReadExact(&byte, 1, INFINITE)); });
  server.Shutdown();
  reading.join();
  UseRealClock();
}

TEST(LocalChannelTest, NamesTakenMissingOrUnfit) {
  const std::string name = MakeLocalChannelName("channel-test");
  LocalChannel client;
  // Nobody listens on the fresh name, so Connect fails with ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(client.Connect(name.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  {
    LocalChannelListener first, second;
    ASSERT_TRUE(first.Listen(name.c_str()));
    // Both listeners close at the end of this block, which frees the name for the next step.
    EXPECT_FALSE(second.Listen(name.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  }
  // Free again once its listener has closed.
  LocalChannelListener again;
  EXPECT_TRUE(again.Listen(name.c_str()));
  again.Close();
  EXPECT_FALSE(client.Connect(name.c_str()));

  LocalChannelListener unfit;
  // Names starting with "@" are copied into sun_path after a leading zero byte, as the raw code
  // further down does. A 200-character body does not fit in sun_path.
  EXPECT_FALSE(unfit.Listen(("@" + std::string(200, 'n')).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // A failed Listen, here on an empty name, leaves the listener closed.
  EXPECT_FALSE(unfit.Listen(""));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(unfit.IsOpen());
}

TEST(LocalChannelTest, SocketFilesOnlyInAPrivateFolder) {
  testsupport::ScopedTempDir dir;
  fs::create_directories(fs::path(dir.path()) / "private");
  fs::create_directories(fs::path(dir.path()) / "open");
  // Mode 0700 keeps the folder to its owner. Mode 0755 lets others enter it, so Listen refuses it
  // with ERROR_ACCESS_DENIED and creates no file there.
  ASSERT_EQ(chmod((dir.path() + "/private").c_str(), 0700), 0);
  ASSERT_EQ(chmod((dir.path() + "/open").c_str(), 0755), 0);

  LocalChannelListener refused;
  EXPECT_FALSE(refused.Listen("open\\game.sock"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "open/game.sock"));

  const fs::path file = fs::path(dir.path()) / "private/game.sock";
  {
    LocalChannelListener listener;
    // Backslashes in the name act as folder separators. The socket file appears at
    // dir.path()/private/game.sock.
    ASSERT_TRUE(listener.Listen("private\\game.sock"));
    EXPECT_TRUE(fs::is_socket(file));
    LocalChannel client, server;
    ASSERT_TRUE(client.Connect("private\\game.sock"));
    ASSERT_TRUE(listener.Accept(server, 5000));
    ASSERT_TRUE(server.Write("ok", 2, 1000));
    char got[2];
    EXPECT_TRUE(client.ReadExact(got, 2, 1000));
  }
  EXPECT_FALSE(fs::exists(file)) << "the listener removes its socket file";

  // A socket file left by a listener that ended without removing it.
  {
    // bind creates a socket file and close leaves it on disk with no listener behind it. Listen
    // below is expected to take its place rather than fail as on a name in use.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, file.c_str(), sizeof(addr.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
  }
  ASSERT_TRUE(fs::is_socket(file));
  LocalChannelListener replacing;
  EXPECT_TRUE(replacing.Listen("private\\game.sock"));
}

// Both ends refuse a program of another user.  Changing the user needs the
// rights of the super-user; elsewhere the test has nothing to show.
TEST(LocalChannelTest, ProgramsOfOtherUsersAreRefused) {
  // Switching to another uid needs root, so the checks run only as root.
  if (geteuid() != 0) GTEST_SKIP() << "needs to start a process as another user";
  constexpr uid_t kNobody = 65534;
  const std::string name = MakeLocalChannelName("channel-test");
  LocalChannelListener listener;
  ASSERT_TRUE(listener.Listen(name.c_str()));
  const pid_t intruder = fork();
  if (intruder == 0) {
    // The group is changed first because setgid no longer works once setuid has dropped root. Exit
    // codes 2 and 3 mark a failed switch or a failed connect.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path[0] stays zero from the value-initialisation, which turns the '@' into an abstract
    // address. The rest of the name is copied after that zero byte.
    std::memcpy(addr.sun_path + 1, name.c_str() + 1, name.size() - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // The length counts the family field plus name.size() bytes, with no trailing zero, because
    // abstract names are matched by their exact length.
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0) _exit(3);
    (void)!write(fd, "close", 5);
    _exit(0);
  }
  ASSERT_GT(intruder, 0);
  int status = 0;
  ASSERT_EQ(waitpid(intruder, &status, 0), intruder);
  // Exit 0 shows the other user's connect succeeded, so a failing Accept below is about who the
  // peer is, not a missing connection.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not connect at all";
  LocalChannel dropped;
  // The other user's connection is pending, yet Accept gives no channel within 50 ms.
  EXPECT_FALSE(listener.Accept(dropped, 50)) << "a connection of another user is taken";

  // A listener of another user is not spoken to.
  const std::string theirs = MakeLocalChannelName("channel-test");
  // The child writes one byte once its listener is bound. The parent's blocking read keeps Connect
  // from running before that bind.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t other = fork();
  if (other == 0) {
    close(ready[0]);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, theirs.c_str() + 1, theirs.size() - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + theirs.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd, 1) != 0) _exit(3);
    (void)!write(ready[1], "r", 1);
    for (;;) pause();  // until the test ends it
  }
  ASSERT_GT(other, 0);
  // With the parent's write end closed, read returns 0 instead of hanging if the child exits
  // without writing.
  close(ready[1]);
  char r = 0;
  ASSERT_EQ(read(ready[0], &r, 1), 1) << "the other user's listener did not start";
  close(ready[0]);
  LocalChannel client;
  // A listener does exist under this name, yet Connect fails with ERROR_ACCESS_DENIED rather than
  // ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(client.Connect(theirs.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(client.IsOpen());
  // The child would wait in pause forever, so it is killed and then reaped.
  kill(other, SIGKILL);
  waitpid(other, &status, 0);

  // A program of this user is still taken.
  LocalChannel mine, server;
  // After refusing the other user, the same listener still accepts a connection from this user.
  ASSERT_TRUE(mine.Connect(name.c_str()));
  EXPECT_TRUE(listener.Accept(server, 5000));
}

}  // namespace
