// The frame animator's end codes and locks, and the menu cursor's moves.
#include <gtest/gtest.h>

#include <vector>

#include "data/program.h"
#include "data/record.h"
#include "media/animator.h"

namespace {

std::vector<int> Advances(cFrameAnimator& a, int calls) {
  std::vector<int> out;
  for (int i = 0; i < calls; ++i) out.push_back(a.Advance());
  return out;
}

TEST(FrameAnimator, EndCodes) {
  const int restart[] = {5, 2, 0, 6, 2, 0, -2, 0, 0};
  const int hold[] = {5, 1, 0, -1, 0, 0};
  const int jump[] = {7, 1, 0, 8, 2, 0, -3, 2, 0};
  const int target[] = {9, 1, 0, -1, 0, 0};
  struct Case {
    const int* first;
    std::vector<int> expected;
  } cases[] = {
      {restart, {5, 6, 6, 5, 5, 6, 6, 5}},
      {hold, {5, 5, 5, 5}},
      {jump, {8, 8, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    const int* source[] = {c.first, hold, target, nullptr};
    cFrameAnimator a;
    a.SetSequences(source);
    EXPECT_EQ(a.m_vecSequences.GetSize(), 3);
    EXPECT_EQ(Advances(a, static_cast<int>(c.expected.size())), c.expected);
  }
}

// Any other end value becomes the shown value and stays there (the owners
// of non-looping sequences end them on -4); a jump to a sequence that does
// not exist holds the last step.
TEST(FrameAnimator, OtherEndValuesAreShownAndMissingJumpTargetsHoldTheLastStep) {
  const int finished[] = {3, 1, 0, 4, 2, 0, -4, 0, 0};
  const int unknown[] = {3, 1, 0, 4, 1, 0, -7, 0, 0};
  const int badJump[] = {3, 1, 0, 4, 1, 0, -3, 12, 0};
  const int negativeJump[] = {3, 1, 0, -3, -1, 0};
  struct Case {
    const int* seq;
    std::vector<int> expected;
  } cases[] = {
      {finished, {4, 4, -4, -4, -4}},
      {unknown, {4, -7, -7, -7, -7}},
      {badJump, {4, 4, 4, 4, 4}},
      {negativeJump, {3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    g_bErrorStop = false;
    const int* source[] = {c.seq, nullptr};
    cFrameAnimator a;
    a.SetSequences(source);
    EXPECT_EQ(Advances(a, 5), c.expected);
    EXPECT_GE(a.m_nStep, 0);
    EXPECT_LT(a.m_nStep, a.m_vecSequences[0].GetSize());
    EXPECT_FALSE(g_bErrorStop);
  }
  // A new sequence played after the end starts normally.
  const int* source[] = {finished, finished, nullptr};
  cFrameAnimator a;
  a.SetSequences(source);
  Advances(a, 4);
  EXPECT_EQ(a.Play(1, 0), 1);
  EXPECT_EQ(Advances(a, 2), (std::vector<int>{4, 4}));
}

TEST(FrameAnimator, LockedStepsRefusePlayWithoutForce) {
  const int locked[] = {1, 3, 0x101, 2, 3, 0, -1, 0, 0};  // only the low byte counts
  const int unlockedHigh[] = {1, 3, 0x100, -1, 0, 0};
  const int other[] = {7, 1, 0, -1, 0, 0};
  const int* source[] = {locked, other, unlockedHigh, nullptr};
  cFrameAnimator a;
  a.SetSequences(source);
  EXPECT_EQ(a.Play(1, 0), 0);
  EXPECT_EQ(a.GetValue(), 1);
  EXPECT_EQ(a.Play(1, 1), 1);
  EXPECT_EQ(a.GetValue(), 7);
  EXPECT_EQ(a.Play(2, 0), 1);
  EXPECT_EQ(a.Play(1, 0), 1);  // 0x100 is no lock
}

TEST(FrameAnimator, ChangeDoesNotRestartThePlayingSequence) {
  const int seq0[] = {1, 1, 0, 2, 1, 0, 3, 1, 0, -1, 0, 0};
  const int seq1[] = {9, 1, 0, -1, 0, 0};
  const int* source[] = {seq0, seq1, nullptr};
  cFrameAnimator a;
  a.SetSequences(source);
  a.Advance();
  a.Advance();
  EXPECT_EQ(a.Change(0, 0), 1);
  EXPECT_EQ(a.GetValue(), 3);
  EXPECT_EQ(a.Change(1, 0), 1);
  EXPECT_EQ(a.GetValue(), 9);
  a.SetSequences(nullptr);  // nothing changes
  EXPECT_EQ(a.m_nSequence, 1);
}

TEST(FrameAnimator, BadSequenceNumberIsReportedAndRefused) {
  SetProgramWindow(nullptr);
  g_bErrorStop = false;
  const int seq0[] = {1, 1, 0, -1, 0, 0};
  const int* source[] = {seq0, nullptr};
  cFrameAnimator a;
  EXPECT_EQ(a.Advance(), 0);  // no sequences yet
  a.SetSequences(source);
  EXPECT_EQ(a.Play(4, 1), 0);
  EXPECT_TRUE(g_bErrorStop);
  EXPECT_EQ(a.m_nSequence, 0);
  g_bErrorStop = false;
}

TEST(MenuCursor, PushAndPop) {
  cMenuCursor m;
  EXPECT_EQ(m.m_vecStack.GetSize(), 1);
  EXPECT_EQ(m.m_lpPrevious, nullptr);
  m.m_lpCurrent->nRow = 3;
  m.Push(1);
  EXPECT_EQ(m.m_lpCurrent->nRow, 3);  // a copy of the level below
  EXPECT_EQ(m.m_lpPrevious, &m.m_vecStack[0]);
  m.m_lpCurrent->nRow = 5;
  m.Pop(2);
  EXPECT_EQ(m.m_lpCurrent->nRow, 5);
  m.Push(0);
  EXPECT_EQ(m.m_lpCurrent->nRow, 0);
  m.Pop(1);
  EXPECT_EQ(m.m_lpCurrent->nRow, 5);
  m.Push(0);
  m.Pop(0);
  EXPECT_EQ(m.m_lpCurrent->nRow, 0);
  m.Pop(0);  // one level: nothing
  EXPECT_EQ(m.m_vecStack.GetSize(), 1);
  EXPECT_EQ(m.m_lpCurrent, &m.m_vecStack[0]);
}

TEST(MenuCursor, GridMovesWrap) {
  struct Case {
    WORD keys;
    int column, row;
    int expColumn, expRow;
  } cases[] = {
      {kInputLeft, 0, 0, 2, 0},  {kInputRight, 2, 1, 0, 1},           {kInputUp, 1, 0, 1, 1},
      {kInputDown, 1, 1, 1, 0},  {kInputLeft | kInputRight, 1, 0, 0, 0}, {kInputUp | kInputDown, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    cMenuCursor m;
    m.m_lpCurrent->nColumn = c.column;
    m.m_lpCurrent->nRow = c.row;
    m.MoveGrid(c.keys, 100, 50, 20, 10, 3, 2);
    EXPECT_EQ(m.m_lpCurrent->nColumn, c.expColumn);
    EXPECT_EQ(m.m_lpCurrent->nRow, c.expRow);
    EXPECT_EQ(m.m_lpCurrent->nX, 100 + 20 * c.expColumn);
    EXPECT_EQ(m.m_lpCurrent->nY, 50 + 10 * c.expRow);
  }
  cMenuCursor m;
  m.MoveGrid(kInputLeft, 0, 0, 1, 1, -1, 2);  // negative sizes: nothing
  EXPECT_EQ(m.m_lpCurrent->nColumn, 0);
}

TEST(MenuCursor, ListMoves) {
  struct Case {
    WORD keys;
    int index, top;
    int pageJumps, wrap;
    int expIndex, expTop;
  } cases[] = {
      {kInputDown, 4, 0, 0, 0, 5, 1},   // scrolls at the last visible row
      {kInputDown, 2, 0, 0, 0, 3, 0},
      {kInputUp, 5, 5, 0, 0, 4, 4},     // scrolls at the first visible row
      {kInputUp, 0, 0, 0, 0, 0, 0},     // clamped
      {kInputUp, 0, 0, 0, 1, 9, 5},     // wraps to the end
      {kInputDown, 9, 5, 0, 1, 0, 0},   // wraps to the start
      {kInputDown, 9, 5, 0, 0, 9, 5},   // clamped
      {kInputRight, 2, 0, 1, 0, 6, 4},  // a page on
      {kInputRight, 7, 5, 1, 0, 9, 5},  // last page: to the end
      {kInputLeft, 6, 4, 1, 0, 2, 0},   // a page back
      {kInputLeft, 3, 0, 1, 0, 0, 0},   // first page: to the start
  };
  for (const Case& c : cases) {
    cMenuCursor m;
    m.m_lpCurrent->nRow = c.index;
    int top = c.top;
    m.MoveList(c.keys, 1, &top, 40, 16, 200, 5, 10, c.pageJumps, c.wrap);
    EXPECT_EQ(m.m_lpCurrent->nRow, c.expIndex) << c.keys << " from " << c.index;
    EXPECT_EQ(top, c.expTop) << c.keys << " from " << c.index;
    EXPECT_EQ(m.m_lpCurrent->nY, 40 + (c.expIndex - c.expTop) * 16);
    EXPECT_EQ(m.m_lpCurrent->nX, 200);
  }
  // Horizontal lists move the column; fewer items than rows keep the top at 0.
  cMenuCursor m;
  int top = 0;
  m.MoveList(kInputDown, 0, &top, 10, 30, 99, 5, 3, 0, 0);
  EXPECT_EQ(m.m_lpCurrent->nColumn, 1);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(m.m_lpCurrent->nX, 40);
  EXPECT_EQ(m.m_lpCurrent->nY, 99);
}

}  // namespace
