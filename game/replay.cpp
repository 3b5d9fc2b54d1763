/*
 * Records a play as run-length coded input channels plus menu choices, stores it in a replay file
 * with the stage and the save data of the stage start, and names, auto-saves and hand-saves such
 * files. During play, ReplayStageSetup seeds the generator and, when recording, moves the current
 * replay and start save to the previous slots. ReplayFrameInput then records or plays back one
 * frame, and ReplayChoiceMade/ReplayChoiceStart do the same for menus. Key and chooser saves and
 * loads go through the UI thread: the game thread posts a request and waits, and SaveChosenReplay
 * or LoadChosenReplay do the file work and set the done flag.
 */
#include "game/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/fileutil.h"
#include "data/flow.h"
#include "data/log.h"
#include "data/msgbox.h"
#include "data/paths.h"
#include "data/system.h"
#include "game/input.h"
#include "game/save_failure.h"
#include "game/savedata.h"
#include "game/shell_state.h"
#include "media/fileinfo.h"
#include "media/sound.h"
#include "platform/fs/files.h"
#include "platform/thread/clock.h"
#include "platform/win/input.h"

// g_Replay and g_PrevReplay are defined in game/globals.cpp.
bool g_bReplayAutoSaved = false;
bool g_bNextReplayPending = false;
int g_nReplaySaveWhich = 0;
// Counts down once per CheckReplaySaveKeys call; while it is above zero, a refused key stays
// silent.
int g_nReplayKeyCooldown = 0;
bool g_bReplayLoaded = false;

const char* const kReplayNoSpaceMessage =
    "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";

namespace {

constexpr DWORD kClearedVersion = 931;
constexpr DWORD kChoiceVersion = 974;
constexpr DWORD kSaveDataVersion = 173;
constexpr int kPlayModeReplay = 4;
// Frames before a refused F1/F2 may sound again.
constexpr int kRefuseCooldown = 60;
constexpr int kSoundDecide = 1;
constexpr int kSoundError = 3;
// Room kept in a replay path for the number of a taken name (" (nnnnnn)").
constexpr size_t kNumberRoom = 9;

FreeSpaceQuery g_freeSpaceQuery = nullptr;

// Gives the free bytes of the current drive, capped at 2147483647 so the value fits a signed
// 32-bit range. With 5 GB free the result is that cap, still far above the 100 MB the auto-save
// asks for. A failed query gives 0, which the auto-save treats as no room.
long long FreeSpace() {
  if (g_freeSpaceQuery) return g_freeSpaceQuery();
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExA(nullptr, &available, nullptr, nullptr)) return 0;
  return static_cast<long long>(std::min<unsigned long long>(available.QuadPart, 2147483647ULL));
}

// Out-of-range sound numbers are ignored, so a missing system sound never indexes past the table.
void PlaySystemSound(int n) {
  if (n >= 0 && n < g_vecSound.GetSize()) DSPlay(g_vecSound[static_cast<size_t>(n)], 0);
}

// One channel's step of RecordInput: extends the last run or starts one.
void RecordChannel(cVector<std::int16_t>& values, cVector<std::int32_t>& runs, WORD word) {
  // Example: direction words 0, 0, 4 over three frames leave values [0, 4] and runs [2, 1]. The
  // value is kept as a signed 16-bit number, the form the file stores.
  const auto value = static_cast<std::int16_t>(word);
  if (!values.empty() && !runs.empty() && values.back() == value) {
    ++runs.back();
  } else {
    values.push_back(value);
    runs.push_back(1);
  }
}

// Hands out the value of the current run and counts frames within it; when the count reaches the
// run's length, the next run starts. With values [0, 4] and runs [2, 1], three calls give 0, 0, 4
// and leave index 2. The caller checks ChannelExhausted first, because the index is used unchecked
// here.
void PlayChannel(const cVector<std::int16_t>& values, const cVector<std::int32_t>& runs, std::int32_t& index,
                 std::int32_t& pos, WORD& word) {
  word = static_cast<WORD>(values[static_cast<size_t>(index)]);
  ++pos;
  if (pos >= runs[static_cast<size_t>(index)]) {
    pos = 0;
    ++index;
  }
}

// This is also true when the two lists differ in length and the index is past the shorter one.
bool ChannelExhausted(const cVector<std::int16_t>& values, const cVector<std::int32_t>& runs, std::int32_t index) {
  return index < 0 || index >= values.GetSize() || index >= runs.GetSize();
}

