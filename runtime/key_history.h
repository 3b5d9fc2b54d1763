// The players' key histories as the key conditions read them: for each of
// the 19 keys of a key condition (10 direction patterns, 9 button patterns,
// in key-condition order) a list of runs, newest first, each pressed or not
// with its length in frames.  The players' input records keep these run
// lists (runtime/frame_input.h) and the key conditions read them there; a
// test may install scripted histories in their place.
#pragma once

#include <cstdint>

#include "data/keycond.h"

struct cKeyRun {
  std::int32_t m_nPressed = 0;
  std::int32_t m_nFrames = 0;
};

constexpr int kKeyRunsLooked = 32;  // runs of a key the matcher looks at

class cKeyHistory {
 public:
  virtual ~cKeyHistory() = default;
  // Run `index` (0 the newest) of key `key` (0..18) of player `player`;
  // false when the history holds no such run.
  virtual bool GetRun(int player, int key, int index, cKeyRun* out) const = 0;
};

// Installs scripted histories (null: the players' input records, which the
// front end hands to the play in g_PlayEnv; without them no key is pressed).
void SetKeyHistory(const cKeyHistory* history);
const cKeyHistory* GetKeyHistory();
