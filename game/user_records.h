// The game's own settings records in the player's folder user_data\: the
// user options (Option.dat), the replay-list position (Replay.dat) and the
// free-stage list position (Free.dat).  The editor has no such records.
//
// All three are record-base files.  A file that cannot be read whole changes
// nothing: the record keeps what it held before the load.
#pragma once

#include <cstdint>

#include "data/cstring.h"
#include "data/record.h"

// Ranges of the user options (the options scene keeps them inside; values
// read from a file are brought inside, so every table they index is safe).
constexpr int kColorChoiceCount = 24;     // 8-bit palette choices 0..23
constexpr int kSoundVolumeSteps = 11;     // 0..10
constexpr int kRankingEntryModes = 4;     // 0..3
constexpr int kReplayAutoSaveModes = 3;   // 0..2
constexpr int kReplayOrderModes = 3;      // 0..2
constexpr int kReplayWaitOff = 21;        // 0..20 = n / 2 seconds, 21 = off
constexpr int kReplayWaitTextCount = 23;  // 0..21 and the empty end

// DirectSound volume (hundredths of a decibel) of each sound volume step.
extern const int g_SoundVolumeTable[kSoundVolumeSteps];
// The shown texts of the replay message wait: "0.0", "0.5", ... "10.0",
// "OFF", and "" ending the table.
extern const char* const g_ReplayWaitTexts[kReplayWaitTextCount];

// The player's options (user_data\Option.dat).
class cUserOption : public cRecord {
 public:
  cUserOption();
  void RegisterMembers(DWORD version) override;
  // The record base's read, then the fixes of older files and the ranges.
  void Read(cRecordFile* file) override;
  // The construction defaults (registered members cleared first).
  void SetDefault();
  // Brings every option inside its range.
  void KeepInRange();

  std::int32_t m_nGamepad = 0;            // game pad detection 0..1 (file version 952 on)
  std::int32_t m_nColor = 0;              // 8-bit palette choice 0..23
  std::int32_t m_nMusic = 0;              // music on 0..1
  std::int32_t m_nSoundVolume = 0;        // sound effect volume step 0..10
  std::int32_t m_nRankingEntry = 0;       // ranking registration mode 0..3
  cString m_strRankingName;               // the fixed registration name
  std::int32_t m_nReplayAutoSave = 0;     // 0 none, 1 cleared plays, 2 every play (932 on)
  std::int32_t m_nReplayOrder = 0;        // 0 sort order, 1 cleared only, 2 repeat (932 on)
  std::int32_t m_nReplayMessageWait = 0;  // 0..21, see g_ReplayWaitTexts (934 on)
};

// The replay list's position (user_data\Replay.dat).
class cReplaySetting : public cRecord {
 public:
  cReplaySetting();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;

  std::int32_t m_nReplayIndex = 0;
  cString m_strReplayPath;
  std::int32_t m_nReplaySort = 0;
};

// The free-stage list's position (user_data\Free.dat).
class cFreePlay : public cRecord {
 public:
  cFreePlay();
  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;

  std::int32_t m_nFreeIndex = 0;
  std::int32_t m_nFreeReserved = 0;  // stored and read back, not used
  cString m_strFreeStage;
};

// Reads a record of class R through a copy, so that a file that cannot be
// read whole leaves the record as it was; `fix` runs on the copy after a
// complete read.
template <class R, class Fix>
void ReadWholeOrNothing(R& record, cRecordFile* file, Fix fix) {
  R copy(record);
  copy.cRecord::Read(file);
  if (file->Damaged()) return;
  fix(copy);
  record = copy;
}