// A file name may not hold these characters (nor control characters); a
// stage name that has them would name another folder or no file at all.
void MakeFileNameSafe(std::string& name) {
  // The byte after a double-byte lead byte is skipped unchanged: it belongs to the character and
  // may have the value of one of these symbols.
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsDoubleByteAt(name.c_str() + i)) {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) name[i] = '_';
  }
}

}  // namespace

// ---- cReplay --------------------------------------------------------------------------------

cReplay::cReplay() {
  // Registers the members for the current data version, which is the form in which they are
  // written.
  RegisterFor(kDataVersion);
  Reset();
}

cReplay::cReplay(const cReplay& source) : cRecord(source) {
  *this = source;
  Rewind();
}

cReplay& cReplay::operator=(const cReplay& source) {
  if (this == &source) return *this;
  cRecord::operator=(source);
  m_vDirValues = source.m_vDirValues;
  m_vButtonValues = source.m_vButtonValues;
  m_vDirRuns = source.m_vDirRuns;
  m_vButtonRuns = source.m_vButtonRuns;
  m_vChoices = source.m_vChoices;
  m_nSeed = source.m_nSeed;
  m_bCleared = source.m_bCleared;
  m_nFileVersion = source.m_nFileVersion;
  return *this;
}

// Files older than version 931 hold only the seed, so reading them leaves the cleared mark
// untouched.
void cReplay::RegisterMembers(DWORD version) {
  ClearMembers();
  AddMember(&m_nSeed);
  if (version >= kClearedVersion) AddMember(&m_bCleared);
}

void cReplay::Reset() {
  Clear();
  m_vDirValues.clear();
  m_vButtonValues.clear();
  m_vDirRuns.clear();
  m_vButtonRuns.clear();
  m_vChoices.clear();
  m_nFileVersion = 0;
  Rewind();
}

void cReplay::Rewind() {
  m_nDirIndex = m_nButtonIndex = m_nChoiceIndex = 0;
  m_nDirRunPos = m_nButtonRunPos = 0;
}

void cReplay::Read(cRecordFile* file) {
  // The version is taken before reading because only files from version 974 carry the choice
  // channel. Each later part is read only while the file is undamaged, so a short file stops at
  // the first failure.
  const DWORD version = g_nFileVersion;
  cRecord::Read(file);
  if (!file->Damaged()) m_vDirValues.Read(file);
  if (!file->Damaged()) m_vButtonValues.Read(file);
  if (!file->Damaged() && version >= kChoiceVersion) m_vChoices.Read(file);
  if (!file->Damaged()) m_vDirRuns.Read(file);
  if (!file->Damaged()) m_vButtonRuns.Read(file);
  // Every value has its run: a writer never stores them apart.
  if (m_vDirValues.size() != m_vDirRuns.size() || m_vButtonValues.size() != m_vButtonRuns.size())
    file->MarkDamaged();
}

void cReplay::Write(cRecordFile* file) {
  // The order here must match Read: values, then choices, then runs.
  cRecord::Write(file);
  m_vDirValues.Write(file);
  m_vButtonValues.Write(file);
  m_vChoices.Write(file);
  m_vDirRuns.Write(file);
  m_vButtonRuns.Write(file);
}

void cReplay::RecordInput(WORD directions, WORD buttons) {
  // Each channel is coded on its own, so a held direction with changing buttons still gives one
  // long direction run.
  RecordChannel(m_vDirValues, m_vDirRuns, directions);
  RecordChannel(m_vButtonValues, m_vButtonRuns, buttons);
}

int cReplay::PlayInput(WORD& directions, WORD& buttons) {
  // Both channels are checked before either moves, so they stay in step and the caller's words
  // keep their values at the end.
  if (ChannelExhausted(m_vDirValues, m_vDirRuns, m_nDirIndex) ||
      ChannelExhausted(m_vButtonValues, m_vButtonRuns, m_nButtonIndex))
    return 1;
  PlayChannel(m_vDirValues, m_vDirRuns, m_nDirIndex, m_nDirRunPos, directions);
  PlayChannel(m_vButtonValues, m_vButtonRuns, m_nButtonIndex, m_nButtonRunPos, buttons);
  return 0;
}

void cReplay::RecordInput(const cPlayerInput& input) { RecordInput(input.m_wDirection, input.m_wButton); }

int cReplay::PlayInput(cPlayerInput& input) { return PlayInput(input.m_wDirection, input.m_wButton); }

