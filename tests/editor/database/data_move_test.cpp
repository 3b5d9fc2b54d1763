// The data-move dialog's operations on a palette list, and what they do to
// the entries and cells that inherit from that list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/palette.h"
#include "data/stage.h"
#include "editor/database/data_move.h"

namespace {

class DataMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bErrorStop = false;
    savedCommon_ = g_CommonPalette;
    savedStage_ = g_Stage;
  }
  void TearDown() override {
    g_CommonPalette = savedCommon_;
    g_Stage = savedStage_;
    EXPECT_FALSE(g_bErrorStop);
    g_bErrorStop = false;
  }

 private:
  cEdCommonPalette savedCommon_;
  cEdStage savedStage_;
};

// `count` entries named by their index with a prefix.
template <class T>
void Fill(cVector<T>& list, int count, const std::string& prefix) {
  list.Recreate(count);
  for (int i = 0; i < count; ++i) {
    list[static_cast<size_t>(i)].m_strName = (prefix + std::to_string(i)).c_str();
    list[static_cast<size_t>(i)].m_nGraphicNo = static_cast<std::int16_t>(i + 1);
  }
}

template <class T>
std::string Names(const cVector<T>& list) {
  std::string names;
  for (const T& e : list) names += (names.empty() ? "" : " ") + e.m_strName.std();
  return names;
}

// An occupied entry that takes its name (group 0) from entry `index` of the
// palette `source`.
template <class T>
T Inheriting(int source, int index, const char* ownName) {
  T e;
  e.m_nGraphicNo = 1;
  e.m_nInheritSource = static_cast<std::uint8_t>(source);
  e.m_nInheritIndex = static_cast<std::int16_t>(index);
  e.m_bbInherit[0] = 1;
  e.m_strName = ownName;
  return e;
}

struct MoveCase {
  const char* what;
  int first, last, dest, operation;
  bool applied;
  const char* names;  // entries by their former index
  int pen;            // the pen index afterwards, from 9
};

