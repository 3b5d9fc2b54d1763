// Replays: recording and playing back input frame by frame, choices, the
// replay file byte for byte, older files, damaged and hostile files, the
// hooks of the play scene, file names, the automatic save and the F1/F2 keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/fileutil.h"
#include "data/flow.h"
#include "data/paths.h"
#include "game/input.h"
#include "game/play_link.h"
#include "game/replay.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "media/fileinfo.h"
#include "platform/thread/clock.h"
#include "platform/win/input.h"
#include "play/play_scene.h"
#include "tests/game/game_test_util.h"

namespace {

using gametest::Append;
using gametest::BodyBytes;
using gametest::GameTest;
using gametest::ReadBytes;
using gametest::RecordBytes;
using testsupport::Bytes;

// A scripted input of `frames` frames: direction and button words that hold
// for a few frames and then change.
std::vector<std::pair<WORD, WORD>> Script(int frames) {
  std::vector<std::pair<WORD, WORD>> out;
  std::uint32_t state = 12345;
  WORD dir = 0, buttons = 0;
  for (int i = 0; i < frames; ++i) {
    // A fixed linear congruential step, so every run of the tests gets the same script.
    state = state * 1103515245u + 12345u;
    // The direction changes on about one frame in five, and the buttons only now and then, so
    // words are held for runs of frames and the recording stores runs rather than frames.
    if ((state >> 16) % 5 == 0) dir = static_cast<WORD>((state >> 8) & 15);
    if ((state >> 20) % 7 == 0) buttons = static_cast<WORD>((state >> 4) & 0xFF);
    if (i % 97 == 0) buttons = 0x8001;  // a word with the high bit
    out.emplace_back(dir, buttons);
  }
  return out;
}

long long FreeSpaceFull() { return 0; }
// 2^31 bytes, well above the free space an automatic save needs.
long long FreeSpacePlenty() { return 1LL << 31; }

class ReplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    UseVirtualClock(1000);
    // The replay names below take their leading time stamp from this fixed local time: year,
    // month, day, hour, minute and second, but not the third field, the day of the week.
    SetVirtualLocalTime(SYSTEMTIME{2019, 3, 2, 5, 14, 7, 9, 0});
    SetFreeSpaceQuery(&FreeSpacePlenty);
    // The third value is the automatic-save option: 2 saves every play, 1 only cleared plays and 0
    // none. The second value, when it is not -1, overrides the stage's own replay flag, as the
    // automatic-save cases show.
    SetShellSettingsForTest(false, -1, 2);
    SetUiRequestHandler(nullptr);
    g_nPlayMode = 0;
    g_bTestPlay = false;
    g_bStartStageReturn = false;
    g_bReplayAutoSaved = false;
    g_nReplayKeyCooldown = 0;
    g_System.m_bAllowReplaySave = 1;
    g_System.m_bAllowManualReplaySave = 1;
    g_System.m_bOldFileDialog = 0;
    g_System.m_nReplayNameType = 0;
    MakeStage(g_Stage);
    // The copy is the settings stage that is written and read back as the replay's data section.
    g_StageCopy = g_Stage;
    g_Replay.Reset();
    g_PrevReplay.Reset();
    g_SaveData.Reset(3);
    g_SaveDataAtStart.Reset(3);
    g_PrevSaveDataAtStart.Reset(3);
    g_StagePath = "data\\stg4\\stage01.stg4_981";
  }
  void TearDown() override {
    // The free-space query, the settings and the keyboard state outlive a test, so they are put
    // back here.
    SetFreeSpaceQuery(nullptr);
    SetShellSettingsForTest(false, -1, 0);
    SetUiRequestHandler(nullptr);
    // The keyboard state is shared, so a key left down would start a save in a later test.
    SetKey(VK_F1, false);
    SetKey(VK_F2, false);
    UseRealClock();
    GameTest::TearDown();
  }

  // A small stage as the game holds it: settings, a palette entry and one
  // placement of each kind.
  static void MakeStage(cEdStage& s) {
    s = cEdStage();
    s.m_nWidth = 20;
    s.m_nHeight = 15;
    s.m_nPitch = 32;
    s.m_nPitchShift = 5;
    s.m_nHitLevel = 10;
    s.m_bReplaySave = 1;
    s.m_strName = "First stage";
    s.m_vRanking.assign(5, 1);
    s.m_vBlock.resize(2);
    s.m_vChara.resize(2);
    s.m_vItem.resize(2);
    s.m_vBlockMap.resize(1);
    // Each kind of placement has its own graphic number (3, 4, 5), so a read-back can tell them
    // apart.
    s.m_vBlockMap[0].m_nGraphicNo = 3;
    s.m_vCharaMap.resize(1);
    s.m_vCharaMap[0].m_nGraphicNo = 4;
    s.m_vCharaMap[0].m_nControl = 0;
    s.m_vItemMap.resize(1);
    s.m_vItemMap[0].m_nGraphicNo = 5;
  }

  static std::vector<uint8_t> StageSection(cEdStage& play, cEdStage& data) {
    // The record file with an empty path is only used here to collect bytes in memory; the caller
    // owns it and deletes it once the bytes are copied.
    cRecordFile* file = cRecordFile::ForWriting("");
    play.Write(file, data);
    std::vector<uint8_t> bytes(file->Bytes().begin(), file->Bytes().end());
    delete file;
    return bytes;
  }

  // user_data\rpl4\old.rpl4_981: a file of version 973 (the stage and save
  // layouts are those of 981) without choices, seed 7, 30 quiet frames.
  static void WriteOldFile() {
    std::vector<uint8_t> file = Bytes().u32(973);
    Append(file, StageSection(g_Stage, g_StageCopy));
    Bytes replay;
    // The replay section of version 973: seed 7 and cleared 0, an empty group, one direction value
    // and one button value, both 0, each with a single run of 30; there is no choices group, since
    // choices come only from 974 on.
    replay.u32(2).i32(7).i32(0).u32(0).u32(1).u16(0).u32(1).u16(0).u32(1).i32(30).u32(1).i32(30);
    Append(file, replay);
    Append(file, BodyBytes(g_SaveData));
    testsupport::WriteHostFile("user_data/rpl4/old.rpl4_981", file);
  }

  // A recording with every channel filled.
  static void Record(cReplay& r, int frames, int seed) {
    r.Reset();
    r.m_nSeed = seed;
    for (const auto& [dir, buttons] : Script(frames)) r.RecordInput(dir, buttons);
    // Two choices, 2 then 0, so the choices group holds 2 and 0 in the byte-for-byte test.
    r.RecordChoice(2);
    r.RecordChoice(0);
  }

  static void SetKey(int vk, bool down) {
    BYTE keys[256];
    // The whole state is read first so that only the one key changes; a high bit of 0x80 means the
    // key is down.
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }

  static std::string Host(const cString& winPath) { return HostPath(winPath.c_str()); }
};