void cReplay::RecordChoice(int value) { m_vChoices.push_back(value); }

int cReplay::PlayChoice() {
  // Once past the recorded choices, every further menu gets 0.
  if (m_nChoiceIndex < 0 || m_nChoiceIndex >= m_vChoices.GetSize()) return 0;
  return m_vChoices[static_cast<size_t>(m_nChoiceIndex++)];
}

long long cReplay::RecordedFrames() const {
  long long frames = 0;
  // Only the direction channel is counted. Each RecordInput adds one frame to exactly one
  // direction run, so runs [2, 1] mean 3 frames.
  for (std::int32_t run : m_vDirRuns) frames += run;
  return frames;
}

// ---- files ------------------------------------------------------------------------------------

bool WriteReplayFile(cReplay& replay, const char* path, cEdStage& playStage, cEdStage& stageData,
                     cSaveData& saveData) {
  cRecordFile* file = CreateRecordFile(path);
  if (!file) return false;
  // The stage, the replay and the save data go in this order, which is the order ReadReplayFile
  // expects.
  playStage.Write(file, stageData);
  replay.Write(file);
  saveData.Write(file);
  // A failed close counts as a failed write, and the read-only mark is set only after a good
  // close.
  if (!CloseRecordFile(file)) return false;
  SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY);
  return true;
}

bool ReadReplayFile(cReplay& replay, const char* path, cEdStage& playStage, cEdStage& stageData,
                    cSaveData& saveData) {
  cRecordFile* file = OpenRecordFile(path);
  if (!file) return false;
  // The data version of the opened file decides below whether save data follows.
  const DWORD version = g_nFileVersion;
  // A fresh replay: an old file without a choice channel never keeps the
  // choices of the last recording.
  cReplay readReplay;
  cEdStage readStage;
  cSaveData readSave;
  readStage.Read(file);
  if (!file->Damaged()) readReplay.Read(file);
  if (!file->Damaged() && version >= kSaveDataVersion) readSave.Read(file);
  const bool ok = !file->Damaged();
  CloseRecordFile(file);
  if (!ok) return false;

  // The caller's records are replaced only after a full, undamaged read.
  playStage = readStage;
  stageData = readStage;
  // The settings copy drops the placement lists and their maps.
  stageData.m_vBlock.clear();
  stageData.m_vChara.clear();
  stageData.m_vItem.clear();
  stageData.m_vBlockMap.clear();
  stageData.m_vCharaMap.clear();
  stageData.m_vItemMap.clear();
  replay = readReplay;
  // The assignment keeps the target's old playback position, so the version is set and playback
  // rewound after it.
  replay.m_nFileVersion = version;
  replay.Rewind();
  // Files older than version 173 hold no save data; the caller's save data is then left as it was.
  if (version >= kSaveDataVersion) saveData = readSave;
  return true;
}

// The name of a replay file:
//  1. the base: the stage's name (name composition 1) or the stage file's
//     name without folder and extension, with the variation suffix of the
//     live save data, characters a file name cannot hold made "_";
//  2. "YYYY_MMDD_hhmmss_" of the local time, the base, "_CLEAR_" for a
//     cleared play, then "." and the extension "rpl4_981";
//  3. in user_data\rpl4\; a taken name gets " (2)", " (3)", ... before the
//     extension, counting on until a free name is found;
//  4. as a full path.
bool MakeReplayFileName(cString& out, const char* stagePath, int cleared) {
  out = "";
  // An empty stage path gives an empty name and still returns true.
  if (!stagePath || !*stagePath) return true;
  cString extension;
  FormatToString(extension, "rpl4_%s", "981");

  cString base;
  // Name type 1 uses the stage's own name; any other value uses the stage file's name.
  if (g_System.m_nReplayNameType == 1) {
    base = g_Stage.m_strName;
  } else {
    base = stagePath;
    StripDirectory(base);
    StripExtension(base);
  }
  AppendVariationSuffix(base, g_SaveData.m_bVariation, g_SaveData.m_nVariationA, g_SaveData.m_nVariationB);
  MakeFileNameSafe(base.std());

  SYSTEMTIME t{};
  GetLocalTime(&t);
  cString name;
  FormatToString(name, "%04d_%02d%02d_%02d%02d%02d_", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);

  // The whole path must fit a path buffer with room for a number: a long
  // stage name is shortened (never inside a double-byte character).
  cString folder = ProjectPaths[kPathReplayFolder];
  MakeFullPath(folder);
  // Room for "_CLEAR_." is kept even for a play that was not cleared. Example: a full folder path
  // of 40 characters gives 40 + 17 + 8 + 8 + 9 = 82 fixed characters, leaving 177 for the base. A
  // fixed part of MAX_PATH - 1 or more leaves no room for the base.
  const size_t fixed = folder.size() + name.size() + std::strlen("_CLEAR_.") + extension.size() + kNumberRoom;
  const size_t room = fixed < MAX_PATH - 1 ? MAX_PATH - 1 - fixed : 0;
  base.std().resize(SjisSafeLength(base.c_str(), base.size(), room));

  name += base;
  if (cleared) name += "_CLEAR_";
  name += ".";
  name += extension;
  cString path;
  FormatToString(path, "%s%s", ProjectPaths[kPathReplayFolder].c_str(), name.c_str());

  if (FileExists(path.c_str())) {
    char numbered[MAX_PATH];
    // Counts from 2 until a free name turns up. If AddFileNumber cannot form a name, the loop ends
    // with the taken name.
    for (int n = 2;; ++n) {
      if (!AddFileNumber(numbered, path.c_str(), n)) break;
      if (!FileExists(numbered)) {
        path = numbered;
        break;
      }
    }
  }
  // The path is made full only after the free name has been chosen.
  MakeFullPath(path);
  out = path;
  return true;
}

