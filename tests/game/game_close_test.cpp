// The game program closed in each state in which its game thread waits for
// something or is held, and on the screens where a close asks first: a real
// Mirelune_Game on an X display (a bare X server, and again under a window
// manager), driven as a player does it (keys and clicks through XTEST, the
// window manager's close request and chords), on a project made from the
// template with a stage made for the case.  Each close must end the program within a few
// seconds with status 0, its lock released and the saves of a normal end
// written.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/block.h"
#include "data/chara.h"
#include "data/cmd.h"
#include "data/cmd_kinds.h"
#include "data/flow.h"
#include "data/program.h"
#include "data/project_template.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/system.h"
#include "game/game_main.h"
#include "game/title_scene.h"
#include "platform/gfx/png.h"
#include "runtime/flow.h"  // what the stage records below build on
#include "tests/game/game_test_util.h"
#include "tests/platform/x_display.h"
#include "tests/support/play_records.h"
#include "tests/support/temp_dir.h"
#include "ui/app/test_play_channel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kCmdGameWait = 18;
constexpr int kTriggerStageStart = 25;
constexpr const char* kStage = "data\\stg4\\Close.stg4";
constexpr int kWidth = 640, kHeight = 480;

// ---- the stage's commands ----

// A message centred 120 pixels above the screen's centre.  `hold` 0: shown
// until the stage ends, the game goes on; 1: the game waits for the key.
cEdCmd Message(const char* text, bool hold, bool choices = false) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kCmdMessage);
  c.m_strText = text;
  c.m_vParam.At(4) = -120;          // offset up from the centre
  c.m_vParam.At(6) = hold ? 0 : 1;  // waits for the key / until the stage ends
  c.m_vParam.At(8) = hold ? 1 : 0;  // the game waits
  c.m_vParam.At(19) = choices ? 1 : 0;
  return c;
}

// A wait of the whole game, in tenths of a second.
cEdCmd GameWait(int tenths) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kCmdGameWait);
  c.m_vParam.At(0) = tenths;
  return c;
}

cEdCmd StageClear() { return MakeCommand(kCmdFamilyChara, kCmdStageClear); }

// ---- the project ----

// The system record's switches the cases need: Space pauses, F1 saves the
// replay through the replay-save dialog, the title offers one entry only
// (`titleEntry`: the free stages or the new story), so that its first row
// leads to that entry's list.
void AdjustSystem(int titleEntry) {
  cEdSystem system;
  ASSERT_TRUE(system.Load("data\\System.dat"));
  system.m_bSpacePause = 1;
  system.m_bAllowReplaySave = 1;
  system.m_bAllowManualReplaySave = 1;
  system.m_bOldFileDialog = 0;
  for (int i = 0; i < system.m_vTitleMenu.GetSize(); ++i)
    system.m_vTitleMenu.At(i).m_bEnabled = i == titleEntry ? 1 : 0;
  ASSERT_TRUE(system.Save("data\\System.dat"));
}

// A stage of one screen (or `size` cells square) with a floor and the hero,
// whose stage-start flow runs `commands`; no status bar, no captions, every
// ranking shown, replays may be saved.
void MakeStage(const std::vector<cEdCmd>& commands, int size = 0) {
  cEdStage stage;
  stage.SetDefault();
  ASSERT_TRUE(stage.SetSize(size ? size : 20, size ? size : 15, 0, 0));
  const int floor = (size ? size : 15) - 2;
  for (int x = 0; x < stage.m_nWidth; ++x) {
    stage.m_vBlockMap.At(stage.CellIndex(x, floor)) = playrec::SolidBlock(x, floor);
    // A large stage is filled, so that it takes a while to read.
    for (int y = 0; size && y < floor; ++y)
      stage.m_vBlockMap.At(stage.CellIndex(x, y)) = playrec::SolidBlock(x, y, 0);
  }
  cEdChara hero = playrec::PlacedChara(3, floor - 1, 0);
  if (!commands.empty()) {
    // The stage-start flow runs its commands marked parallel, at set-up.
    cEdFlow flow = MakeFlow(kTriggerStageStart, {});
    for (cEdCmd c : commands) {
      c.m_bParallel = 1;
      flow.m_vCmd.push_back(c);
    }
    hero.m_vFlow.push_back(flow);
  }
  stage.m_vCharaMap.At(stage.CellIndex(3, floor - 1)) = hero;
  stage.m_bStatusWindow = 0;
  stage.m_bShowStageNo = 0;
  stage.m_bShowReady = 0;
  stage.m_bReplaySave = 1;
  stage.m_vRanking.assign(5, 1);
  ASSERT_TRUE(stage.Save((std::string(kStage) + "_981").c_str()));
}