const MoveCase kMoveCases[] = {
    {"move 3..5 to 8", 3, 5, 8, kRangeMove, true, "0 1 2 6 7 3 4 5 8 9", 9},
    {"move 6..7 to 2", 6, 7, 2, kRangeMove, true, "0 1 6 7 2 3 4 5 8 9", 9},
    {"move 3..5 to the end", 3, 5, 10, kRangeMove, true, "0 1 2 6 7 8 9 3 4 5", 9},
    {"move 4 to 4", 4, 4, 4, kRangeMove, true, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 4 to 5", 4, 4, 5, kRangeMove, true, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 3..6 to 4", 3, 6, 4, kRangeMove, true, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 3..6 to 7", 3, 6, 7, kRangeMove, true, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 3..6 into itself at 5", 3, 6, 5, kRangeMove, false, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 1..9 into itself at 3", 1, 9, 3, kRangeMove, false, "0 1 2 3 4 5 6 7 8 9", 9},
    {"move 1..9 into itself at 9", 1, 9, 9, kRangeMove, false, "0 1 2 3 4 5 6 7 8 9", 9},
    {"empty range", 5, 3, 1, kRangeMove, true, "0 1 2 3 4 5 6 7 8 9", 9},
    {"copy 2..3 to 1", 2, 3, 1, kRangeCopyInsert, true, "0 2 3 1 2 3 4 5 6 7 8 9", 9},
    {"copy 8..9 to the end", 8, 9, 10, kRangeCopyInsert, true, "0 1 2 3 4 5 6 7 8 9 8 9", 9},
    {"delete 8..9", 8, 9, 1, kRangeDelete, true, "0 1 2 3 4 5 6 7", 7},
    {"delete 1..9", 1, 9, 1, kRangeDelete, true, "0", 0},
    {"delete past the end", 9, 12, 1, kRangeDelete, true, "0 1 2 3 4 5 6 7 8", 8},
    {"unknown operation", 2, 3, 1, 3, false, "0 1 2 3 4 5 6 7 8 9", 9},
};

template <class T>
void CheckMoves(cVector<T>& list, bool stagePalette) {
  for (const MoveCase& c : kMoveCases) {
    Fill(list, 10, "");
    int pen = 9;
    const bool applied = ApplyDataMove(list, stagePalette, cDataMove{c.first, c.last, c.dest, c.operation}, pen);
    EXPECT_EQ(applied, c.applied) << c.what;
    EXPECT_EQ(Names(list), c.names) << c.what;
    EXPECT_EQ(pen, c.pen) << c.what;
  }
}

TEST_F(DataMoveTest, RangesOfEveryKindAndPalette) {
  CheckMoves(g_CommonPalette.m_vBlock, false);
  CheckMoves(g_CommonPalette.m_vChara, false);
  CheckMoves(g_CommonPalette.m_vItem, false);
  CheckMoves(g_Stage.m_vBlock, true);
  CheckMoves(g_Stage.m_vChara, true);
  CheckMoves(g_Stage.m_vItem, true);
}

// The inheritance fixture: the common palette's ten entries c0..c9; stage
// palette entry 1 inherits from common entry 3; cells inherit from common
// entries 3 and 8 and from stage entry 1.
template <class T>
void CheckCommonInheritance(cVector<T>& common, cVector<T>& stagePalette, cVector<T>& cells) {
  auto reset = [&] {
    Fill(common, 10, "c");
    stagePalette.Recreate(2);
    stagePalette[1] = Inheriting<T>(kInheritCommon, 3, "s1");
    cells.Recreate(3);
    cells[0] = Inheriting<T>(kInheritCommon, 3, "cell0");
    cells[1] = Inheriting<T>(kInheritCommon, 8, "cell1");
    cells[2] = Inheriting<T>(kInheritStage, 1, "cell2");
  };
  reset();
  int pen = 9;
  // Copies of 2..3 at 1: entry 3 is now the former entry 1.
  ASSERT_TRUE(ApplyDataMove(common, false, cDataMove{2, 3, 1, kRangeCopyInsert}, pen));
  EXPECT_EQ(stagePalette[1].m_strName.std(), "c1");
  EXPECT_EQ(cells[0].m_strName.std(), "c1");
  EXPECT_EQ(cells[1].m_strName.std(), "c6");
  EXPECT_EQ(cells[2].m_strName.std(), "c1");
  EXPECT_EQ(cells[2].m_nInheritIndex, 1);

  // Deleting 8..9: the cell whose parent was 8 stops inheriting and keeps
  // what it had; the pen moves onto the new last entry.
  reset();
  for (auto& cell : cells) cell.ApplyInherit();
  ASSERT_EQ(cells[1].m_strName.std(), "c8");
  pen = 9;
  ASSERT_TRUE(ApplyDataMove(common, false, cDataMove{8, 9, 1, kRangeDelete}, pen));
  EXPECT_EQ(pen, 7);
  EXPECT_EQ(cells[1].m_nInheritSource, kInheritNone);
  EXPECT_EQ(cells[1].m_strName.std(), "c8");
  EXPECT_EQ(cells[0].m_strName.std(), "c3");
  EXPECT_EQ(cells[0].m_nInheritSource, kInheritCommon);

  // A refused move touches neither the list nor the stage.
  reset();
  common[3].m_strName = "renamed";
  pen = 9;
  EXPECT_FALSE(ApplyDataMove(common, false, cDataMove{2, 5, 4, kRangeMove}, pen));
  EXPECT_EQ(cells[0].m_strName.std(), "cell0");
  EXPECT_EQ(stagePalette[1].m_strName.std(), "s1");
}

TEST_F(DataMoveTest, CellsAndStageEntriesFollowTheCommonPalette) {
  CheckCommonInheritance(g_CommonPalette.m_vBlock, g_Stage.m_vBlock, g_Stage.m_vBlockMap);
  CheckCommonInheritance(g_CommonPalette.m_vChara, g_Stage.m_vChara, g_Stage.m_vCharaMap);
  CheckCommonInheritance(g_CommonPalette.m_vItem, g_Stage.m_vItem, g_Stage.m_vItemMap);
}

template <class T>
void CheckStageInheritance(cVector<T>& stagePalette, cVector<T>& cells) {
  Fill(stagePalette, 5, "s");
  cells.Recreate(2);
  cells[0] = Inheriting<T>(kInheritStage, 2, "cell0");
  cells[1] = Inheriting<T>(kInheritStage, 4, "cell1");
  int pen = 2;
  // Entry 2 moved to the end: s0 s1 s3 s4 s2.
  ASSERT_TRUE(ApplyDataMove(stagePalette, true, cDataMove{2, 2, 5, kRangeMove}, pen));
  EXPECT_EQ(Names(stagePalette), "s0 s1 s3 s4 s2");
  EXPECT_EQ(pen, 2);
  EXPECT_EQ(cells[0].m_strName.std(), "s3");
  EXPECT_EQ(cells[1].m_strName.std(), "s2");
}

TEST_F(DataMoveTest, CellsFollowTheStagePalette) {
  CheckStageInheritance(g_Stage.m_vBlock, g_Stage.m_vBlockMap);
  CheckStageInheritance(g_Stage.m_vChara, g_Stage.m_vCharaMap);
  CheckStageInheritance(g_Stage.m_vItem, g_Stage.m_vItemMap);
}

}  // namespace
