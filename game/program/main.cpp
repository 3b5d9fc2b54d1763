// Mirelune_Game: the game program.
//
//   Mirelune_Game [project-folder] [stage] [--test-play=SOCKET]
//
// Runs in the project folder given, or in the current folder.  A stage is
// started directly.  Both are names of the machine (UTF-8); the program
// names files in Shift-JIS, so a name Shift-JIS cannot hold is refused.  --test-play marks a test play started by the editor:
// the game reports its start and end on the editor's local socket SOCKET
// (an abstract name when it begins with '@'), and a stage given is the test
// play's stage.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/game_main.h"
#include "platform/base/sjis.h"
#include "platform/fs/files.h"
#include "platform/host/host.h"
#include "platform/win/geometry.h"
#include "ui/app/test_play_channel.h"

namespace {

// A start that cannot go on: the player is told in a box, and on stderr for
// a start from a terminal or without a desktop.  `text` is Shift-JIS; the
// name it is about is given as the machine names it (UTF-8), since
// Shift-JIS may not hold it.
int FailStart(const std::string& text, const std::string& sjisName, const std::string& utf8Name) {
  std::string line = SjisToUtf8(text);
  const std::string lossy = SjisToUtf8(sjisName);
  for (size_t at = line.find(lossy); !lossy.empty() && at != std::string::npos; at = line.find(lossy, at + utf8Name.size()))
    line.replace(at, lossy.size(), utf8Name);
  TellStartFailure(text.c_str(), line.c_str());
  return kExitStartFailed;
}

// Names on Linux are UTF-8; the program names files in Shift-JIS.  A name
// Shift-JIS cannot hold cannot be used by the game.
int RefuseName(const std::string& utf8, const char* what, const char* whatEnglish) {
  if (Utf8FitsSjis(utf8)) return 0;
  const std::string name = Utf8ToSjis(utf8);
  return FailStart(std::string(what) + "名「" + name + "」に、ゲームで扱えない文字が含まれています。\n\nThe " +
                       whatEnglish + " name " + name + " holds characters the game cannot use.",
                   name, utf8);
}

// Makes the project folder (the current folder when none is given) the
// current folder and the stage argument a name of the program; 0, or the
// exit code of a start that cannot go on (told).
int OpenProject(const char* folder, const char* stage, std::string& stageName) {
  if (folder) {
    if (int refused = RefuseName(folder, "フォルダ", "folder")) return refused;
    const std::string name = Utf8ToSjis(folder);
    if (!SetCurrentDirectoryA(name.c_str()))
      return FailStart("プロジェクトのフォルダ「" + name + "」を開けません。\n\nCannot open the project folder " + name +
                           ".",
                       name, folder);
  } else {
    std::error_code error;
    if (int refused = RefuseName(std::filesystem::current_path(error).string(), "フォルダ", "folder")) return refused;
  }
  if (int refused = RefuseName(stage, "ステージファイル", "stage file")) return refused;
  stageName = Utf8ToSjis(stage);
  return 0;
}

// No display to open the window on: told on stderr (the box goes nowhere
// without a desktop), with the ways to run the game; status 1.
int TellNoDisplay(const std::string& named) {
  const std::string where = named.empty() ? std::string("There is no display to open the game's window on "
                                                        "(DISPLAY is not set).")
                                          : "The display " + named + " cannot be opened for the game's window.";
  std::fprintf(stderr,
               "Mirelune_Game: %s\n"
               "Run it from a desktop session, or give it a virtual one:\n"
               "  xvfb-run -a Mirelune_Game PROJECT_FOLDER\n"
               "or run the game without a window (for tests and scripted play):\n"
               "  MIRELUNE_HOST=headless Mirelune_Game PROJECT_FOLDER\n",
               where.c_str());
  return kExitStartFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const char* folder = nullptr;
  const char* stage = "";
  bool testPlay = false;
  std::string socketName;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--test-play", 11) == 0 && (arg[11] == '\0' || arg[11] == '=')) {
      testPlay = true;
      if (arg[11] == '=') socketName = arg + 12;
    } else if (!folder) {
      folder = arg;
    } else {
      stage = arg;
    }
  }
  InitHost();
  // Without a desktop the game would run where nobody sees it, until it is
  // killed: it says how to run it and ends (MIRELUNE_HOST=headless asks for
  // that run on purpose).
  if (std::string named; HostLacksDisplay(&named)) {
    ShutdownHost();
    return TellNoDisplay(named);
  }
  std::string stageName;
  if (int refused = OpenProject(folder, stage, stageName)) {
    ShutdownHost();
    return refused;
  }
  if (testPlay && !socketName.empty()) ConnectTestPlayChannel(socketName.c_str());
  // The editor's test play shows the window with SW_SHOW; an ordinary start
  // with SW_SHOWNORMAL.
  int code = GameWinMain(stageName.c_str(), testPlay ? SW_SHOW : SW_SHOWNORMAL);
  ShutdownHost();
  CloseTestPlayChannel();
  return code;
}

// Under the leak checker: what the desktop's own libraries keep until the
// process ends is not the program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}
