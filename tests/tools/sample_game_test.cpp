// The sample game as a maker opens it in the editor: every block, character
// and item its stages hold is an entry of its common palette, each cell that
// entry placed as the editor's pen places an entry picked in the common
// palette, so that one more grass block or slime drawn in the editor is the
// same thing as those of the stages.  A new stage of the sample starts with
// its hero as the player.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "data/cmd_params.h"
#include "data/fileutil.h"
#include "data/flow.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/project.h"
#include "data/record.h"
#include "data/stage.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_game.h"

namespace {

constexpr int kHero = 1;  // the hero's entry in the common palette

// The cells of one kind that do not hold the common palette's entry of
// their parent index as a pen places it; the indices of the entries used.
template <class T, class Same>
void CheckCells(const cVector<T>& cells, const cVector<T>& common, int kind, Same same, std::set<int>& used,
                const char* what) {
  for (const T& cell : cells) {
    if (cell.m_nGraphicNo == 0) continue;
    SCOPED_TRACE(testing::Message() << what << " at " << cell.m_nPosX << "," << cell.m_nPosY);
    ASSERT_EQ(cell.m_nInheritSource, kInheritCommon);
    ASSERT_GT(cell.m_nInheritIndex, 0);
    ASSERT_LT(cell.m_nInheritIndex, common.GetSize());
    T placed = common.At(cell.m_nInheritIndex);
    SetDefaultInheritance(placed, kind, kInheritCommon, cell.m_nInheritIndex,
                          g_PrjOption.m_vDefInheritCheck[kDefInheritFromCommon][kind]);
    EXPECT_TRUE(same(placed, cell)) << "differs from common entry " << cell.m_nInheritIndex;
    used.insert(cell.m_nInheritIndex);
  }
}

// The sample written into `dir` and loaded as the editor loads a project.
void LoadSample(const testsupport::ScopedTempDir& dir) {
  std::string error;
  ASSERT_TRUE(sample::WriteSampleGame(std::string(MIRELUNE_SOURCE_DIR) + "/assets/content", dir.path(), error))
      << error;
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  ASSERT_TRUE(LoadEditorProject());
}

TEST(SampleGameTest, EveryPlacedObjectIsACommonPaletteEntryPlacedFromThePalette) {
  testsupport::ScopedTempDir dir;
  ASSERT_NO_FATAL_FAILURE(LoadSample(dir));
  std::set<int> blocks, charas, items;
  std::vector<std::string> stages(sample::kSampleStages, sample::kSampleStages + sample::kSampleStageCount);
  stages.insert(stages.end(), {"data\\stg4\\c01-1.stg4", "data\\stg4\\c02-1.stg4"});
  for (const std::string& path : stages) {
    SCOPED_TRACE(path);
    cString found;
    ASSERT_TRUE(FindLatestBackup(found, cString(path.c_str()), "stg4"));
    cEdStage& stage = g_Stage;
    ASSERT_TRUE(stage.Load(found.GetStr()));
    CheckCells(stage.m_vBlockMap, g_CommonPalette.m_vBlock, kPaletteBlock, IsSameBlock, blocks, "block");
    CheckCells(stage.m_vCharaMap, g_CommonPalette.m_vChara, kPaletteChara, IsSameChara, charas, "character");
    CheckCells(stage.m_vItemMap, g_CommonPalette.m_vItem, kPaletteItem, IsSameItem, items, "item");
  }
  // The palette holds what the stages show and nothing besides.
  EXPECT_EQ(static_cast<int>(blocks.size()), g_CommonPalette.m_vBlock.GetSize() - 1);
  EXPECT_EQ(static_cast<int>(charas.size()), g_CommonPalette.m_vChara.GetSize() - 1);
  EXPECT_EQ(static_cast<int>(items.size()), g_CommonPalette.m_vItem.GetSize() - 1);

  // The new-stage template of the sample: the first character of a new
  // stage's palette is the sample's hero, the player.
  cString found;
  ASSERT_TRUE(FindLatestBackup(found, ProjectPaths[kPathDefaultStage], "stg4")) << "no new-stage template";
  cEdStage fresh;
  ASSERT_TRUE(fresh.Load(found.GetStr()));
  fresh.m_vChara.assign(1, cEdChara());
  fresh.Normalize();
  // (A new stage entry keeps its parent number without a source.)
  cEdChara first = fresh.m_vChara.At(1);
  first.m_nInheritIndex = 0;
  EXPECT_EQ(first.m_nControl, 0);
  EXPECT_TRUE(IsSameChara(first, g_CommonPalette.m_vChara.At(kHero))) << "not the stages' hero";
  g_Stage.SetDefault();
}

// Characters of one faction never touch each other in play, so a flow that
// starts when the character is touched runs only for a character outside
// the hero's faction: the cave's guide asks his question that way.
TEST(SampleGameTest, EveryCharacterThatSpeaksWhenTouchedStandsOutsideTheHerosFaction) {
  testsupport::ScopedTempDir dir;
  ASSERT_NO_FATAL_FAILURE(LoadSample(dir));
  constexpr int kTouchedByAChara = 6;  // "キャラに当たった時"
  const int heroFaction = g_CommonPalette.m_vChara.At(kHero).m_nFaction;
  int speakers = 0;
  for (int i = 1; i < g_CommonPalette.m_vChara.GetSize(); ++i) {
    const cEdChara& c = g_CommonPalette.m_vChara.At(i);
    for (const cEdFlow& flow : c.m_vFlow) {
      if (flow.m_nTiming != kTouchedByAChara) continue;
      ++speakers;
      EXPECT_NE(c.m_nFaction, heroFaction) << c.m_strName.c_str() << " can never be touched by the hero";
    }
  }
  EXPECT_GE(speakers, 1) << "the guide lost his question";
}

}  // namespace