// ---- recording and playback -------------------------------------------------------------------

TEST_F(ReplayTest, PlaybackReturnsTheRecordedWordsFrameByFrame) {
  const auto script = Script(1000);
  cReplay r;
  for (const auto& [dir, buttons] : script) r.RecordInput(dir, buttons);
  EXPECT_EQ(r.RecordedFrames(), 1000);
  // The words are held over several frames, so 1000 frames need far fewer values than frames.
  EXPECT_LT(r.m_vDirValues.size(), 400u);  // runs, not frames
  // A copy plays from the start even though the recording has already been made.
  cReplay played = r;
  for (size_t i = 0; i < script.size(); ++i) {
    // The 0xFFFF values show that each played frame overwrites both words.
    WORD dir = 0xFFFF, buttons = 0xFFFF;
    ASSERT_EQ(played.PlayInput(dir, buttons), 0) << i;
    ASSERT_EQ(dir, script[i].first) << i;
    ASSERT_EQ(buttons, script[i].second) << i;
  }
  WORD dir = 77, buttons = 78;
  // Past the end PlayInput returns 1 and leaves both words as they were.
  EXPECT_EQ(played.PlayInput(dir, buttons), 1);
  EXPECT_EQ(dir, 77);
  EXPECT_EQ(buttons, 78);
}

TEST_F(ReplayTest, AQuietPlayIsOneRunPerChannel) {
  cReplay r;
  for (int i = 0; i < 250; ++i) r.RecordInput(0, 0);
  ASSERT_EQ(r.m_vDirValues.size(), 1u);
  ASSERT_EQ(r.m_vButtonValues.size(), 1u);
  EXPECT_EQ(r.m_vDirRuns[0], 250);
  EXPECT_EQ(r.m_vButtonRuns[0], 250);
}

TEST_F(ReplayTest, PlaybackEndsWithTheShorterChannel) {
  cReplay r;
  r.m_vDirValues = {1, 2};
  r.m_vDirRuns = {3, 3};
  r.m_vButtonValues = {5};
  r.m_vButtonRuns = {4};
  WORD dir, buttons;
  int frames = 0;
  while (r.PlayInput(dir, buttons) == 0) ++frames;
  // Directions last 6 frames but buttons only 4, so playback stops after 4.
  EXPECT_EQ(frames, 4);
  // A run of 0 or less still plays one frame.
  cReplay z;
  z.m_vDirValues = {1, 2};
  z.m_vDirRuns = {0, -5};
  z.m_vButtonValues = {7};
  z.m_vButtonRuns = {100};
  frames = 0;
  while (z.PlayInput(dir, buttons) == 0) ++frames;
  // The runs 0 and -5 give the directions 2 frames, fewer than the 100 of the buttons.
  EXPECT_EQ(frames, 2);
}

TEST_F(ReplayTest, ChoicesPlayBackInOrderThenZero) {
  cReplay r;
  r.RecordChoice(3);
  r.RecordChoice(1);
  EXPECT_EQ(r.PlayChoice(), 3);
  EXPECT_EQ(r.PlayChoice(), 1);
  EXPECT_EQ(r.PlayChoice(), 0);
  // Rewind takes the choices back to the first one.
  r.Rewind();
  EXPECT_EQ(r.PlayChoice(), 3);
}

TEST_F(ReplayTest, AssignmentTakesTheRecordingAndKeepsThePlaybackPosition) {
  cReplay a, b;
  Record(a, 50, 9);
  a.m_bCleared = 1;
  WORD d, bt;
  b.RecordInput(1, 1);
  b.RecordChoice(4);
  // b has played one frame and one choice before the assignment.
  b.PlayInput(d, bt);
  b.PlayChoice();
  b = a;
  EXPECT_EQ(b.m_nSeed, 9);
  EXPECT_EQ(b.m_bCleared, 1);
  EXPECT_EQ(b.m_vChoices, a.m_vChoices);
  // The counts stay where b had played to (one frame, one choice), while the recording itself is
  // a's.
  EXPECT_EQ(b.m_nDirRunPos + b.m_nDirIndex, 1);
  EXPECT_EQ(b.m_nChoiceIndex, 1);
}

