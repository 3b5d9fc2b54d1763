// System.ini: defaults from the project's key table, the line and comment
// rules, the Exit line, the replay keys and their clamps, long keys and values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/msgbox.h"
#include "data/system.h"
#include "game/systemini.h"
#include "tests/support/temp_dir.h"

namespace {

// The key table of a new project.
const cVector<cEdIniKey>& Keys() {
  static cEdSystem system;
  return system.m_vIniKeys;
}

SYSTEMINIDATA Defaults() {
  SYSTEMINIDATA ini;
  std::memset(&ini, 0x5A, sizeof(ini));
  SetSystemIniDefaults(ini, Keys());
  return ini;
}

bool Parse(const std::string& text, SYSTEMINIDATA& ini) {
  return ParseSystemIni(reinterpret_cast<const unsigned char*>(text.data()), text.size(), ini, Keys());
}

TEST(SystemIni, DefaultsComeFromTheKeyTable) {
  SYSTEMINIDATA ini = Defaults();
  EXPECT_EQ(ini.Direct3D, 2);
  EXPECT_EQ(ini.WindowMode, 0);
  EXPECT_EQ(ini.Bpp, 0);
  EXPECT_EQ(ini.VSync, 2);
  EXPECT_EQ(ini.D3D_FontCache, 0);
  EXPECT_EQ(ini.DD_FontCache, 1);
  EXPECT_EQ(ini.DD_VideoStretch, 0);
  EXPECT_EQ(ini.ShowFps, 1);
  EXPECT_STREQ(ini.FreeStage, "");
  EXPECT_EQ(ini.English, 0);
  EXPECT_EQ(ini.Midi_DirectMusic, 1);
  // Replay keys become "not given"; their values stay as they were.
  EXPECT_EQ(ini.Replay_On.bGiven, 0);
  EXPECT_EQ(ini.Replay_On.nValue, 0x5A5A5A5A);
}

TEST(SystemIni, DefaultsFollowTheProject) {
  cEdSystem system;
  system.m_vIniKeys.At(0).SetNumber("Direct3D", 0);
  system.m_vIniKeys.At(8).SetText("FreeStage", "data\\stg4\\a.stg4_981");
  SYSTEMINIDATA ini;
  SetSystemIniDefaults(ini, system.m_vIniKeys);
  EXPECT_EQ(ini.Direct3D, 0);
  EXPECT_STREQ(ini.FreeStage, "data\\stg4\\a.stg4_981");
  // A default too long to be a path gives no start stage at all.
  system.m_vIniKeys.At(8).SetText("FreeStage", std::string(300, 'a').c_str());
  SetSystemIniDefaults(ini, system.m_vIniKeys);
  EXPECT_STREQ(ini.FreeStage, "");
  // A project that renamed a key reads it by its own name.
  system.m_vIniKeys.At(7).SetNumber("Fps", 1);
  SetSystemIniDefaults(ini, system.m_vIniKeys);
  ASSERT_TRUE(ParseSystemIni(reinterpret_cast<const unsigned char*>("Fps=2\nShowFps=0\nExit\n"), 21, ini,
                             system.m_vIniKeys));
  EXPECT_EQ(ini.ShowFps, 2);
}

struct LineCase {
  const char* text;
  bool ok;
  int direct3D, windowMode, showFps;
};

TEST(SystemIni, LinesCommentsAndTheExitLine) {
  const LineCase cases[] = {
      {"Direct3D=1\nExit\n", true, 1, 0, 1},
      {"Direct3D =1\r\nExit\r\n", true, 1, 0, 1},          // blanks and CR dropped from the key
      {" Direct3D\t=1\nExit\n", true, 1, 0, 1},
      {"Direct3D= 1\nExit\n", true, 0, 0, 1},               // a blank right after "=": empty value, 0
      {"ShowFps=2/comment\nExit\n", true, 2, 0, 2},
      {"ShowFps=2 comment\nExit\n", true, 2, 0, 2},
      {"ShowFps=x\nExit\n", true, 2, 0, 0},
      {"ShowFps=-3\nExit\n", true, 2, 0, -3},
      {"Direct3D=1 WindowMode=1\nExit\n", true, 1, 1, 1},   // two entries on one line
      {"/Direct3D=1\nExit\n", true, 2, 0, 1},               // a comment line
      {"ShowFps=2 /Direct3D=1\nExit\n", true, 2, 0, 2},     // a comment after a value
      {"ShowFps=2/Exit\nDirect3D=0\nExit\n", true, 0, 0, 2},// "/Exit" is no Exit line
      {"direct3d=1\nExit\n", true, 2, 0, 1},                // case-sensitive
      {"\n\n\nExit\n", true, 2, 0, 1},
      {"Direct3D=1\nExit", false, 1, 0, 1},                 // Exit without its line feed
      {"Direct3D=1\n", false, 1, 0, 1},                     // no Exit line: applied, but failed
      {"Direct3D=1", false, 2, 0, 1},                       // end inside a value
      {"", false, 2, 0, 1},
      {"Direct3D=1\nWindowMode=1\n<NUL>garbage", true, 1, 1, 1},  // a NUL ends reading
      {"WindowMode=1<NUL>garbage", true, 2, 1, 1},                // also inside a value
      {"Direct3D=0\nExit\nDirect3D=1\n", true, 0, 0, 1},    // nothing after Exit is read
      {"ShowFps=1\r\nExit\r\n", true, 2, 0, 1},             // CR in a value: still the number
      {"Exit \r\nDirect3D=0\nExit\n", true, 2, 0, 1},       // blanks dropped from the key: Exit
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    SYSTEMINIDATA ini = Defaults();
    std::string text = c.text;
    if (const size_t nul = text.find("<NUL>"); nul != std::string::npos) text.replace(nul, 5, 1, '\0');
    EXPECT_EQ(Parse(text, ini), c.ok);
    EXPECT_EQ(ini.Direct3D, c.direct3D);
    EXPECT_EQ(ini.WindowMode, c.windowMode);
    EXPECT_EQ(ini.ShowFps, c.showFps);
  }
}

TEST(SystemIni, ReplayKeysAreClamped) {
  struct Case {
    const char* line;
    int given, value;
  };
  const Case onCases[] = {{"Replay_On=0", 1, 0}, {"Replay_On=2", 1, 2}, {"Replay_On=5", 1, 2},
                          {"Replay_On=-1", 0, 77}, {"Replay_On=", 1, 0}};
  for (const Case& c : onCases) {
    SCOPED_TRACE(c.line);
    SYSTEMINIDATA ini = Defaults();
    ini.Replay_On.nValue = 77;
    ASSERT_TRUE(Parse(std::string(c.line) + "\nExit\n", ini));
    EXPECT_EQ(ini.Replay_On.bGiven, c.given);
    EXPECT_EQ(ini.Replay_On.nValue, c.value);
  }
  const Case waitCases[] = {{"Replay_AutomaticMessageProgress=21", 1, 21},
                            {"Replay_AutomaticMessageProgress=22", 1, 20},
                            {"Replay_AutomaticMessageProgress=999999999999", 1, 20},
                            {"Replay_AutomaticMessageProgress=0", 1, 0},
                            {"Replay_AutomaticMessageProgress=-1", 0, 77}};
  for (const Case& c : waitCases) {
    SCOPED_TRACE(c.line);
    SYSTEMINIDATA ini = Defaults();
    ini.Replay_AutomaticMessageProgress.nValue = 77;
    ASSERT_TRUE(Parse(std::string(c.line) + "\nExit\n", ini));
    EXPECT_EQ(ini.Replay_AutomaticMessageProgress.bGiven, c.given);
    EXPECT_EQ(ini.Replay_AutomaticMessageProgress.nValue, c.value);
  }
  SYSTEMINIDATA ini = Defaults();
  ASSERT_TRUE(Parse("Replay_AutomaticSave=1 Replay_PlaybackOrder=3\nExit\n", ini));
  EXPECT_EQ(ini.Replay_AutomaticSave.bGiven, 1);
  EXPECT_EQ(ini.Replay_AutomaticSave.nValue, 1);
  EXPECT_EQ(ini.Replay_PlaybackOrder.bGiven, 1);
  EXPECT_EQ(ini.Replay_PlaybackOrder.nValue, 2);
  // Setting the defaults again forgets that they were given.
  SetSystemIniDefaults(ini, Keys());
  EXPECT_EQ(ini.Replay_AutomaticSave.bGiven, 0);
  EXPECT_EQ(ini.Replay_AutomaticSave.nValue, 1);
}

TEST(SystemIni, FreeStagePaths) {
  struct Case {
    std::string line;
    std::string stored;
  };
  const Case cases[] = {
      {"FreeStage=data\\stg4\\a.stg4", "data\\stg4\\a.stg4"},
      {"FreeStage=data\\stg4\\a.stg4\r", "data\\stg4\\a.stg4\r"},  // CR LF: the CR stays
      {"FreeStage=data\\stg4\\a.stg4 /start here", "data\\stg4\\a.stg4"},
      {"FreeStage=a", "old"},                                         // fewer than 2 characters
      {"FreeStage=" + std::string(259, 'p'), std::string(259, 'p')},
      {"FreeStage=" + std::string(260, 'p'), "old"},                  // more than 259
      {"FreeStage=" + std::string(100000, 'p'), "old"},               // any length is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    SYSTEMINIDATA ini = Defaults();
    std::strcpy(ini.FreeStage, "old");
    ASSERT_TRUE(Parse(c.line + "\nExit\n", ini));
    EXPECT_EQ(std::string(ini.FreeStage), c.stored);
  }
}

TEST(SystemIni, LongKeysAndTheEntryLimit) {
  SYSTEMINIDATA ini = Defaults();
  // A key of any length is read whole and matches nothing.
  EXPECT_TRUE(Parse(std::string(5000, 'K') + "Direct3D=1\nExit\n", ini));
  EXPECT_EQ(ini.Direct3D, 2);
  // After 10000 entries reading ends with success, even without Exit.
  std::string many;
  for (int i = 0; i < kSystemIniMaxEntries; ++i) many += "x\n";
  many += "Direct3D=1\n";
  ini = Defaults();
  EXPECT_TRUE(Parse(many, ini));
  EXPECT_EQ(ini.Direct3D, 2);
}

std::vector<std::string> g_boxes;
int RecordBox(const char* text, const char* caption, UINT) {
  g_boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

TEST(SystemIni, StartUpFallsBackToTheDefaultsOnce) {
  testsupport::ScopedTempDir dir;
  SetMessageBoxHandler(&RecordBox);
  g_boxes.clear();
  SYSTEMINIDATA ini{};
  // Lines applied before the missing Exit line are taken back.
  testsupport::WriteHostFile(dir.path() + "/System.ini", testsupport::Bytes().raw("Direct3D=0\nReplay_On=1\n"));
  EXPECT_FALSE(LoadSystemIni("System.ini", ini, Keys()));
  EXPECT_EQ(ini.Direct3D, 2);
  EXPECT_EQ(ini.Replay_On.bGiven, 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "エラー|System.ini の読み込みに失敗しました！");
  // A good file is taken silently.
  testsupport::WriteHostFile(dir.path() + "/System.ini", testsupport::Bytes().raw("Direct3D=0\nExit\n"));
  EXPECT_TRUE(LoadSystemIni("System.ini", ini, Keys()));
  EXPECT_EQ(ini.Direct3D, 0);
  EXPECT_EQ(g_boxes.size(), 1u);
  SetMessageBoxHandler(nullptr);
}

TEST(SystemIni, ReadsTheFile) {
  testsupport::ScopedTempDir dir;
  SYSTEMINIDATA ini = Defaults();
  EXPECT_FALSE(ReadSystemIni("System.ini", ini, Keys()));  // missing
  testsupport::WriteHostFile(dir.path() + "/System.ini",
                             testsupport::Bytes().raw("/ settings\r\nDirect3D=0\r\nEnglish=1\r\nExit\r\n"));
  EXPECT_TRUE(ReadSystemIni("System.ini", ini, Keys()));
  EXPECT_EQ(ini.Direct3D, 0);
  EXPECT_EQ(ini.English, 1);
}

}  // namespace
