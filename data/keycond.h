// Key conditions: one step of a flow's key input.  Which keys must be pressed,
// released or left alone, how long the press must last and how the keys
// combine.  A flow holds an ordered list of them.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/record.h"

// The keys of a key condition, in stored order.
enum : int {
  kKeyNeutral = 0,       // direction keys neutral
  kKeyLeft, kKeyRight, kKeyUp, kKeyDown,
  kKeyLeftUp, kKeyLeftDown, kKeyRightUp, kKeyRightDown,
  kKeyAnyDirection,      // any direction key
  kKeyActionNeutral,     // action keys neutral
  kKeyZ, kKeyX, kKeyC, kKeyV, kKeyA, kKeyS, kKeyD, kKeyF,
  kKeyCount              // 19
};

// Key states (KeyStateNames).
enum : std::uint8_t { kKeyStateIgnore = 0, kKeyStatePressed = 1, kKeyStateReleased = 2 };

class cKeyCond : public cRecord {
 public:
  cKeyCond();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  void SetDefault();
  // Keeps the stored indices inside the tables that read them: exactly 19
  // key states, each one of KeyStateNames, and a judgement of KeyJudgeNames.
  void ClampRefs();

  bool operator==(const cKeyCond& other) const;
  bool operator!=(const cKeyCond& other) const { return !(*this == other); }

  cVector<std::uint8_t> m_vKey;      // one state per key (kKeyCount)
  std::uint8_t m_bFrontBack = 0;     // "→" is forward and "←" backward, by the facing
  std::int16_t m_nPressMin = 0;      // press time in 1/60 s
  std::int16_t m_nPressMax = 0;
  std::uint8_t m_bPressEndless = 0;  // no upper bound ("1～∞")
  std::uint8_t m_nJudge = 0;         // KeyJudgeNames
};
