// Flow records: one event-driven script of a character.  When its trigger
// fires and its basic conditions and key conditions hold, its commands run in
// order.  Flows are stored inside character definitions and inside the item
// command "フローの変更"; they have no file of their own.
#pragma once

#include <cstdint>

#include "data/cmd.h"
#include "data/cond.h"
#include "data/containers.h"
#include "data/keycond.h"
#include "data/record.h"

// Triggers (FlowTriggerNames).
enum : std::uint8_t {
  kTriggerAlways = 0,
  kTriggerNone = 26,  // "なし（フローの操作コマンドで実行）": only "フローの操作" starts it
  kTriggerCount = 27,
};

// The game runs a test play started by the editor.
extern bool g_bTestPlay;

class cEdFlow : public cRecord {
 public:
  cEdFlow();

  void RegisterMembers(DWORD version) override;
  void Read(cRecordFile* file) override;
  void Write(cRecordFile* file) override;

  // Clears the stored members and sets the key-input tolerance to 3; the
  // lists stay.
  void SetDefault();
  // The clamps of every condition, key condition and command, and the flow's
  // own options kept inside their tables.  Runs at the end of Read and
  // before Write.
  void ClampRefs();
  void ClampPaletteRefs(const cPaletteSizes& sizes);

  bool operator==(const cEdFlow& other) const;
  bool operator!=(const cEdFlow& other) const { return !(*this == other); }

  std::uint8_t m_nId = 0;            // FlowIdNames: 0 none, 1..26 "A".."Z"
  std::uint8_t m_nGroup = 0;         // FlowGroupNames: 0 none, 1..26 "a".."z"
  std::uint8_t m_bTestPlayOnly = 0;  // "テストプレイ専用"
  std::uint8_t m_nJudgeType = 0;     // CondJudgeNames
  std::uint8_t m_bCondLatch = 0;     // "一度成立すると、以後無条件で成立"
  std::uint8_t m_nTiming = 0;        // the trigger, FlowTriggerNames
  std::uint8_t m_bTimingTarget = 0;  // the character of the trigger becomes target m_nTargetNo
  std::uint8_t m_nTargetNo = 0;      // 0..3 "ターゲット1".."ターゲット4"
  std::uint8_t m_nKeyEase = 3;       // "条件が複数時の入力のしやすさ", 0..15
  std::uint8_t m_bKeyRepeat = 0;     // holding the keys runs the flow again
  cString m_sMemo;                   // "メモ"

  cVector<cCond> m_vCond;
  cVector<cKeyCond> m_vKeyCond;
  cVector<cEdCmd> m_vCmd;
};

// Removes every test-play-only flow from the list; the others keep their order.
void EraseTestPlayOnlyFlows(cVector<cEdFlow>& flows);
// Whether loading drops test-play-only flows: only in the game, outside a
// test play, while the system setting "テストプレイでなくてもテストプレイ専用
// フローを有効にする" is off.
bool ShouldEraseTestPlayOnlyFlows();
