// One player's input of the running frame, in the one form the play and the
// runtime read: the direction and button bits settled for the frame, the
// direction digit, and the run-length histories and pattern run lists from
// which the key conditions recognise held keys and input sequences.  The
// game's player-input records are of this kind (they add the polling, key
// repeat and configuration); the play settles each frame's bits into player
// 0's record and the key conditions read the records' run lists.
#pragma once

#include <cstdint>

#include "data/containers.h"
#include "data/keycond.h"
#include "platform/base/wintypes.h"
#include "runtime/key_history.h"

constexpr int kInputHistoryLength = 32;  // runs per history
constexpr int kRunListLength = 32;       // runs per run list
constexpr int kDirectionPatterns = 10;   // none, 4 directions, 4 diagonals, any
constexpr int kButtonPatterns = 9;       // no button, buttons 1..8

// One run of a history: a value held for a number of frames.
struct INPUTRUN {
  WORD wValue;
  std::int32_t nFrames;
};

// One run of a run list: a pattern's state (0 or 1) for a number of frames.
struct BITRUN {
  std::int32_t nState;
  std::int32_t nFrames;
};
using BitRunList = cList<BITRUN>;

class cFrameInput {
 public:
  cFrameInput();

  // The phone-pad digit of direction bits: 1 up-left .. 5 none .. 9 down-right.
  static int DirectionDigit(WORD bits);

  // Histories: run-length coded direction bits (history 0) and button bits
  // (history 1) of the last 32 changes.
  void ClearHistory();
  void RecordHistory();
  // The value `framesBack` frames ago (0: this frame).
  WORD HistoryValue(int history, int framesBack) const;

  // Run lists of the direction and button patterns, newest run first.
  void ResetRunHistory();
  void UpdateBitHistory();
  // Whether direction pattern p (0..9) / button pattern p (0..8) holds for
  // the given bits.
  static bool DirectionPatternOn(int pattern, WORD directions);
  static bool ButtonPatternOn(int pattern, WORD buttons);

  // The play has settled the frame's bits (locks, swallowed buttons, the
  // replayed frame): they become this frame's, with the direction digit,
  // and the histories and run lists take them.
  void Settle(WORD directions, WORD buttons);

  // Run `index` (0 the newest) of key `key` (0..18: the 10 direction
  // patterns, then the 9 button patterns, in key-condition order); false
  // when the run lists hold no such run.
  bool GetRun(int key, int index, cKeyRun* out) const;

  WORD m_wDirection = 0;
  WORD m_wButton = 0;
  INPUTRUN m_History[2][kInputHistoryLength] = {};
  std::int32_t m_nHistoryPos[2] = {};
  cVector<BitRunList> m_vDirectionRuns;
  cVector<BitRunList> m_vButtonRuns;
  std::int32_t m_nDigit = 0;
};