// ---- the play scene's hooks ----------------------------------------------------------------------

TEST_F(ReplayTest, RecordThenPlayBackThroughTheHooksReproducesInputAndRandomNumbers) {
  const auto script = Script(600);
  g_SaveData.m_nScore = 5;
  // With nothing to play back, the seed is taken from the clock: 424242 here.
  SetVirtualTime(424242);
  const std::uint32_t seed = ReplayStageSetup();
  EXPECT_EQ(seed, 424242u);
  // Setup copies the running save data into the start copy that is saved with the replay.
  EXPECT_EQ(g_SaveDataAtStart.m_nScore, 5);
  std::vector<int> randoms;
  for (const auto& [d, b] : script) {
    WORD dir = d, buttons = b;
    EXPECT_FALSE(ReplayFrameInput(dir, buttons));
    randoms.push_back(Random15());
  }
  ReplayChoiceMade(2);
  const cReplay recorded = g_Replay;

  // A second play: the first becomes the previous recording.
  ReplayStageSetup();
  EXPECT_EQ(g_PrevReplay.m_vDirValues, recorded.m_vDirValues);
  EXPECT_TRUE(g_Replay.m_vDirValues.empty());

  // Playback of the first.
  g_Replay = recorded;
  g_nPlayMode = 4;
  // A different time, to show that playback takes its seed from the recording and not from the
  // clock.
  SetVirtualTime(1);
  EXPECT_EQ(ReplayStageSetup(), 424242u);
  for (size_t i = 0; i < script.size(); ++i) {
    WORD dir = 0x5555, buttons = 0x5555;  // live input is ignored
    ASSERT_FALSE(ReplayFrameInput(dir, buttons));
    ASSERT_EQ(dir, script[i].first);
    ASSERT_EQ(buttons, script[i].second);
    // The same seed gives the same random numbers on each frame as while recording.
    ASSERT_EQ(Random15(), randoms[i]) << i;
  }
  EXPECT_EQ(ReplayChoiceStart(0), 2);
  // Only one choice was recorded, so the second call gets 0.
  EXPECT_EQ(ReplayChoiceStart(0), 0);
  WORD dir = 0, buttons = 0;
  // Returns true once the recorded frames run out.
  EXPECT_TRUE(ReplayFrameInput(dir, buttons));
  g_nPlayMode = 0;
  // Outside playback the given choice is returned as it is.
  EXPECT_EQ(ReplayChoiceStart(1), 1);
}

TEST_F(ReplayTest, PlaybackSetUpReadsTheReplayAgain) {
  Record(g_Replay, 30, 61);
  g_SaveDataAtStart.m_nScore = 9;
  ASSERT_TRUE(WriteReplayFile(g_Replay, "user_data\\rpl4\\r.rpl4_981", g_Stage, g_StageCopy, g_SaveDataAtStart));
  g_StagePath = "user_data\\rpl4\\r.rpl4_981";
  g_nPlayMode = 4;
  // The flag makes setup read the replay file again before a replay is played a second time.
  g_bNextReplayPending = true;
  g_Replay.Reset();
  g_SaveData.m_nScore = 100;  // changed by the play that ended
  ASSERT_TRUE(ReloadReplayForSetup());
  EXPECT_FALSE(g_bNextReplayPending);
  // The save data goes back to the start values from the file, not the 100 left by the earlier
  // play.
  EXPECT_EQ(g_SaveData.m_nScore, 9);
  EXPECT_EQ(ReplayStageSetup(), 61u);
  g_StagePath = "user_data\\rpl4\\gone.rpl4_981";
  // On a failed read g_Replay keeps what it already held.
  EXPECT_FALSE(ReloadReplayForSetup());
  EXPECT_EQ(g_Replay.m_nSeed, 61);
}

TEST_F(ReplayTest, PlayerInputRecordsAreRecordedAndPlayedBack) {
  const auto script = Script(200);
  ReplayStageSetup();
  cPlayerInput input;
  for (const auto& [d, b] : script) {
    input.m_wDirection = d;
    input.m_wButton = b;
    // m_wRecent is set to show below that playback replaces only the two words.
    input.m_wRecent = 0x1234;
    ASSERT_FALSE(ReplayFrameInput(input));
  }
  g_nPlayMode = 4;
  ReplayStageSetup();
  for (const auto& [d, b] : script) {
    input.m_wDirection = 0xFFFF;
    input.m_wButton = 0xFFFF;
    ASSERT_FALSE(ReplayFrameInput(input));
    ASSERT_EQ(input.m_wDirection, d);
    ASSERT_EQ(input.m_wButton, b);
    EXPECT_EQ(input.m_wRecent, 0x1234);  // only the two words are replaced
  }
  EXPECT_TRUE(ReplayFrameInput(input));
  EXPECT_EQ(input.m_wDirection, 0);  // cleared before an exhausted playback
  cReplay r;
  r.RecordInput(input);
  EXPECT_EQ(r.RecordedFrames(), 1);
  // The cPlayerInput overloads also work on a cReplay outside the hooks.
  EXPECT_EQ(r.PlayInput(input), 0);
}

