/*
 * Holds two helpers. cFrameAnimator plays sequences of steps, each with a value, a frame count and
 * a lock, moving one step per Advance call; negative values act as end codes that hold, restart,
 * jump, or stay shown as a finished mark. cMenuCursor keeps a stack of cursor entries, with
 * m_lpCurrent and m_lpPrevious set to the top two after every change, and moves the top entry over
 * a wrapping grid or a scrolling list.
 */
#include "media/animator.h"

#include "data/log.h"

// ---- cFrameAnimator -------------------------------------------------------------

cFrameAnimator::cFrameAnimator() : m_nSequence(0), m_nStep(0), m_nCounter(0) {}

void cFrameAnimator::SetSequences(const int* const* source) {
  if (!source) return;
  m_vecSequences.clear();
  // The source is a null-ended list of int triples per sequence. Each sequence ends at its first
  // step with a negative value, and that step is kept; a nonzero low byte of the third int locks
  // the step.
  for (const int* const* p = source; *p; ++p) {
    cVector<FrameStep> steps;
    for (const int* s = *p;; s += 3) {
      steps.push_back(FrameStep{s[0], s[1], (s[2] & 0xFF) != 0 ? 1 : 0});
      if (s[0] < 0) break;
    }
    m_vecSequences.push_back(steps);
  }
  m_nSequence = 0;
  m_nStep = 0;
  m_nCounter = 0;
}

int cFrameAnimator::Play(int n, int force) {
  // Unless forced, a locked current step refuses any new sequence.
  if (!force && m_nSequence >= 0 && m_nSequence < m_vecSequences.GetSize()) {
    const cVector<FrameStep>& current = m_vecSequences[m_nSequence];
    if (m_nStep >= 0 && m_nStep < current.GetSize() && current[m_nStep].locked) return 0;
  }
  // The bad index is passed to At only for its report; the current sequence is kept.
  if (n < 0 || n >= m_vecSequences.GetSize()) {
    m_vecSequences.At(n);  // reports the bad index
    return 0;
  }
  m_nSequence = n;
  m_nStep = 0;
  m_nCounter = 0;
  return 1;
}

int cFrameAnimator::Change(int n, int force) {
  // Asking for the sequence already playing returns 1 without restarting it.
  if (n == m_nSequence && n >= 0 && n < m_vecSequences.GetSize()) return 1;
  return Play(n, force);
}

// Settles the step index after it moved on: end codes are carried out; a
// code the animator does not know, a step past the end and a jump to a
// sequence that does not exist all hold the step before.
void cFrameAnimator::ResolveStep() {
  const cVector<FrameStep>& steps = m_vecSequences[m_nSequence];
  const int size = steps.GetSize();
  // Past the end, the step goes back to the last real step, stepping off a final end code.
  if (m_nStep >= size) {
    m_nStep = size - 1;
    if (m_nStep > 0 && steps[m_nStep].value < 0) --m_nStep;
    return;
  }
  const FrameStep& step = steps[m_nStep];
  if (step.value >= 0) return;
  // A jump's frame count is the target sequence index. The Play is forced so that a lock cannot
  // stop it.
  if (step.value == kAnimJump) {
    if (step.frames >= 0 && step.frames < m_vecSequences.GetSize() &&
        m_vecSequences[step.frames].GetSize() > 0) {
      Play(step.frames, 1);
      return;
    }
    ErrorLogF("cFrameAnimator: jump to missing sequence %d", step.frames);
  } else if (step.value == kAnimRestart) {
    m_nStep = 0;
    return;
  } else if (step.value != kAnimHold) {
    // Any other end value (the finished mark -4 among them) becomes the
    // shown value, so the owner learns that a non-looping sequence ended.
    return;
  }
  // A hold, or a jump to a missing sequence, goes back to the step before, which then repeats.
  if (m_nStep > 0) --m_nStep;
}

int cFrameAnimator::Advance() {
  if (m_vecSequences.empty()) return 0;
  if (m_nSequence < 0 || m_nSequence >= m_vecSequences.GetSize()) return 0;
  const cVector<FrameStep>& steps = m_vecSequences[m_nSequence];
  if (steps.empty()) return 0;
  // A step index out of range is reset to 0.
  if (m_nStep < 0 || m_nStep >= steps.GetSize()) m_nStep = 0;
  // An ended sequence stays on its end value until a new one is played.
  const int shown = steps[m_nStep].value;
  // A finished mark is returned without counting, so the sequence stays ended.
  if (shown < 0 && shown != kAnimHold && shown != kAnimRestart && shown != kAnimJump) return shown;
  // A step of 3 frames is returned by two calls, and the third call moves on. A count of 0 or 1
  // moves on at every call.
  if (++m_nCounter >= steps[m_nStep].frames) {
    m_nCounter = 0;
    ++m_nStep;
    ResolveStep();
  }
  return GetValue();
}