bool MakeReplayFileName(char* out, const char* stagePath, int cleared) {
  cString path;
  MakeReplayFileName(path, stagePath, cleared);
  // The copy is cut to MAX_PATH bytes, terminator included.
  std::snprintf(out, MAX_PATH, "%s", path.c_str());
  return true;
}

// ---- saving -------------------------------------------------------------------------------------

namespace {

// A stage that forbids saving is overridden when the replay setting is 2.
bool StageAllowsReplaySave() { return g_Stage.m_bReplaySave != 0 || ReplayOnSetting() == 2; }

// Writes replay `which` (0 this play, 1 the previous one) to the path; a
// failed write is told to the player and the game goes on (the replay stays
// in memory, so it can still be saved under another name).
bool WriteChosenReplay(int which, const char* path) {
  cReplay& replay = which == 1 ? g_PrevReplay : g_Replay;
  cSaveData& save = which == 1 ? g_PrevSaveDataAtStart : g_SaveDataAtStart;
  if (WriteReplayFile(replay, path, g_Stage, g_StageCopy, save)) return true;
  TellSaveFailure(path);
  return false;
}

}  // namespace

void SetFreeSpaceQuery(FreeSpaceQuery query) { g_freeSpaceQuery = query; }

bool AutoSaveReplay() {
  // No auto-save happens in playback, in test play, on a return to the start stage, or once this
  // play has already tried one.
  if (g_nPlayMode == kPlayModeReplay || !g_System.m_bAllowReplaySave || g_bStartStageReturn || g_bTestPlay ||
      g_bReplayAutoSaved || !StageAllowsReplaySave())
    return false;
  const int option = ReplayAutoSaveOption();
  // Option 0 never saves, option 1 saves cleared plays only, and any other value saves every play.
  if (option == 0 || (option == 1 && !g_Replay.m_bCleared)) return false;
  // The flag is set before the space check, so a full disk gives one message per play rather than
  // one on every later call. ReplayStageSetup clears it.
  g_bReplayAutoSaved = true;
  if (FreeSpace() < kReplayFreeSpaceNeeded) {
    ErrorBox(kReplayNoSpaceMessage);
    ReportLog(kReplayNoSpaceMessage);
    return false;
  }
  // A play with no recorded frame writes no file.
  if (g_Replay.m_vDirValues.empty()) return false;
  g_nReplaySaveWhich = 0;
  cString path;
  MakeReplayFileName(path, g_StagePath.c_str(), g_Replay.m_bCleared);
  return WriteChosenReplay(0, path.c_str());
}