TEST_F(ReplayTest, WithoutReplaySavingNothingIsRecorded) {
  g_System.m_bAllowReplaySave = 0;
  g_Replay.RecordInput(1, 1);
  ReplayStageSetup();
  // With saving turned off, setup neither moves nor clears the recording.
  EXPECT_EQ(g_Replay.m_vDirValues.size(), 1u);  // the last recording stays
  WORD dir = 2, buttons = 2;
  ReplayFrameInput(dir, buttons);
  EXPECT_EQ(g_Replay.m_vDirValues.size(), 1u);
}

// ---- the file ---------------------------------------------------------------------------------------

TEST_F(ReplayTest, FileIsWrittenByteForByteAndReadOnly) {
  Record(g_Replay, 40, -77);
  g_Replay.m_bCleared = 1;
  g_SaveDataAtStart.m_nScore = 31;
  g_StageCopy.m_strName = "settings";
  const char* path = "user_data\\rpl4\\a.rpl4_981";
  ASSERT_TRUE(WriteReplayFile(g_Replay, path, g_Stage, g_StageCopy, g_SaveDataAtStart));

  std::vector<uint8_t> expected = Bytes().u32(981);
  Append(expected, StageSection(g_Stage, g_StageCopy));
  Bytes replay;
  // Seed and cleared as a counted pair of ints, then an empty group.
  replay.u32(2).i32(-77).i32(1).u32(0);
  replay.u32(static_cast<uint32_t>(g_Replay.m_vDirValues.size()));
  // The values are stored as int16, so the 0x8001 word from Script goes through a negative value
  // and must come back as the same 16 bits.
  for (int16_t v : g_Replay.m_vDirValues) replay.u16(static_cast<uint16_t>(v));
  replay.u32(static_cast<uint32_t>(g_Replay.m_vButtonValues.size()));
  for (int16_t v : g_Replay.m_vButtonValues) replay.u16(static_cast<uint16_t>(v));
  // The choices group: 2 and 0 from Record.
  replay.u32(2).i32(2).i32(0);
  replay.u32(static_cast<uint32_t>(g_Replay.m_vDirRuns.size()));
  for (int32_t v : g_Replay.m_vDirRuns) replay.i32(v);
  replay.u32(static_cast<uint32_t>(g_Replay.m_vButtonRuns.size()));
  for (int32_t v : g_Replay.m_vButtonRuns) replay.i32(v);
  Append(expected, replay);
  // The save data written is the stage-start copy passed in.
  Append(expected, BodyBytes(g_SaveDataAtStart));
  EXPECT_EQ(testsupport::ReadHostFile("user_data/rpl4/a.rpl4_981"), expected);
  // The stage section ends with the trailer.
  const std::vector<uint8_t> stage = StageSection(g_Stage, g_StageCopy);
  EXPECT_EQ(std::vector<uint8_t>(stage.end() - 4, stage.end()), std::vector<uint8_t>(Bytes().u32(123456789)));
  // Written files are marked read-only, and that is why WriteReplayFile refuses to write over the
  // file below.
  EXPECT_NE(GetFileAttributesA(path) & FILE_ATTRIBUTE_READONLY, 0u);
  // A read-only file is not replaced.
  EXPECT_FALSE(WriteReplayFile(g_Replay, path, g_Stage, g_StageCopy, g_SaveDataAtStart));
  EXPECT_EQ(testsupport::ReadHostFile("user_data/rpl4/a.rpl4_981"), expected);
}

TEST_F(ReplayTest, ReadingRestoresStageReplayAndSaveData) {
  Record(g_Replay, 300, 99);
  g_Replay.m_bCleared = 1;
  g_SaveDataAtStart.m_nScore = 31;
  // A high variable index shows that the whole variable array goes through the file.
  g_SaveDataAtStart.m_vVariables[1000] = 8;
  g_StageCopy.m_strName = "settings";
  ASSERT_TRUE(WriteReplayFile(g_Replay, "user_data\\rpl4\\a.rpl4_981", g_Stage, g_StageCopy, g_SaveDataAtStart));
  const cReplay recorded = g_Replay;

  cReplay replay;
  cEdStage play, data;
  cSaveData save;
  WORD d, b;
  replay.RecordInput(1, 1);
  // The playback position is moved first so the check below proves that reading starts playback
  // from frame 0.
  replay.PlayInput(d, b);
  ASSERT_TRUE(ReadReplayFile(replay, "user_data\\rpl4\\a.rpl4_981", play, data, save));
  EXPECT_EQ(replay.m_vDirValues, recorded.m_vDirValues);
  EXPECT_EQ(replay.m_vButtonRuns, recorded.m_vButtonRuns);
  EXPECT_EQ(replay.m_vChoices, recorded.m_vChoices);
  EXPECT_EQ(replay.m_nSeed, 99);
  EXPECT_EQ(replay.m_bCleared, 1);
  EXPECT_EQ(replay.m_nDirIndex + replay.m_nDirRunPos, 0);
  // The play stage takes its settings from the data section ("settings"), while the map and
  // placements come from the play section.
  EXPECT_STREQ(play.m_strName.c_str(), "settings");  // the settings come from the stage data
  EXPECT_EQ(play.m_vCharaMap.size(), 1u);
  EXPECT_EQ(play.m_vCharaMap[0].m_nGraphicNo, 4);
  EXPECT_EQ(play.m_vBlock.size(), 2u);
  EXPECT_STREQ(data.m_strName.c_str(), "settings");
  // The data section carries only the settings and the five ranking flags: no placements and no
  // maps.
  EXPECT_TRUE(data.m_vBlock.empty() && data.m_vChara.empty() && data.m_vItem.empty());
  EXPECT_TRUE(data.m_vBlockMap.empty() && data.m_vCharaMap.empty() && data.m_vItemMap.empty());
  EXPECT_EQ(data.m_vRanking.size(), 5u);
  EXPECT_EQ(save.m_nScore, 31);
  EXPECT_EQ(save.m_vVariables[1000], 8);
}

