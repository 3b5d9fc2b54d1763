/*
 * Three option records built on the record base. Each constructor registers for kDataVersion and
 * clears, and RegisterMembers lists the fields in file order. Read hands the record to
 * ReadWholeOrNothing together with a fix-up lambda. cUserOption's member list depends on the data
 * version, so records from older versions lack the gamepad and replay fields; its fix-up gives
 * those fields defaults and clamps every field into range.
 */
#include "game/user_records.h"

#include <algorithm>

namespace {
constexpr DWORD kGamepadVersion = 952;
constexpr DWORD kReplayModesVersion = 932;
constexpr DWORD kReplayWaitVersion = 934;

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::clamp(v, lo, hi); }
}  // namespace

// Maps a volume step to a level, from index 0 (quietest) to index 10 (0); the default step 7 gives
// -150.
const int g_SoundVolumeTable[kSoundVolumeSteps] = {-10000, -3000, -2000, -1300, -800, -500,
                                                   -300,   -150,  -80,   -30,   0};

// Index n up to 20 reads n/2 seconds; for example, index 7 reads "3.5".
const char* const g_ReplayWaitTexts[kReplayWaitTextCount] = {
    "0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0",  "5.5",
    "6.0", "6.5", "7.0", "7.5", "8.0", "8.5", "9.0", "9.5", "10.0", "OFF", "",
};

// ---- cUserOption -------------------------------------------------------------

cUserOption::cUserOption() {
  RegisterFor(kDataVersion);
  SetDefault();
}

void cUserOption::RegisterMembers(DWORD version) {
  ClearMembers();
  // Only from version 952 does the gamepad field lead the record; older records start with the
  // colour.
  if (version >= kGamepadVersion) AddMember(&m_nGamepad);
  AddMember(&m_nColor);
  AddMember(&m_nMusic);
  AddMember(&m_nSoundVolume);
  AddMember(&m_nRankingEntry);
  AddString(&m_strRankingName);
  // Version 932 adds the two replay fields and 934 the message wait; older records end after the
  // ranking name.
  if (version >= kReplayModesVersion) {
    AddMember(&m_nReplayAutoSave);
    AddMember(&m_nReplayOrder);
  }
  if (version >= kReplayWaitVersion) AddMember(&m_nReplayMessageWait);
}

void cUserOption::SetDefault() {
  Clear();
  m_nGamepad = 1;
  m_nColor = 0;
  m_nMusic = 1;
  // Step 7 of the 0 to 10 volume table.
  m_nSoundVolume = 7;
  m_nRankingEntry = 0;
  m_strRankingName = "aaa";
  m_nReplayAutoSave = 0;
  m_nReplayOrder = 0;
  m_nReplayMessageWait = kReplayWaitOff;
}

void cUserOption::KeepInRange() {
  m_nGamepad = Clamp(m_nGamepad, 0, 1);
  m_nColor = Clamp(m_nColor, 0, kColorChoiceCount - 1);
  m_nMusic = Clamp(m_nMusic, 0, 1);
  m_nSoundVolume = Clamp(m_nSoundVolume, 0, kSoundVolumeSteps - 1);
  m_nRankingEntry = Clamp(m_nRankingEntry, 0, kRankingEntryModes - 1);
  m_nReplayAutoSave = Clamp(m_nReplayAutoSave, 0, kReplayAutoSaveModes - 1);
  m_nReplayOrder = Clamp(m_nReplayOrder, 0, kReplayOrderModes - 1);
  // The wait's top value is kReplayWaitOff itself, so "off" remains a valid setting.
  m_nReplayMessageWait = Clamp(m_nReplayMessageWait, 0, kReplayWaitOff);
}

void cUserOption::Read(cRecordFile* file) {
  // The file version is copied into the fix-up lambda, which gives defaults to the fields that
  // version lacks.
  const DWORD version = g_nFileVersion;
  ReadWholeOrNothing(*this, file, [version](cUserOption& option) {
    if (version < kReplayModesVersion) {
      option.m_nReplayAutoSave = 0;
      // Records older than 932 get auto-save off and order 2, unlike SetDefault's order 0.
      option.m_nReplayOrder = 2;
    }
    if (version < kReplayWaitVersion) option.m_nReplayMessageWait = kReplayWaitOff;
    // Clamping runs last, so it also covers values read from the file; for example, volume 15
    // becomes 10.
    option.KeepInRange();
  });
}

// ---- cReplaySetting ----------------------------------------------------------

cReplaySetting::cReplaySetting() {
  RegisterFor(kDataVersion);
  Clear();
}

void cReplaySetting::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nReplayIndex);
  AddString(&m_strReplayPath);
  AddMember(&m_nReplaySort);
}

void cReplaySetting::Read(cRecordFile* file) {
  ReadWholeOrNothing(*this, file, [](cReplaySetting&) {});
}

// ---- cFreePlay ---------------------------------------------------------------

cFreePlay::cFreePlay() {
  RegisterFor(kDataVersion);
  Clear();
}

void cFreePlay::RegisterMembers(DWORD) {
  ClearMembers();
  AddMember(&m_nFreeIndex);
  AddMember(&m_nFreeReserved);
  AddString(&m_strFreeStage);
}

void cFreePlay::Read(cRecordFile* file) {
  ReadWholeOrNothing(*this, file, [](cFreePlay&) {});
}