// ---- the cases ----

// How the game is started: with the stage on its command line, as the
// editor's test play, or from its title through the free stages or a new
// story in the first save slot (on these two roads a close asks first).
enum class Road { Direct, TestPlay, FreePlay, Story };
// How the player brings the game into the state.
enum class Reach {
  Shows,         // nothing: the stage shows it by itself
  Result,        // nothing: the stage clears itself and its result shows
  Pause,         // Space opens the pause menu
  NameEntry,     // F3 on the result opens the ranking's name entry
  RankingTable,  // F3, then Enter in the name entry: the ranking screen
  ReplayDialog,  // F1 opens the replay-save dialog
  Loading,       // nothing: the close comes while the stage is read
  WorldMap,      // nothing: the story's first screen, the world map, shows
};
// How the game is closed.
enum class Close {
  Window,
  Escape,
  SecondStart,
  // A lone Alt (pressed and let go alone: the window, which has no menu bar,
  // goes into its keyboard menu mode), then the window manager's close.
  AltThenWindow,
  // Alt held across F4, let go once the question has the keyboard: on a bare
  // X server the game sees Alt+F4 itself, a window manager takes it and
  // sends its close request instead.
  AltF4,
  // The same, Alt let go a moment after F4, whether the question is up or
  // not.
  AltF4LetGoAtOnce,
  // A chord the window manager takes with Alt held, which the game never
  // sees but for the Alt: Alt+Tab (the game the only window to go to), or
  // Alt and a drag that moves the window; then Escape, once the window
  // manager has let go of the keyboard and the pointer.  Only under a
  // window manager: on a bare X server the game gets the chord's keys and
  // clicks itself.
  AltTabThenEscape,
  AltDragThenEscape,
};
// How the player says yes to the question.
enum class Answer { Return, Click };

struct CloseCase {
  const char* name;
  std::vector<cEdCmd> (*commands)();
  Road road;
  Reach reach;
  Close close;
  Answer answer = Answer::Return;
  // A game closed while it starts has nothing of a run to keep.
  bool started = true;
};

std::vector<cEdCmd> HeldMessage() { return {Message("待て", true)}; }
std::vector<cEdCmd> HeldChoices() { return {Message("進むか？\n#R1.はい\n#R2.いいえ", true, true)}; }
std::vector<cEdCmd> LongGameWait() { return {Message("待機中", false), GameWait(30000)}; }
std::vector<cEdCmd> Nothing() { return {}; }
std::vector<cEdCmd> Cleared() { return {Message("クリア", false), StageClear()}; }
std::vector<cEdCmd> Shown() { return {Message("ここ", false)}; }

// Whether the game is started on its title (where a close later asks first).
bool FromTheTitle(Road road) { return road == Road::FreePlay || road == Road::Story; }

// Whether the close is a window manager's chord.
bool ByWindowManagersChord(Close close) {
  return close == Close::AltTabThenEscape || close == Close::AltDragThenEscape;
}