TEST_F(ReplayTest, OldReplaySectionsReadWithTheirVersionsLayout) {
  struct Case {
    uint32_t version;
    bool hasCleared, hasChoices;
  } cases[] = {{930, false, false}, {931, true, false}, {973, true, false}, {974, true, true}};
  for (const Case& c : cases) {
    Bytes b;
    b.u32(c.version).u32(c.hasCleared ? 2 : 1).i32(5);
    if (c.hasCleared) b.i32(1);
    b.u32(0);
    b.u32(2).u16(1).u16(2).u32(1).u16(3);
    if (c.hasChoices) b.u32(1).i32(4);
    // Direction runs of 5 and 6 give 11 frames, the same as the one button run.
    b.u32(2).i32(5).i32(6).u32(1).i32(11);
    cReplay r;
    r.RecordChoice(9);  // a stale choice from the last recording
    r.Reset();
    ASSERT_TRUE(ReadBytes(r, b)) << c.version;
    EXPECT_EQ(r.m_nSeed, 5);
    EXPECT_EQ(r.m_bCleared, c.hasCleared ? 1 : 0);
    EXPECT_EQ(r.m_vChoices.size(), c.hasChoices ? 1u : 0u);
    EXPECT_EQ(r.RecordedFrames(), 11);
  }
}

TEST_F(ReplayTest, AnOldFileWithoutChoicesLeavesNoStaleChoices) {
  Record(g_PrevReplay, 20, 1);
  WriteOldFile();
  // A choice left from before, which the old file must clear.
  g_Replay.RecordChoice(3);
  ASSERT_TRUE(ReadReplayFile(g_Replay, "user_data\\rpl4\\old.rpl4_981", g_Stage, g_StageCopy, g_SaveData));
  EXPECT_TRUE(g_Replay.m_vChoices.empty());
  EXPECT_EQ(g_Replay.m_nSeed, 7);
  g_nPlayMode = 4;
  // In playback with no recorded choices, the choice is 0 and not the given 1.
  EXPECT_EQ(ReplayChoiceStart(1), 0);
}

TEST_F(ReplayTest, ThePlayLearnsTheVersionOfTheReplayPlayedBack) {
  WriteOldFile();
  ASSERT_TRUE(ReadReplayFile(g_Replay, "user_data\\rpl4\\old.rpl4_981", g_Stage, g_StageCopy, g_SaveData));
  EXPECT_EQ(g_Replay.m_nFileVersion, 973u);
  const cReplay copy(g_Replay);
  EXPECT_EQ(copy.m_nFileVersion, 973u);
  // The play's set-up hook hands the version to the play in playback, and
  // 0 in any other play.
  InstallPlayLink();
  g_nPlayMode = 4;
  // Playback setup returns the recorded seed 7.
  EXPECT_EQ(PlayShell().ReplaySetup(), 7u);
  EXPECT_EQ(g_PlayEnv.m_nReplayVersion, 973);
  g_nPlayMode = 3;
  PlayShell().ReplaySetup();
  EXPECT_EQ(g_PlayEnv.m_nReplayVersion, 0);
  // The play environment and the play shell are global and are put back for later tests.
  g_PlayEnv = cPlayEnv();
  SetPlayShell(nullptr);
}

TEST_F(ReplayTest, DamagedFilesFailAndChangeNothing) {
  Record(g_Replay, 200, 3);
  ASSERT_TRUE(WriteReplayFile(g_Replay, "user_data\\rpl4\\good.rpl4_981", g_Stage, g_StageCopy, g_SaveData));
  const std::vector<uint8_t> good = testsupport::ReadHostFile("user_data/rpl4/good.rpl4_981");
  // The replay section starts after the 4-byte version and the stage section.
  const size_t replayAt = 4 + StageSection(g_Stage, g_StageCopy).size();

  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  // Cuts go byte by byte within 64 bytes of the replay section's start and in steps of 53
  // elsewhere.
  for (size_t n = 0; n < good.size(); n += (n < replayAt + 64 && n + 64 > replayAt ? 1 : 53))
    cases.emplace_back("cut at " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + n));
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  cases.emplace_back("newer", patched(0, 982));
  // replayAt + 16 is the direction count: after the member count, the seed, the cleared flag and
  // the empty group.
  cases.emplace_back("huge direction count", patched(replayAt + 16, 0x7FFFFFFF));
  // One value more than the file holds runs the reads past the real data.
  cases.emplace_back("direction count one more", patched(replayAt + 16, static_cast<uint32_t>(g_Replay.m_vDirValues.size() + 1)));
  // replayAt is the count of ints at the head of the replay section.
  cases.emplace_back("huge member count", patched(replayAt, 0x10000));

  cEdStage stageBefore = g_Stage;
  for (const auto& [what, bytes] : cases) {
    testsupport::WriteHostFile("user_data/rpl4/bad.rpl4_981", bytes);
    cReplay replay;
    replay.m_nSeed = 1234;
    // The sentinel values in every output show that a failed read changes none of them, not even
    // the parts read before the damage.
    cEdStage play = stageBefore, data;
    data.m_strName = "kept";
    cSaveData save;
    save.m_nScore = 4321;
    EXPECT_FALSE(ReadReplayFile(replay, "user_data\\rpl4\\bad.rpl4_981", play, data, save)) << what;
    EXPECT_EQ(replay.m_nSeed, 1234) << what;
    EXPECT_STREQ(data.m_strName.c_str(), "kept") << what;
    EXPECT_EQ(play.m_vCharaMap.size(), 1u) << what;
    EXPECT_EQ(save.m_nScore, 4321) << what;
  }
  EXPECT_FALSE(g_bErrorStop);
  EXPECT_FALSE(ReadReplayFile(g_Replay, "user_data\\rpl4\\missing.rpl4_981", g_Stage, g_StageCopy, g_SaveData));
}