bool CheckReplaySaveKeys() {
  if (g_nPlayMode == kPlayModeReplay || !g_System.m_bAllowReplaySave || !g_System.m_bAllowManualReplaySave)
    return false;
  // This is reset on every call, so the UI thread reads 0 unless this call picked a replay.
  g_nReplaySaveWhich = 0;
  if (g_nReplayKeyCooldown > 0) --g_nReplayKeyCooldown;
  const bool allowed = StageAllowsReplaySave();
  int which = -1;
  // F1 wins when both keys are held. With neither held, nothing happens except that the cooldown
  // runs down.
  if (GetAsyncKeyState(VK_F1) & 0x8000) {
    if (!g_Replay.m_vDirValues.empty() && allowed) which = 0;
  } else if (GetAsyncKeyState(VK_F2) & 0x8000) {
    if (!g_PrevReplay.m_vDirValues.empty() && allowed) which = 1;
  } else {
    return false;
  }
  if (which < 0) {
    // Holding a refused key sounds the error once and then only every 60 calls.
    if (g_nReplayKeyCooldown <= 0) {
      PlaySystemSound(kSoundError);
      g_nReplayKeyCooldown = kRefuseCooldown;
    }
    return false;
  }
  g_nReplaySaveWhich = which;
  PlaySystemSound(kSoundDecide);
  // The chosen replay number travels as the message parameter, and the call waits for the UI
  // thread.
  RequestUiAndWait(g_System.m_bOldFileDialog ? kMsgSaveReplayChooser : kMsgSaveReplayDialog,
                   static_cast<WPARAM>(which));
  return true;
}

bool ChooseReplayFile() {
  // Cleared first, so a request that ends without a load reports false rather than an earlier
  // result.
  g_bReplayLoaded = false;
  RequestUiAndWait(kMsgChooseReplay, 0);
  return g_bReplayLoaded;
}

bool SaveChosenReplay(int which, const char* path) {
  const bool ok = WriteChosenReplay(which, path);
  // The flag is set whether or not the write worked, so the waiting game thread resumes either
  // way.
  g_bUiRequestDone = true;
  return ok;
}

bool LoadChosenReplay(const char* path) {
  g_bReplayLoaded = ReadReplayFile(g_Replay, path, g_Stage, g_StageCopy, g_SaveData);
  if (g_bReplayLoaded) {
    // The replay's own path takes the place of the stage path, so a later ReloadReplayForSetup
    // reads this file again.
    g_StagePath = path;
  } else if (GameUsesEnglish()) {
    ErrorBoxF("Failed to read %s!", path ? path : "");
  } else {
    ErrorBoxF("%s 読み込み失敗！", path ? path : "");
  }
  g_bUiRequestDone = true;
  return g_bReplayLoaded;
}

// ---- recording hooks -----------------------------------------------------------------------------

std::uint32_t ReplayStageSetup() {
  g_bReplayAutoSaved = false;
  std::uint32_t seed;
  // Playback rewinds and reuses the recorded seed, so the same input meets the same random
  // sequence.
  if (g_nPlayMode == kPlayModeReplay) {
    g_Replay.Rewind();
    seed = static_cast<std::uint32_t>(g_Replay.m_nSeed);
  } else {
    seed = timeGetTime();
    if (g_System.m_bAllowReplaySave) {
      // The old start save is moved out before it is overwritten. Likewise, the current replay
      // becomes the previous one before Reset, so F2 keeps saving the play before this one.
      g_PrevSaveDataAtStart = g_SaveDataAtStart;
      g_SaveDataAtStart = g_SaveData;
      g_PrevReplay = g_Replay;
      g_Replay.Reset();
      g_Replay.m_nSeed = static_cast<std::int32_t>(seed);
    }
  }
  SeedRandom(seed);
  return seed;
}

bool ReloadReplayForSetup() {
  g_bNextReplayPending = false;
  return ReadReplayFile(g_Replay, g_StagePath.c_str(), g_Stage, g_StageCopy, g_SaveData);
}

bool ReplayFrameInput(WORD& directions, WORD& buttons) {
  if (g_nPlayMode != kPlayModeReplay) {
    if (g_System.m_bAllowReplaySave) g_Replay.RecordInput(directions, buttons);
    return false;
  }
  // The words are zeroed first: once the replay has ended, PlayInput leaves them alone, and the
  // player then gets no input instead of the live one.
  directions = 0;
  buttons = 0;
  return g_Replay.PlayInput(directions, buttons) == 1;
}

bool ReplayFrameInput(cPlayerInput& input) { return ReplayFrameInput(input.m_wDirection, input.m_wButton); }

void ReplayChoiceMade(int index) {
  if (g_nPlayMode != kPlayModeReplay) g_Replay.RecordChoice(index);
}

int ReplayChoiceStart(int defaultChoice) {
  return g_nPlayMode == kPlayModeReplay ? g_Replay.PlayChoice() : defaultChoice;
}