std::string CaseName(const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; }
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SdlGameClose : public ::testing::TestWithParam<CloseCase> {
 protected:
  void SetUp() override {
    if (!display_.ok()) GTEST_SKIP() << "no X display could be started";
    user_ = std::make_unique<xtest::XUser>();
    if (!user_->ok()) GTEST_SKIP() << "the X display cannot be driven";
    const fs::path root = fs::path(MIRELUNE_SOURCE_DIR) / "assets";
    fs::copy(root / "default", fs::path(dir_.path()) / "data", fs::copy_options::recursive);
    fs::copy(root / "content", fs::path(dir_.path()), fs::copy_options::recursive);
    // The records are written as the editor writes them.
    SetProgramKind(ProgramKind::Editor);
    SetRecordVersion(kDataVersion, false);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);  // our own child, stuck
      waitpid(pid_, nullptr, 0);
    }
    SetProgramKind(ProgramKind::Editor);
  }

  // Starts the game on the desktop.
  void StartGame(Road road) {
    std::vector<std::string> env = gametest::DesktopGameEnvironment(environ);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{MIRELUNE_GAME_PROGRAM, dir_.path()};
    if (!FromTheTitle(road)) args.push_back(kStage);
    if (road == Road::TestPlay) args.push_back("--test-play=@mirelune-close-test-nobody-listens");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  }

  // Waits (generously: a sanitizer build starts slowly) until `done`.
  static bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
    for (int waited = 0; waited < seconds * 1000; waited += 20) {
      if (done()) return true;
      usleep(20000);
    }
    return done();
  }

  // Whether a window is one of the game's (its process named on it).
  bool OfTheGame(xtest::XLib::Window w) {
    if (w == 0) return false;
    const std::vector<unsigned long> pid = user_->Property32(w, "_NET_WM_PID");
    return pid.size() == 1 && static_cast<pid_t>(pid[0]) == pid_;
  }
  // The game's window: the one of the game that takes the keyboard when it
  // shows.
  xtest::XLib::Window GameWindow() {
    xtest::XLib::Window w = 0;
    WaitFor([&] {
      w = user_->Focus();
      return OfTheGame(w) && user_->Pixels(w, kWidth, kHeight).size() == static_cast<size_t>(kWidth) * kHeight;
    });
    return w;
  }

  // Whether the stage shows (its plain background in the four corners) with
  // something drawn in its upper part, right of the hero and above the floor
  // (where the cases' messages, menus and captions show).
  bool SomethingShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    std::uint32_t background = 0;
    if (!PlainCorners(p, &background)) return false;
    for (int y = 40; y < 380; y += 2)
      for (int x = 160; x < kWidth; x += 2)
        if (p[static_cast<size_t>(y) * kWidth + x] != background) return true;
    return false;
  }
  // Whether the stage shows with its floor (a screen stage's thirteenth
  // row) across the screen.
  bool StageShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    std::uint32_t background = 0;
    constexpr size_t kFloor = 13 * 32 + 16;
    return PlainCorners(p, &background) && p[kFloor * kWidth + 8] != background &&
           p[kFloor * kWidth + kWidth - 8] != background;
  }
  // Whether the result of a cleared stage shows: the stage (its plain
  // background in the corners) with the result's line below the floor, the
  // hint to register in the ranking ("F3キーでランキングへ登録", centred on
  // y 456).
  bool ResultShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    std::uint32_t background = 0;
    if (!PlainCorners(p, &background)) return false;
    int ink = 0;
    for (int y = 448; y < 472; ++y)
      for (int x = 160; x < 480; ++x) ink += p[static_cast<size_t>(y) * kWidth + x] != background ? 1 : 0;
    return ink >= 50;
  }
  // Whether the ranking screen shows: over the stage, the ranking table's
  // box (x 184 to 456, y 64 to 417), filled across, and the stage's
  // background beside it.
  bool RankingTableShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    std::uint32_t background = 0;
    if (!PlainCorners(p, &background)) return false;
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * kWidth + x]; };
    for (int y = 120; y < 380; y += 20) {
      if (at(176, y) != background || at(464, y) != background) return false;
      for (int x = 192; x < 450; x += 16)
        if (at(x, y) == background) return false;
    }
    return true;
  }
  // Whether the story's world map shows: the template's map, whose cells are
  // all one chip, repeats every 32 pixels across the screen's upper left,
  // and the hero stands at (288, 224), apart from the chip beside him.
  bool WorldMapShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    if (p.empty()) return false;
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * kWidth + x]; };
    for (int y = 48; y < 192; ++y)
      for (int x = 0; x < 224; ++x)
        if (at(x, y) != at(x + 32, y) || at(x, y) != at(x, y + 32)) return false;
    int hero = 0;
    for (int y = 224; y < 256; ++y)
      for (int x = 288; x < 320; ++x) hero += at(x, y) != at(x - 64, y) ? 1 : 0;
    return hero >= 100;
  }
  // Whether the screen's upper left corner shows the same a fifth of a
  // second later (a fade has ended).
  bool StandsStill() {
    const std::vector<std::uint32_t> before = user_->Pixels(window_, 16, 16);
    usleep(200000);
    return !before.empty() && user_->Pixels(window_, 16, 16) == before;
  }
  // Whether a picture's four corners show one colour, the stage's plain
  // background.
  static bool PlainCorners(const std::vector<std::uint32_t>& p, std::uint32_t* background) {
    if (p.empty()) return false;
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * kWidth + x]; };
    *background = at(kWidth - 8, kHeight - 8);
    return at(8, 48) == *background && at(kWidth - 8, 48) == *background && at(8, kHeight - 8) == *background;
  }

  // Where a list's cursor shows: a picture of 16 rows left of the list's
  // rows (from y 160, 16 apart), from x `cursor` on, beside its plain
  // background at x `plain`.
  struct ListPlace {
    int cursor, plain;
  };
  static constexpr ListPlace kStageList{16, 8};  // the free stages, on the sky
  static constexpr ListPlace kSlotList{162, 161};  // the story's save slots, in their box

  // The row of a list (0 or 1) whose cursor shows, -1 when neither shows one
  // (another screen).  Whatever the fade, the cursor stands apart from the
  // background beside it, which a star of the title's sky does in a few
  // pixels only.
  int ListCursorRow(const ListPlace& list) {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    if (p.empty()) return -1;
    auto ink = [&](int row) {
      int n = 0;
      for (int y = 160 + 16 * row; y < 176 + 16 * row; ++y) {
        const std::uint32_t background = p[static_cast<size_t>(y) * kWidth + list.plain];
        for (int x = list.cursor; x < list.cursor + 16; ++x)
          n += p[static_cast<size_t>(y) * kWidth + x] != background ? 1 : 0;
      }
      return n;
    };
    const int first = ink(0), second = ink(1);
    if (first >= 20 && second < 5) return 0;
    if (second >= 20 && first < 5) return 1;
    return -1;
  }

  // Whether a list's cursor is on its first row.  On the second it is put
  // back with Up first, as a player does whose key moved it one row too far
  // (a loaded machine runs the game's frames late, and a key held across
  // more of them repeats).
  bool OnFirstRow(const ListPlace& list) {
    if (ListCursorRow(list) == 1) PressUntil("Up", [&] { return ListCursorRow(list) == 0; }, 1, 4);
    return ListCursorRow(list) == 0;
  }

  // Whether the title shows its menu's cursor, which it draws once it takes
  // keys (a screen fading in draws none and takes no key): a 32-pixel
  // picture at the menu's first row (x 192, y 240), apart from the
  // background beside it whatever the fade.
  bool TitleCursorShows() {
    const std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    if (p.empty()) return false;
    int n = 0;
    for (int y = 240; y < 272; ++y) {
      const std::uint32_t background = p[static_cast<size_t>(y) * kWidth + 188];
      for (int x = 192; x < 224; ++x) n += p[static_cast<size_t>(y) * kWidth + x] != background ? 1 : 0;
    }
    return n >= 100;
  }

  // Presses a key as a player does: once the screen shows what the key is
  // for (`ready`), held until the screen shows what it brings (`done`), and
  // pressed again only when after a long while the screen still shows no
  // more than what the key is for (it came while the game took no key, as
  // while a screen fades in).  The game reads the keys' state once a
  // frame: a key let go before the next frame of a busy machine would never
  // be seen, and a key held from one screen into the next counts once.
  bool Press(const char* key, const std::function<bool()>& ready, const std::function<bool()>& done) {
    for (int i = 0; i < 3; ++i) {
      if (!WaitFor([&] { return done() || ready(); })) return false;
      if (done()) return true;
      user_->Key(key, true);
      const bool took = WaitFor(done, 20);
      user_->Key(key, false);
      if (took) return true;
    }
    return done();
  }
  // Presses a key (held a few frames, so that the game's poll sees it) until
  // `done`, at most `times` times.
  bool PressUntil(const char* key, const std::function<bool()>& done, int times = 40, int seconds = 1) {
    for (int i = 0; i < times; ++i) {
      if (done()) return true;
      user_->Key(key, true);
      usleep(120000);
      user_->Key(key, false);
      if (WaitFor(done, seconds)) return true;
    }
    return done();
  }
  // Presses a key and lets it go a tenth of a second later, as a finger
  // does.
  void Tap(const char* key) {
    user_->Key(key, true);
    usleep(100000);
    user_->Key(key, false);
  }
  // Whether a window of the game other than its main window (a dialog or a
  // box) has the keyboard.
  bool DialogHasFocus() {
    const xtest::XLib::Window focus = user_->Focus();
    return focus != window_ && OfTheGame(focus);
  }

  // How wide (or high) a window is: its picture can be read up to its edges
  // and no further.
  int Extent(xtest::XLib::Window w, bool across) {
    int readable = 0, beyond = 4096;
    while (beyond - readable > 1) {
      const int mid = (readable + beyond) / 2;
      (user_->Pixels(w, across ? mid : 1, across ? 1 : mid).empty() ? beyond : readable) = mid;
    }
    return readable;
  }
  // Clicks the first button of a box (its "はい"), found in its picture: the
  // buttons are the lowest things drawn on the box's plain face, in one row
  // of equal buttons.  False when no row of buttons shows.
  bool ClickFirstButton(xtest::XLib::Window box) {
    const int w = Extent(box, true), h = Extent(box, false);
    const std::vector<std::uint32_t> p = user_->Pixels(box, w, h);
    if (w < 8 || h < 8 || p.size() != static_cast<size_t>(w) * h) return false;
    const std::uint32_t face = p[static_cast<size_t>(h - 2) * w + 1];
    // The row's left and right ends on a line of the box (w, -1: none).
    auto ends = [&](int y, int* left, int* right) {
      *left = w;
      *right = -1;
      for (int x = 1; x < w - 1; ++x)
        if (p[static_cast<size_t>(y) * w + x] != face) {
          *left = std::min(*left, x);
          *right = x;
        }
      return *right >= 0;
    };
    int bottom = h - 2, left = 0, right = 0;
    while (bottom > 0 && !ends(bottom, &left, &right)) --bottom;
    int top = bottom;
    while (top > 0 && ends(top - 1, &left, &right)) --top;
    if (bottom - top < 8) return false;
    const int middle = (top + bottom) / 2;
    if (!ends(middle, &left, &right) || right - left < 16) return false;
    int x = 0, y = 0;
    if (!user_->Position(box, &x, &y)) return false;
    // A quarter into the row: the middle of the first of two buttons.
    user_->MoveTo(x + left + (right - left) / 4 + 1, y + middle);
    user_->MoveTo(x + left + (right - left) / 4, y + middle);
    usleep(100000);
    user_->Click();
    return true;
  }

  // The exit status of the game once it has ended (-1 killed, -2 still
  // running after `seconds`).
  int ExitStatus(int seconds) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
    if (!ended) return -2;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Project(const char* file) const { return dir_.path() + "/" + file; }

  // Keeps what the window shows in the build's test_output/ (for a case
  // that did not reach its state), named after the case and, under a window
  // manager, after that too (both runs of a case may fail at once).
  std::string KeepPicture() {
    std::vector<std::uint32_t> p = user_->Pixels(window_, kWidth, kHeight);
    if (p.empty()) return "(no picture)";
    fs::create_directories(fs::path(MIRELUNE_BINARY_DIR) / "test_output");
    const std::string wm = xtest::WindowManager();
    const std::string name = std::string("close_") + GetParam().name + (wm.empty() ? "" : "_" + wm) + ".png";
    const std::string png = (fs::path(MIRELUNE_BINARY_DIR) / "test_output" / name).string();
    SavePng(png.c_str(), p.data(), kWidth, kHeight, kWidth);
    return "the window shows " + png;
  }

  xtest::XDisplay display_;
  std::unique_ptr<xtest::XUser> user_;
  testsupport::ScopedTempDir dir_;
  pid_t pid_ = 0;
  xtest::XLib::Window window_ = 0;
};