TEST_F(ReplayTest, ValuesAndRunsOfDifferentLengthsAreDamage) {
  Bytes b;
  b.u32(981).u32(2).i32(5).i32(0).u32(0);
  b.u32(2).u16(1).u16(2).u32(1).u16(3).u32(0);
  b.u32(1).i32(5).u32(1).i32(11);  // two direction values, one run
  cReplay r;
  EXPECT_FALSE(ReadBytes(r, b));
}

// ---- names ----------------------------------------------------------------------------------------------

TEST_F(ReplayTest, FileNamesFromTheStageTheTimeAndTheMarks) {
  struct Case {
    const char* stagePath;
    int nameType;
    int cleared;
    int variation;
    const char* name;
  } cases[] = {
      {"data\\stg4\\stage01.stg4_981", 0, 1, 0, "2019_0305_140709_stage01_CLEAR_.rpl4_981"},
      {"data\\stg4\\stage01.stg4_981", 0, 0, 0, "2019_0305_140709_stage01.rpl4_981"},
      {"data\\stg4\\stage01.stg4_981", 0, 0, 1, "2019_0305_140709_stage01_c007_2.rpl4_981"},
      {"data\\stg4\\stage01.stg4_981", 1, 1, 0, "2019_0305_140709_First stage_CLEAR_.rpl4_981"},
      {"stage", 0, 0, 0, "2019_0305_140709_stage.rpl4_981"},
  };
  char folder[MAX_PATH] = "user_data\\rpl4\\";
  MakeFullPath(folder);
  for (const Case& c : cases) {
    g_System.m_nReplayNameType = static_cast<std::uint32_t>(c.nameType);
    g_SaveData.m_bVariation = c.variation;
    g_SaveData.m_nVariationA = 7;
    g_SaveData.m_nVariationB = 2;
    cString out;
    EXPECT_TRUE(MakeReplayFileName(out, c.stagePath, c.cleared));
    // The name is the time stamp, then the stage file's base name (or the stage's own name for
    // type 1), then _c007_2 for a variation, _CLEAR_ when cleared, and the replay extension, all
    // in the full replay folder.
    EXPECT_STREQ(out.c_str(), (std::string(folder) + c.name).c_str());
  }
  cString out = "x";
  // An empty or null stage path gives an empty name and still returns true.
  EXPECT_TRUE(MakeReplayFileName(out, "", 1));
  EXPECT_STREQ(out.c_str(), "");
  char buffer[MAX_PATH] = "x";
  EXPECT_TRUE(MakeReplayFileName(buffer, nullptr, 0));
  EXPECT_STREQ(buffer, "");
}

TEST_F(ReplayTest, AStageNameCannotLeaveTheReplayFolder) {
  g_System.m_nReplayNameType = 1;
  g_Stage.m_strName = "..\\..\\evil/na:me*?\"<>|表示";
  cString out;
  MakeReplayFileName(out, "data\\stg4\\a.stg4_981", 0);
  char folder[MAX_PATH] = "user_data\\rpl4\\";
  MakeFullPath(folder);
  EXPECT_STREQ(out.c_str(), (std::string(folder) + "2019_0305_140709_.._.._evil_na_me______表示.rpl4_981").c_str());
  // A very long name is shortened so that the path fits.
  g_Stage.m_strName = std::string(400, 'n').c_str();
  MakeReplayFileName(out, "data\\stg4\\a.stg4_981", 1);
  EXPECT_LT(out.size(), static_cast<size_t>(MAX_PATH));
  // The stage name is shortened, not the suffix.
  EXPECT_NE(out.std().find("_CLEAR_.rpl4_981"), std::string::npos);
}

TEST_F(ReplayTest, TakenNamesAreNumberedAndCountingGoesOnPast999) {
  cString first;
  MakeReplayFileName(first, g_StagePath.c_str(), 1);
  testsupport::WriteHostFile(Host(first), {1});
  // A taken name is skipped even when the file is read-only.
  SetFileAttributesA(first.c_str(), FILE_ATTRIBUTE_READONLY);
  cString second;
  MakeReplayFileName(second, g_StagePath.c_str(), 1);
  // A taken name gets " (2)" before the extension, and then the next free number.
  EXPECT_NE(second.std().find("_CLEAR_ (2).rpl4_981"), std::string::npos) << second.c_str();
  testsupport::WriteHostFile(Host(second), {1});
  cString third;
  MakeReplayFileName(third, g_StagePath.c_str(), 1);
  EXPECT_NE(third.std().find("_CLEAR_ (3).rpl4_981"), std::string::npos) << third.c_str();

  // Takes every number from 3 to 999, so the next free one is 1000.
  for (int n = 3; n <= 999; ++n) {
    char numbered[MAX_PATH];
    ASSERT_TRUE(AddFileNumber(numbered, first.c_str(), n));
    testsupport::WriteHostFile(HostPath(numbered), {});
  }
  cString next;
  MakeReplayFileName(next, g_StagePath.c_str(), 1);
  EXPECT_NE(next.std().find("_CLEAR_ (1000).rpl4_981"), std::string::npos) << next.c_str();
  EXPECT_FALSE(FileExists(next.c_str()));
}

