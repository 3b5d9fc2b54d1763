/*
 * Turns each frame's settled direction and button bits into the forms the key conditions read: a
 * phone-pad digit, two ring-buffer run-length histories (directions, buttons), and one run list
 * per direction or button pattern. Settle is the entry point: it stores the bits and digit, then
 * RecordHistory and UpdateBitHistory each take the frame. Every run list keeps exactly
 * kRunListLength runs, because each new run pushed at the front drops the oldest at the back.
 * GetRun reads those lists by key number, directions first.
 */
#include "runtime/frame_input.h"

#include <climits>
#include <cstring>

#include "media/animator.h"

namespace {

// Direction bits of each exact direction pattern (pattern 9 is "any").
constexpr WORD kDirectionPattern[kDirectionPatterns - 1] = {0, 1, 2, 4, 8, 5, 9, 6, 10};

// Saturates at INT_MAX, so a state held for a very long time never wraps to a negative frame
// count.
void Count(std::int32_t& frames) {
  if (frames < INT_MAX) ++frames;
}

// Fills every list with kRunListLength runs of state 0 and 0 frames, so GetRun finds a run at
// every index even before any input.
void ResetRuns(cVector<BitRunList>& lists, int count) {
  lists.Recreate(count);
  for (auto& list : lists) list.assign(kRunListLength, BITRUN{0, 0});
}

// A new run at the front when the state changed (the oldest is dropped),
// else one more frame of the newest run.
void PushState(BitRunList& list, std::int32_t state) {
  // A list left empty is refilled first, so front() and pop_back() are valid and the length stays
  // fixed.
  if (list.empty()) list.assign(kRunListLength, BITRUN{0, 0});
  if (list.front().nState != state) {
    list.push_front(BITRUN{state, 1});
    list.pop_back();
  } else {
    Count(list.front().nFrames);
  }
}

}  // namespace

cFrameInput::cFrameInput() {
  ResetRuns(m_vDirectionRuns, kDirectionPatterns);
  ResetRuns(m_vButtonRuns, kButtonPatterns);
}

// Left wins over right, and up over down. For example, left with up gives 4 - 3 = 1, right with
// down gives 6 + 3 = 9, and no bits give 5.
int cFrameInput::DirectionDigit(WORD bits) {
  int digit = (bits & kInputLeft) ? 4 : (bits & kInputRight) ? 6 : 5;
  if (bits & kInputUp) {
    digit -= 3;
  } else if (bits & kInputDown) {
    digit += 3;
  }
  return digit;
}

void cFrameInput::ClearHistory() {
  std::memset(m_History, 0, sizeof(m_History));
  m_nHistoryPos[0] = m_nHistoryPos[1] = 0;
}

// The position marks the newest run. An unchanged value lengthens that run; a change advances the
// ring and overwrites the oldest run. A position out of range is reset to 0.
void cFrameInput::RecordHistory() {
  const WORD values[2] = {m_wDirection, m_wButton};
  for (int h = 0; h < 2; ++h) {
    std::int32_t& pos = m_nHistoryPos[h];
    if (pos < 0 || pos >= kInputHistoryLength) pos = 0;
    INPUTRUN& newest = m_History[h][pos];
    if (newest.wValue == values[h]) {
      Count(newest.nFrames);
    } else {
      pos = (pos + 1) % kInputHistoryLength;
      m_History[h][pos] = INPUTRUN{values[h], 1};
    }
  }
}

// Walks back from the newest run, subtracting run lengths until the frame falls inside a run. With
// a newest run of 3 frames and an older one of 5, framesBack 2 stays in the newest run, while
// framesBack 4 leaves 1 and lands in the older run. Cleared runs have 0 frames and are passed
// over.
WORD cFrameInput::HistoryValue(int history, int framesBack) const {
  if (history < 0 || history > 1) return 0;
  int pos = m_nHistoryPos[history];
  if (pos < 0 || pos >= kInputHistoryLength) pos = 0;
  long long left = framesBack;
  for (int k = 0; k < kInputHistoryLength; ++k) {
    const INPUTRUN& run = m_History[history][pos];
    if (left + 1 <= run.nFrames) break;
    left -= run.nFrames;
    pos = (pos + kInputHistoryLength - 1) % kInputHistoryLength;
  }
  return m_History[history][pos].wValue;
}

void cFrameInput::ResetRunHistory() {
  ResetRuns(m_vDirectionRuns, kDirectionPatterns);
  ResetRuns(m_vButtonRuns, kButtonPatterns);
}

// Pattern 9 holds for any of the four low bits. The other patterns need the bits to match exactly,
// so a held diagonal does not satisfy a single-direction pattern.
bool cFrameInput::DirectionPatternOn(int pattern, WORD directions) {
  if (pattern == kDirectionPatterns - 1) return (directions & 15) != 0;
  if (pattern < 0 || pattern >= kDirectionPatterns) return false;
  return directions == kDirectionPattern[pattern];
}

// Pattern p above 0 tests bit p - 1; for example, pattern 3 tests the bit of value 4.
bool cFrameInput::ButtonPatternOn(int pattern, WORD buttons) {
  if (pattern == 0) return buttons == 0;
  if (pattern < 0 || pattern >= kButtonPatterns) return false;
  return (buttons & (1u << (pattern - 1))) != 0;
}

// A list vector of the wrong size rebuilds every list before the frame is pushed.
void cFrameInput::UpdateBitHistory() {
  if (m_vDirectionRuns.GetSize() != kDirectionPatterns || m_vButtonRuns.GetSize() != kButtonPatterns)
    ResetRunHistory();
  for (int p = 0; p < kDirectionPatterns; ++p)
    PushState(m_vDirectionRuns[static_cast<size_t>(p)], DirectionPatternOn(p, m_wDirection) ? 1 : 0);
  for (int p = 0; p < kButtonPatterns; ++p)
    PushState(m_vButtonRuns[static_cast<size_t>(p)], ButtonPatternOn(p, m_wButton) ? 1 : 0);
}

void cFrameInput::Settle(WORD directions, WORD buttons) {
  m_wDirection = directions;
  m_wButton = buttons;
  m_nDigit = DirectionDigit(directions);
  RecordHistory();
  UpdateBitHistory();
}

// Keys 0..9 are direction patterns and 10..18 are button patterns. For example, key 12 reads
// button pattern 2, and index 0 is the front (newest) run.
bool cFrameInput::GetRun(int key, int index, cKeyRun* out) const {
  if (key < 0 || key >= kKeyCount || index < 0) return false;
  const cVector<BitRunList>& lists = key < 10 ? m_vDirectionRuns : m_vButtonRuns;
  const size_t k = static_cast<size_t>(key < 10 ? key : key - 10);
  if (k >= lists.size()) return false;
  int i = 0;
  for (const BITRUN& run : lists[k]) {
    if (i++ == index) {
      out->m_nPressed = run.nState;
      out->m_nFrames = run.nFrames;
      return true;
    }
  }
  return false;
}