int cFrameAnimator::GetValue() const {
  if (m_nSequence < 0 || m_nSequence >= m_vecSequences.GetSize()) return 0;
  const cVector<FrameStep>& steps = m_vecSequences[m_nSequence];
  if (m_nStep < 0 || m_nStep >= steps.GetSize()) return 0;
  return steps[m_nStep].value;
}

// ---- cMenuCursor -----------------------------------------------------------------

cMenuCursor::cMenuCursor() : m_lpCurrent(nullptr), m_lpPrevious(nullptr) { Reset(); }

void cMenuCursor::Refresh() {
  // The pointers are taken again after each change, because push_back can move the stack.
  const int size = m_vecStack.GetSize();
  m_lpCurrent = size > 0 ? &m_vecStack[size - 1] : nullptr;
  m_lpPrevious = size > 1 ? &m_vecStack[size - 2] : nullptr;
}

void cMenuCursor::Reset() {
  m_vecStack.clear();
  // The stack is never empty: Reset leaves one entry and Pop keeps at least one.
  m_vecStack.push_back(CURSORDATA{});
  Refresh();
}

void cMenuCursor::Push(int copy) {
  CURSORDATA entry{};
  if (copy && !m_vecStack.empty()) entry = m_vecStack.back();
  m_vecStack.push_back(entry);
  Refresh();
}

void cMenuCursor::Pop(int mode) {
  if (m_vecStack.GetSize() < 2) return;
  const CURSORDATA removed = m_vecStack.back();
  m_vecStack.pop_back();
  CURSORDATA& top = m_vecStack.back();
  // Mode 0 clears the entry below, mode 2 carries the popped entry down into it, and any other
  // mode leaves it unchanged.
  if (mode == 0)
    top = CURSORDATA{};
  else if (mode == 2)
    top = removed;
  Refresh();
}

void cMenuCursor::MoveGrid(WORD keys, int originX, int originY, int stepX, int stepY,
                           int columns, int rows) {
  if (columns < 0 || rows < 0 || !m_lpCurrent) return;
  CURSORDATA& c = *m_lpCurrent;
  if (keys & kInputLeft)
    --c.nColumn;
  else if (keys & kInputRight)
    ++c.nColumn;
  if (keys & kInputUp)
    --c.nRow;
  else if (keys & kInputDown)
    ++c.nRow;
  // Both axes wrap; with 2 rows, row -1 becomes 1 and row 2 becomes 0.
  if (c.nRow < 0)
    c.nRow = rows - 1;
  else if (c.nRow >= rows)
    c.nRow = 0;
  if (c.nColumn < 0)
    c.nColumn = columns - 1;
  else if (c.nColumn >= columns)
    c.nColumn = 0;
  c.nX = originX + stepX * c.nColumn;
  c.nY = originY + stepY * c.nRow;
}

void cMenuCursor::MoveList(WORD keys, int vertical, int* top, int origin, int step, int fixed,
                           int visible, int count, int pageJumps, int wrap) {
  if (!m_lpCurrent || !top) return;
  CURSORDATA& c = *m_lpCurrent;
  int& index = vertical ? c.nRow : c.nColumn;
  int& first = *top;
  if (keys & kInputUp) {
    // Moving above the first visible row scrolls the list up, and moving below the last scrolls it
    // down.
    if (index - first < 1) --first;
    --index;
  } else if (keys & kInputDown) {
    if (index - first >= visible - 1) ++first;
    ++index;
  }
  const int last = count - 1;
  const int lastTop = count - visible;
  if (pageJumps) {
    if (keys & kInputRight) {
      if (first == lastTop) {
        index = last;
      } else {
        // A page jump moves by visible - 1 so one row stays on screen. With visible 10 and count
        // 25, first 0 and index 3 become 9 and 12; at first == 15 the index goes to 24.
        first += visible - 1;
        index += visible - 1;
      }
    } else if (keys & kInputLeft) {
      if (first != 0) {
        first -= visible - 1;
        index -= visible - 1;
      } else {
        index = 0;
      }
    }
  }
  if (wrap) {
    if (index > last) {
      index = 0;
      first = 0;
    } else if (index < 0) {
      index = last;
      first = lastTop;
    }
  }
  if (index > last) index = last;
  if (index < 0) index = 0;
  // The top is kept within 0..count - visible, and at 0 when the list fits.
  const int topLimit = lastTop < 0 ? 0 : lastTop;
  if (first > topLimit) first = topLimit;
  if (first < 0) first = 0;
  // The on-screen position comes from the index's offset below the first visible row.
  const int moving = origin + (index - first) * step;
  if (vertical) {
    c.nY = moving;
    c.nX = fixed;
  } else {
    c.nX = moving;
    c.nY = fixed;
  }
}

void cFrameAnimator::AssignSequences(const cVector<cVector<FrameStep>>& sequences) {
  m_vecSequences.clear();
  m_nSequence = 0;
  m_nStep = 0;
  m_nCounter = 0;
  m_vecSequences = sequences;
}