// ---- automatic save ---------------------------------------------------------------------------------

int CountReplayFiles() {
  cVector<cString> files;
  // Counts the files in the replay folder by their extension.
  ListFiles(files, "user_data\\rpl4\\", "rpl4_981");
  return files.GetSize();
}

TEST_F(ReplayTest, AutomaticSaveConditions) {
  struct Case {
    const char* what;
    std::function<void()> set;
    bool saves;
  };
  const std::vector<Case> cases = {
      {"every play", [] {}, true},
      {"playback", [] { g_nPlayMode = 4; }, false},
      {"saving not allowed", [] { g_System.m_bAllowReplaySave = 0; }, false},
      {"start stage", [] { g_bStartStageReturn = true; }, false},
      {"test play", [] { g_bTestPlay = true; }, false},
      {"already saved", [] { g_bReplayAutoSaved = true; }, false},
      {"stage forbids", [] { g_Stage.m_bReplaySave = 0; }, false},
      {"stage forbids, Replay_On 2", [] { g_Stage.m_bReplaySave = 0; SetShellSettingsForTest(false, 2, 2); }, true},
      {"stage forbids, Replay_On 1", [] { g_Stage.m_bReplaySave = 0; SetShellSettingsForTest(false, 1, 2); }, false},
      {"option off", [] { SetShellSettingsForTest(false, -1, 0); }, false},
      {"cleared only, not cleared", [] { SetShellSettingsForTest(false, -1, 1); }, false},
      {"cleared only, cleared", [] { SetShellSettingsForTest(false, -1, 1); g_Replay.m_bCleared = 1; }, true},
      {"nothing recorded", [] { g_Replay.Reset(); }, false},
  };
  for (const Case& c : cases) {
    // Runs the fixture's set-up again so that each case starts from the same globals.
    SetUp();
    Record(g_Replay, 30, 1);
    c.set();
    const int before = CountReplayFiles();
    EXPECT_EQ(AutoSaveReplay(), c.saves) << c.what;
    // A refused save leaves the folder as it was, and a granted one adds exactly one file.
    EXPECT_EQ(CountReplayFiles(), before + (c.saves ? 1 : 0)) << c.what;
    // Refusals are silent: no message box for any case.
    EXPECT_TRUE(gametest::Boxes().empty()) << c.what;
    g_bTestPlay = false;
  }
  EXPECT_FALSE(g_bErrorStop);
}

TEST_F(ReplayTest, AutomaticSaveWritesTheStageStartAndOnlyOnce) {
  Record(g_Replay, 30, 1);
  g_Replay.m_bCleared = 1;
  g_SaveDataAtStart.m_nScore = 12;
  // The file holds the stage-start save data (score 12) and its name carries the cleared mark.
  ASSERT_TRUE(AutoSaveReplay());
  EXPECT_TRUE(g_bReplayAutoSaved);
  // After the first save, g_bReplayAutoSaved refuses every later one.
  EXPECT_FALSE(AutoSaveReplay());
  EXPECT_EQ(CountReplayFiles(), 1);
  cVector<cString> files;
  ListFiles(files, "user_data\\rpl4\\", "rpl4_981");
  EXPECT_NE(files[0].std().find("stage01_CLEAR_"), std::string::npos);
  cReplay r;
  cEdStage play, data;
  cSaveData save;
  ASSERT_TRUE(ReadReplayFile(r, files[0].c_str(), play, data, save));
  EXPECT_EQ(save.m_nScore, 12);
  EXPECT_EQ(r.m_vDirValues, g_Replay.m_vDirValues);
}

TEST_F(ReplayTest, TooLittleFreeSpaceIsReportedOnce) {
  Record(g_Replay, 30, 1);
  SetFreeSpaceQuery(&FreeSpaceFull);
  EXPECT_FALSE(AutoSaveReplay());
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find(kReplayNoSpaceMessage), std::string::npos);
  // The refusal also sets the saved flag, so the message is shown once.
  EXPECT_TRUE(g_bReplayAutoSaved);
  EXPECT_FALSE(AutoSaveReplay());
  EXPECT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_EQ(CountReplayFiles(), 0);
  // The figure of the check is the one of the message: 100 MB.
  SetFreeSpaceQuery([] { return kReplayFreeSpaceNeeded; });
  g_bReplayAutoSaved = false;
  // Exactly the needed space is enough; 104857600 is 100 × 1024 × 1024 bytes.
  EXPECT_TRUE(AutoSaveReplay());
  EXPECT_EQ(kReplayFreeSpaceNeeded, 104857600LL);
}

// A replay that cannot be written is told and the game goes on: nothing
// later is refused, and the play can still be kept once the folder is back.
TEST_F(ReplayTest, AFailedAutomaticSaveIsToldAndTheGameGoesOn) {
  Record(g_Replay, 30, 1);
  RemoveDirectoryA("user_data\\rpl4");
  // A missing folder fails the save with a message but does not set g_bErrorStop.
  EXPECT_FALSE(AutoSaveReplay());
  EXPECT_FALSE(g_bErrorStop);
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("の保存に失敗しました！\n保存先のフォルダがありません。"), std::string::npos)
      << gametest::Boxes()[0];
  CreateDirectoryA("user_data\\rpl4", nullptr);
  cString path;
  MakeReplayFileName(path, g_StagePath.c_str(), 0);
  // The play can still be saved by hand once the folder is back.
  EXPECT_TRUE(SaveChosenReplay(0, path.c_str()));
  EXPECT_EQ(CountReplayFiles(), 1);
}

