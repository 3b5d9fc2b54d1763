// The players' key histories as the key conditions read them: for each of
// the 19 keys of a key condition (10 direction patterns, 9 button patterns,
// in key-condition order) a list of runs, newest first, each pressed or not
// with its length in frames.  The game's input records keep these run lists;
// the game hands them to the runtime through this interface (a template
// adapter below, so the runtime does not depend on the game's input).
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

// The histories in use (null: no keys are pressed, every run is empty).
void SetKeyHistory(const cKeyHistory* history);
const cKeyHistory* GetKeyHistory();

// Adapter over the game's input records: `Inputs` is an indexable container
// of records with m_vDirectionRuns (10 run lists) and m_vButtonRuns (9),
// each list of {nState, nFrames}, newest first.
template <class Inputs>
class cInputKeyHistory : public cKeyHistory {
 public:
  explicit cInputKeyHistory(const Inputs& inputs) : m_Inputs(inputs) {}
  bool GetRun(int player, int key, int index, cKeyRun* out) const override {
    if (player < 0 || static_cast<size_t>(player) >= m_Inputs.size() || key < 0 || key >= kKeyCount || index < 0)
      return false;
    const auto& input = m_Inputs[static_cast<size_t>(player)];
    const auto& lists = key < 10 ? input.m_vDirectionRuns : input.m_vButtonRuns;
    const size_t k = static_cast<size_t>(key < 10 ? key : key - 10);
    if (k >= lists.size()) return false;
    int i = 0;
    for (const auto& run : lists[k]) {
      if (i++ == index) {
        out->m_nPressed = run.nState;
        out->m_nFrames = run.nFrames;
        return true;
      }
    }
    return false;
  }

 private:
  const Inputs& m_Inputs;
};
