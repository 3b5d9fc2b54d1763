// Two small state machines of the game's objects and menus: the frame
// animator, which plays sequences of steps (a value shown for a number of
// frames), and the menu cursor, a stack of cursor positions, one per open
// menu level.
#pragma once

#include "data/containers.h"

// One step of a sequence.  A negative value is an end code: -1 holds the
// step before it, -2 restarts the sequence, -3 plays sequence `frames`.
struct FrameStep {
  int value;
  int frames;
  int locked;
};

constexpr int kAnimHold = -1;
constexpr int kAnimRestart = -2;
constexpr int kAnimJump = -3;

class cFrameAnimator {
 public:
  cFrameAnimator();

  // Replaces the sequences: `source` is a null-terminated array of pointers,
  // each to integers read as triples {value, frames, locked}, the first
  // triple with a negative value ending the sequence (it is its last step).
  // The locked flag is the low byte of the third number.  Starts sequence 0.
  // A null source changes nothing.
  void SetSequences(const int* const* source);
  // The editor's previews: copies of the given step lists become the
  // sequences, and the animator starts at sequence 0, step 0, frame 0.
  void AssignSequences(const cVector<cVector<FrameStep>>& sequences);
  // Sequence n from its step 0, unless the current step is locked and
  // `force` is 0 (then 0).  A sequence that does not exist is an internal
  // error of the program: it is reported as a bad index and refused.
  int Play(int n, int force);
  // 1 at once when sequence n is already playing; otherwise as Play.
  int Change(int n, int force);
  // Counts one frame and returns the value to show.  Any other negative end
  // value (-4 marks a sequence that ended without looping) becomes the value
  // and stays; a jump to a sequence that does not exist holds the last step.
  int Advance();
  // The current step's value (0 without sequences).
  int GetValue() const;

  cVector<cVector<FrameStep>> m_vecSequences;
  int m_nSequence;
  int m_nStep;
  int m_nCounter;

 private:
  void ResolveStep();
};

// The cursor of one menu level.
struct CURSORDATA {
  int nColumn;
  int nRow;
  int nX;  // pixel position
  int nY;
};

// Direction bits of the input.
constexpr WORD kInputLeft = 1;
constexpr WORD kInputRight = 2;
constexpr WORD kInputUp = 4;
constexpr WORD kInputDown = 8;

class cMenuCursor {
 public:
  cMenuCursor();

  // One zeroed level; no previous.
  void Reset();
  // Opens a level: a zeroed entry on top (with `copy`, a copy of the level
  // below) that becomes current.
  void Push(int copy);
  // Closes the top level when at least two are open; the new top is then
  // zeroed (mode 0), keeps its values (1) or takes those of the closed level
  // (2).
  void Pop(int mode);
  // Moves on a grid of columns x rows with wrap-around and sets the pixel
  // position from the origin and steps.
  void MoveGrid(WORD keys, int originX, int originY, int stepX, int stepY, int columns, int rows);
  // Moves in a scrolled list of `count` items with `visible` rows shown from
  // *top; see the cursor's documentation in the game for the page jumps and
  // the wrap.
  void MoveList(WORD keys, int vertical, int* top, int origin, int step, int fixed, int visible,
                int count, int pageJumps, int wrap);

  CURSORDATA* m_lpCurrent;   // the top of the stack
  CURSORDATA* m_lpPrevious;  // the level below it, or nullptr
  cVector<CURSORDATA> m_vecStack;

 private:
  void Refresh();
};