// ---- F1 and F2 ----------------------------------------------------------------------------------------

std::vector<std::pair<UINT, WPARAM>>& Requests() {
  static std::vector<std::pair<UINT, WPARAM>> requests;
  return requests;
}
void ServeSave(UINT message, WPARAM which) {
  Requests().emplace_back(message, which);
  cString path;
  MakeReplayFileName(path, g_StagePath.c_str(), 0);
  // Answers the UI request by naming the file and saving the recording chosen by the request's
  // WPARAM: 0 for the current play and 1 for the previous one.
  SaveChosenReplay(static_cast<int>(which), path.c_str());
}

TEST_F(ReplayTest, SaveKeysRefuseWithACooldownAndSaveWhenAllowed) {
  Requests().clear();
  SetUiRequestHandler(&ServeSave);
  EXPECT_FALSE(CheckReplaySaveKeys());  // no key
  SetKey(VK_F1, true);  // F1 with nothing recorded
  EXPECT_FALSE(CheckReplaySaveKeys());
  // A refusal starts a 60-call cooldown.
  EXPECT_EQ(g_nReplayKeyCooldown, 60);
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(CheckReplaySaveKeys());
  EXPECT_EQ(g_nReplayKeyCooldown, 1);
  EXPECT_FALSE(CheckReplaySaveKeys());
  // Each call counts the cooldown down; once it ends with the key still down, the refusal comes
  // again and the count restarts at 60.
  EXPECT_EQ(g_nReplayKeyCooldown, 60);  // the refusal sounds again
  EXPECT_TRUE(Requests().empty());

  Record(g_Replay, 10, 1);
  EXPECT_TRUE(CheckReplaySaveKeys());
  ASSERT_EQ(Requests().size(), 1u);
  // With a recording, F1 asks for a save of the current play (0) through the request handler.
  EXPECT_EQ(Requests()[0], std::make_pair(UINT{1033}, WPARAM{0}));
  EXPECT_EQ(CountReplayFiles(), 1);

  SetKey(VK_F1, false);
  SetKey(VK_F2, true);
  EXPECT_FALSE(CheckReplaySaveKeys());  // no previous play
  Record(g_PrevReplay, 10, 1);
  g_System.m_bOldFileDialog = 1;
  EXPECT_TRUE(CheckReplaySaveKeys());
  // F2 asks for the previous play (1); the message number depends on m_bOldFileDialog.
  EXPECT_EQ(Requests().back(), std::make_pair(UINT{1028}, WPARAM{1}));
  EXPECT_EQ(g_nReplaySaveWhich, 1);
  EXPECT_EQ(CountReplayFiles(), 2);

  g_Stage.m_bReplaySave = 0;
  // Either a stage that forbids replays or turning off manual saving refuses both keys, and no
  // request is sent.
  EXPECT_FALSE(CheckReplaySaveKeys());
  g_System.m_bAllowManualReplaySave = 0;
  g_Stage.m_bReplaySave = 1;
  EXPECT_FALSE(CheckReplaySaveKeys());
  EXPECT_EQ(Requests().size(), 2u);
}

// ---- loading with the chooser -----------------------------------------------------------------------

std::string& ChosenPath() {
  static std::string path;
  return path;
}
void ServeLoad(UINT message, WPARAM) {
  ASSERT_EQ(message, 1027u);
  // Answers the chooser request by loading the path the test set.
  LoadChosenReplay(ChosenPath().c_str());
}

TEST_F(ReplayTest, ChooseReplayFileLoadsOrReportsTheFile) {
  SetUiRequestHandler(&ServeLoad);
  Record(g_Replay, 10, 55);
  ASSERT_TRUE(WriteReplayFile(g_Replay, "user_data\\rpl4\\r.rpl4_981", g_Stage, g_StageCopy, g_SaveData));
  std::vector<uint8_t> bytes = testsupport::ReadHostFile("user_data/rpl4/r.rpl4_981");
  // Half a file, which must fail to load.
  bytes.resize(bytes.size() / 2);
  testsupport::WriteHostFile("user_data/rpl4/bad.rpl4_981", bytes);
  g_Replay.Reset();

  ChosenPath() = "user_data\\rpl4\\bad.rpl4_981";
  EXPECT_FALSE(ChooseReplayFile());
  ASSERT_EQ(gametest::Boxes().size(), 1u);
  EXPECT_NE(gametest::Boxes()[0].find("bad.rpl4_981"), std::string::npos);
  EXPECT_FALSE(g_bErrorStop);
  // A failed load leaves g_Replay as reset.
  EXPECT_EQ(g_Replay.m_nSeed, 0);

  ChosenPath() = "user_data\\rpl4\\r.rpl4_981";
  EXPECT_TRUE(ChooseReplayFile());
  EXPECT_EQ(g_Replay.m_nSeed, 55);
  // A loaded replay becomes the stage path of the play.
  EXPECT_STREQ(g_StagePath.c_str(), "user_data\\rpl4\\r.rpl4_981");
}

}  // namespace
