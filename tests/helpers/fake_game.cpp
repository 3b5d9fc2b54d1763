// A stand-in for the game program in the editor's test-play tests.  It
// carries the game's marker (string resource 1, from fake_game.rc) and
// plays the part named in the file "fake_game_mode.txt" of its working
// folder:
//
//   end     reports its start, then a normal end (1), and exits
//   fail    reports its start, writes its report "Report_Game.txt", then a
//           failed end (0), and exits with code 3
//   die     reports its start and exits with code 9 without an end report
//   killed  reports its start and is killed (SIGKILL) without an end report
//   silent  never connects and exits
//   hang    reports its start and runs until the file "fake_game_release"
//           appears in its working folder (at most two minutes), then exits
//           without an end report
//
// It writes its working folder and its arguments, each NUL-terminated, to
// "fake_game_args.txt" first.  The reports are written as the editor reads
// them: a 32-bit kind, a 32-bit length (4) and the 32-bit value, little-endian.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/channel.h"

namespace {

void Report(LocalChannel& channel, std::uint32_t kind, std::int32_t value) {
  unsigned char frame[12];
  const std::uint32_t words[3] = {kind, 4, static_cast<std::uint32_t>(value)};
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 4; ++i) frame[w * 4 + i] = static_cast<unsigned char>(words[w] >> (8 * i));
  channel.Write(frame, sizeof(frame), 5000);
}

}  // namespace

int main(int argc, char** argv) {
  {
    std::ofstream args("fake_game_args.txt", std::ios::binary);
    const std::string folder = std::filesystem::current_path().string();
    args.write(folder.c_str(), static_cast<std::streamsize>(folder.size() + 1));
    for (int i = 1; i < argc; ++i) args.write(argv[i], static_cast<std::streamsize>(std::strlen(argv[i]) + 1));
  }
  std::string mode;
  std::ifstream("fake_game_mode.txt") >> mode;
  std::string name;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--test-play=", 12) == 0) name = argv[i] + 12;
  if (mode == "silent") return 0;

  LocalChannel channel;
  if (!channel.Connect(name.c_str())) return 2;
  Report(channel, 1, 1);
  if (mode == "end") {
    Report(channel, 0, 1);
    return 0;
  }
  if (mode == "fail") {
    std::ofstream("Report_Game.txt") << "failed\n";
    Report(channel, 0, 0);
    return 3;
  }
  if (mode == "killed") kill(getpid(), SIGKILL);
  if (mode == "hang") {
    for (int waited = 0; waited < 120000 && !std::filesystem::exists("fake_game_release"); waited += 20)
      usleep(20000);
  }
  // "die", or the end of "hang": gone without an end report.
  std::fflush(nullptr);
  _exit(9);
}
