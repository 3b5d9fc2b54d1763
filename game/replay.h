// Replays: the record of one play of one stage (player 0's input of every
// frame as two run-length coded 16-bit channels, the answers given in
// choice menus, the random seed, the cleared mark), the replay file that
// stores it with the stage as played and the save data of the stage start,
// the naming of replay files, the automatic save at the end of a play and
// the F1/F2 save keys.
//
// Replay file (user_data\rpl4\*.rpl4_981): u32 data version; the stage in
// the write-all form ending with the trailer 123456789; the replay (u32 1 or
// 2 raw members: seed, cleared from 931; u32 0; then u32 n + n int16
// direction values, the same for button values, u32 n + n int32 choices
// (read from 974), the direction runs and the button runs as u32 n + n
// int32); the save data of the stage start (read from 173).  Written
// read-only.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/cstring.h"
#include "data/record.h"
#include "data/stage.h"
#include "platform/base/wintypes.h"

class cPlayerInput;
class cSaveData;

class cReplay : public cRecord {
 public:
  cReplay();
  // A copy takes the recording; its playback starts at the beginning.
  cReplay(const cReplay& source);
  // Takes the recording (five channels, seed, cleared mark, file version)
  // and leaves the playback position of this replay as it was.
  cReplay& operator=(const cReplay& source);

  void RegisterMembers(DWORD version) override;
  // Channels whose value and run lists differ in length mark the file damaged.
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Empties the recording, clears the seed, the cleared mark and the file
  // version, rewinds.
  void Reset();
  // Back to the first frame and the first choice.
  void Rewind();

  // Appends one frame of input: word 0 the direction bits, word 1 the button
  // bits of player 0.
  void RecordInput(WORD directions, WORD buttons);
  // Writes the next recorded frame into the two words and returns 0; returns
  // 1 (words untouched) once either channel is exhausted.
  int PlayInput(WORD& directions, WORD& buttons);
  // The same with a player's input record: its direction and button bits.
  void RecordInput(const cPlayerInput& input);
  int PlayInput(cPlayerInput& input);
  void RecordChoice(int value);
  // The next recorded choice; 0 once they are used up.
  int PlayChoice();
  // Frames recorded in the direction channel.
  long long RecordedFrames() const;

  cVector<std::int16_t> m_vDirValues;
  cVector<std::int16_t> m_vButtonValues;
  cVector<std::int32_t> m_vDirRuns;
  cVector<std::int32_t> m_vButtonRuns;
  cVector<std::int32_t> m_vChoices;
  std::int32_t m_nSeed = 0;
  std::int32_t m_bCleared = 0;  // from 931
  std::int32_t m_nDirIndex = 0;
  std::int32_t m_nButtonIndex = 0;
  std::int32_t m_nChoiceIndex = 0;
  std::int32_t m_nDirRunPos = 0;
  std::int32_t m_nButtonRunPos = 0;
  // The data version of the file the recording was read from; 0 for a
  // recording made by this program.
  std::uint32_t m_nFileVersion = 0;
};

// Writes the play stage with the settings of `stageData`, the replay and the
// save data, then marks the file read-only.  False when it could not be
// written (the error stop, a folder missing, a full disk).
bool WriteReplayFile(cReplay& replay, const char* path, cEdStage& playStage, cEdStage& stageData,
                     cSaveData& saveData);
// Reads a replay file.  Everything is read into copies first: a missing,
// newer or damaged file gives false and changes none of the four records.
// On success the replay starts at its first frame, and `stageData` holds
// the stage's settings without palettes and placements.
bool ReadReplayFile(cReplay& replay, const char* path, cEdStage& playStage, cEdStage& stageData,
                    cSaveData& saveData);
// The full path of a new replay file for a play of `stagePath` (see the
// naming in replay.cpp); "" for an empty stage path.  A taken name gets
// " (2)", " (3)", ... before its extension.  Always true.
bool MakeReplayFileName(cString& out, const char* stagePath, int cleared);
bool MakeReplayFileName(char* out, const char* stagePath, int cleared);

// The automatic save at the end of a play; true when a file was written.
bool AutoSaveReplay();
// The F1 (this play) and F2 (previous play) save keys, once per play frame;
// true when a save was carried out (the caller skips the rest of its frame).
bool CheckReplaySaveKeys();
// Has the UI thread show the file chooser to load a replay and waits; true
// when a replay was loaded.
bool ChooseReplayFile();

// What the UI thread does once the player accepted a save (messages 1028
// and 1033): which 0 writes g_Replay with g_SaveDataAtStart, 1 g_PrevReplay
// with g_PrevSaveDataAtStart, both with g_Stage and g_StageCopy.  A failed
// write stops the game.  Sets the request's done flag.
bool SaveChosenReplay(int which, const char* path);
// What the UI thread does once the player chose a replay to load (message
// 1027): reads it into g_Replay, g_Stage, g_StageCopy and g_SaveData and
// remembers its path in g_StagePath.  A file that cannot be read is
// reported and changes nothing; the game goes on.  Sets the done flag.
bool LoadChosenReplay(const char* path);
// The result of the last load request served by the UI thread.
extern bool g_bReplayLoaded;

// ---- recording hooks of the play scene ----------------------------------------------------
// At every stage set-up: returns the seed of the play (the replay's own in
// playback, else the clock's) after preparing the recording, and seeds the
// random generator with it.
std::uint32_t ReplayStageSetup();
// At a stage set-up in playback, before the stage is built: reads the
// replay named by g_StagePath again (the next one of the list when the play
// scene stored its path and set g_bNextReplayPending, which is cleared)
// into g_Replay, g_Stage, g_StageCopy and g_SaveData.  False, with nothing
// changed, when the file cannot be read.
bool ReloadReplayForSetup();
// Once per play frame after the input was polled: records player 0's input,
// or in playback replaces it by the recorded one.  True when the replay has
// ended (playback only).
bool ReplayFrameInput(WORD& directions, WORD& buttons);
bool ReplayFrameInput(cPlayerInput& input);
// A choice menu closed with `index` (recorded outside playback).
void ReplayChoiceMade(int index);
// The cursor a choice menu starts on: the recorded answer in playback, else
// `defaultChoice`.
int ReplayChoiceStart(int defaultChoice);

// The free space the automatic save asks for, and its message.
constexpr long long kReplayFreeSpaceNeeded = 100LL * 1024 * 1024;
extern const char* const kReplayNoSpaceMessage;
// Test hook: how the free space is asked (null: the current drive's).
using FreeSpaceQuery = long long (*)();
void SetFreeSpaceQuery(FreeSpaceQuery query);

extern cReplay g_Replay;
extern cReplay g_PrevReplay;
extern bool g_bReplayAutoSaved;
extern bool g_bNextReplayPending;
extern int g_nReplaySaveWhich;
extern int g_nReplayKeyCooldown;