TEST_P(SdlGameClose, EndsTheGameWithItsSaves) {
  const CloseCase& c = GetParam();
  if (ByWindowManagersChord(c.close) && !display_.managed())
    GTEST_SKIP() << "no window manager takes the chord: the game gets its keys and clicks";
  AdjustSystem(c.road == Road::Story ? kTitleNewStory : kTitleFree);
  MakeStage(c.commands(), c.reach == Reach::Loading ? 512 : 0);
  StartGame(c.road);
  window_ = GameWindow();
  ASSERT_NE(window_, 0u) << "the game's window did not show";

  if (FromTheTitle(c.road)) {
    // The title's only entry leads to its list, whose first row is chosen:
    // the first free stage (this one), or the first save slot (unused, so a
    // new story starts in it).  The list is told by its cursor on the first
    // row.  The free stages' list is a screen of its own, which fades in and
    // takes keys once its cursor follows Down and Up; the save slots are the
    // title's own list, which takes keys as it shows.
    const ListPlace& list = c.road == Road::Story ? kSlotList : kStageList;
    ASSERT_TRUE(Press("z", [&] { return TitleCursorShows(); }, [&] { return ListCursorRow(list) == 0; }))
        << "no list; " << KeepPicture();
    if (c.road == Road::FreePlay) {
      ASSERT_TRUE(PressUntil("Down", [&] { return ListCursorRow(list) == 1; }, 10, 4))
          << "the list took no key; " << KeepPicture();
      ASSERT_TRUE(PressUntil("Up", [&] { return ListCursorRow(list) == 0; }, 10, 4))
          << "the list took no key; " << KeepPicture();
    }
    if (c.reach == Reach::Loading) {
      // The close comes while the stage is read: the key that chooses it is
      // held until the close has asked its question, so the game sees it at
      // its next frame however long that takes.
      ASSERT_TRUE(WaitFor([&] { return OnFirstRow(list); })) << "the list's cursor strayed; " << KeepPicture();
      user_->Key("z", true);
    } else {
      ASSERT_TRUE(Press("z", [&] { return OnFirstRow(list); }, [&] { return ListCursorRow(list) < 0; }))
          << "the list stayed; " << KeepPicture();
    }
  }
  switch (c.reach) {
    case Reach::Shows:
      ASSERT_TRUE(WaitFor([&] { return SomethingShows(); })) << "the stage did not reach the state; " << KeepPicture();
      break;
    case Reach::Pause:
      // Space pauses the stage while it plays: it is held from when the stage
      // shows (fading in, it takes no key) until the pause menu shows.
      ASSERT_TRUE(Press("space", [&] { return StageShows(); }, [&] { return SomethingShows(); }))
          << "no pause menu; " << KeepPicture();
      break;
    case Reach::Result:
    case Reach::NameEntry:
    case Reach::RankingTable:
      ASSERT_TRUE(WaitFor([&] { return ResultShows(); })) << "no result; " << KeepPicture();
      if (c.reach == Reach::Result) break;
      ASSERT_TRUE(PressUntil("F3", [&] { return DialogHasFocus(); })) << "no name entry; " << KeepPicture();
      if (c.reach == Reach::RankingTable) {
        ASSERT_TRUE(PressUntil("Return", [&] { return user_->Focus() == window_; })) << "the name entry stayed";
        ASSERT_TRUE(WaitFor([&] { return RankingTableShows(); })) << "no ranking screen; " << KeepPicture();
      }
      break;
    case Reach::ReplayDialog:
      ASSERT_TRUE(WaitFor([&] { return SomethingShows(); })) << "the stage did not show; " << KeepPicture();
      ASSERT_TRUE(PressUntil("F1", [&] { return DialogHasFocus(); })) << "no replay-save dialog; " << KeepPicture();
      break;
    case Reach::Loading:
      break;
    case Reach::WorldMap:
      // It fades in: the map is there once it stands still.
      ASSERT_TRUE(WaitFor([&] { return WorldMapShows() && StandsStill(); })) << "no world map; " << KeepPicture();
      break;
  }

  switch (c.close) {
    case Close::Window:
      user_->Close(window_);
      break;
    case Close::Escape:
      user_->Keys({"Escape"});
      break;
    case Close::SecondStart: {
      // As a second start does once its player agreed to end this game.
      ASSERT_TRUE(RequestRunningInstanceClose());
      break;
    }
    case Close::AltThenWindow:
      Tap("Alt_L");
      usleep(300000);  // the hand goes to the window's close box
      user_->Close(window_);
      break;
    case Close::AltF4:
    case Close::AltF4LetGoAtOnce:
      user_->Key("Alt_L", true);
      usleep(100000);
      Tap("F4");
      if (c.close == Close::AltF4LetGoAtOnce) {
        usleep(100000);
        user_->Key("Alt_L", false);
      }
      break;
    case Close::AltTabThenEscape:
    case Close::AltDragThenEscape: {
      user_->FollowGrabs(window_);
      user_->Key("Alt_L", true);
      usleep(100000);
      if (c.close == Close::AltTabThenEscape) {
        Tap("Tab");
      } else {
        // Pressed in the middle of the window and dragged down and right;
        // the window follows.
        int x = 0, y = 0;
        ASSERT_TRUE(user_->Position(window_, &x, &y));
        user_->MoveTo(x + kWidth / 2, y + kHeight / 2);
        user_->Button(1, true);
        user_->Drag(60, 60);
        usleep(100000);
        user_->Button(1, false);
      }
      usleep(200000);
      user_->Key("Alt_L", false);
      // Once the window manager has given the keyboard and the pointer back
      // (its Alt+Tab ends with Alt's release), the game's Escape asks.
      ASSERT_TRUE(user_->GrabsEnded(20000)) << "the window manager took nothing, or kept it; " << KeepPicture();
      Tap("Escape");
      break;
    }
  }
  if (FromTheTitle(c.road)) {
    // "終了しますか？": yes, once the question has the keyboard.  A key held
    // until then is let go first, as the hand that held it does.
    const bool asked = WaitFor([&] { return DialogHasFocus(); }, 20);
    if (c.reach == Reach::Loading) user_->Key("z", false);
    if (c.close == Close::AltF4) user_->Key("Alt_L", false);
    ASSERT_TRUE(asked) << "no question; " << KeepPicture();
    usleep(300000);  // the eye finds the box
    if (c.answer == Answer::Click) {
      ASSERT_TRUE(ClickFirstButton(user_->Focus())) << "no button in the question";
    } else {
      Tap("Return");
    }
  }

  const int status = ExitStatus(20);
  ASSERT_NE(status, -2) << "the game still runs 20 s after its close; " << KeepPicture();
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(testsupport::HostFileExists(Project("Mirelune_Game.lock")));
  // The saves of a normal end: the window's place and the player's records;
  // a start that was cut short reports no failure.
  for (const char* saved : {"user_data/Window.dat", "user_data/Replay.dat", "user_data/Free.dat"})
    EXPECT_EQ(testsupport::HostFileExists(Project(saved)), c.started) << saved;
  const std::vector<std::uint8_t> report = testsupport::ReadHostFile(Project("Report_Game.txt"));
  EXPECT_EQ(std::string(report.begin(), report.end()).find("読み込みに失敗"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sdl, SdlGameClose,
    ::testing::Values(
        CloseCase{"HeldMessageByWindow", &HeldMessage, Road::Direct, Reach::Shows, Close::Window},
        CloseCase{"HeldMessageByEscape", &HeldMessage, Road::Direct, Reach::Shows, Close::Escape},
        CloseCase{"HeldMessageInFreePlayByEscapeAndYes", &HeldMessage, Road::FreePlay, Reach::Shows, Close::Escape},
        CloseCase{"HeldMessageInATestPlayByEscape", &HeldMessage, Road::TestPlay, Reach::Shows, Close::Escape},
        CloseCase{"ChoicesByWindow", &HeldChoices, Road::Direct, Reach::Shows, Close::Window},
        CloseCase{"ChoicesByEscape", &HeldChoices, Road::Direct, Reach::Shows, Close::Escape},
        CloseCase{"GameWaitByWindow", &LongGameWait, Road::Direct, Reach::Shows, Close::Window},
        CloseCase{"GameWaitByEscape", &LongGameWait, Road::Direct, Reach::Shows, Close::Escape},
        CloseCase{"PauseMenuByWindow", &Nothing, Road::Direct, Reach::Pause, Close::Window},
        CloseCase{"PauseMenuByEscape", &Nothing, Road::Direct, Reach::Pause, Close::Escape},
        CloseCase{"ResultByWindow", &Cleared, Road::Direct, Reach::Result, Close::Window},
        CloseCase{"ResultByEscape", &Cleared, Road::Direct, Reach::Result, Close::Escape},
        CloseCase{"NameEntryBySecondStart", &Cleared, Road::Direct, Reach::NameEntry, Close::SecondStart},
        CloseCase{"RankingScreenByWindow", &Cleared, Road::Direct, Reach::RankingTable, Close::Window},
        CloseCase{"RankingScreenByEscape", &Cleared, Road::Direct, Reach::RankingTable, Close::Escape},
        CloseCase{"ReplaySaveDialogBySecondStart", &Shown, Road::Direct, Reach::ReplayDialog, Close::SecondStart},
        CloseCase{"StartStageLoadingByWindow", &Nothing, Road::Direct, Reach::Loading, Close::Window, Answer::Return,
                  false},
        CloseCase{"FreeStageLoadingByWindowAndYes", &Nothing, Road::FreePlay, Reach::Loading, Close::Window},
        CloseCase{"WorldMapByAltThenWindowAndYes", &Nothing, Road::Story, Reach::WorldMap, Close::AltThenWindow},
        CloseCase{"WorldMapByAltThenWindowAndClickOnYes", &Nothing, Road::Story, Reach::WorldMap,
                  Close::AltThenWindow, Answer::Click},
        CloseCase{"WorldMapByAltF4AndYes", &Nothing, Road::Story, Reach::WorldMap, Close::AltF4},
        CloseCase{"FreePauseMenuByAltThenWindowAndYes", &Nothing, Road::FreePlay, Reach::Pause, Close::AltThenWindow},
        CloseCase{"FreePauseMenuByAltThenWindowAndClickOnYes", &Nothing, Road::FreePlay, Reach::Pause,
                  Close::AltThenWindow, Answer::Click},
        CloseCase{"FreePauseMenuByAltF4AndYes", &Nothing, Road::FreePlay, Reach::Pause, Close::AltF4},
        CloseCase{"FreePauseMenuByAltF4LetGoAtOnceAndYes", &Nothing, Road::FreePlay, Reach::Pause,
                  Close::AltF4LetGoAtOnce},
        CloseCase{"FreeResultByAltThenWindowAndYes", &Cleared, Road::FreePlay, Reach::Result, Close::AltThenWindow},
        CloseCase{"FreeResultByAltF4AndYes", &Cleared, Road::FreePlay, Reach::Result, Close::AltF4},
        CloseCase{"FreeRankingScreenByAltThenWindowAndYes", &Cleared, Road::FreePlay, Reach::RankingTable,
                  Close::AltThenWindow},
        CloseCase{"FreeRankingScreenByAltF4AndYes", &Cleared, Road::FreePlay, Reach::RankingTable, Close::AltF4},
        CloseCase{"HeldMessageInFreePlayByAltTabThenEscapeAndYes", &HeldMessage, Road::FreePlay, Reach::Shows,
                  Close::AltTabThenEscape},
        CloseCase{"FreePauseMenuByAltDragThenEscapeAndYes", &Nothing, Road::FreePlay, Reach::Pause,
                  Close::AltDragThenEscape}),
    CaseName);

}  // namespace
