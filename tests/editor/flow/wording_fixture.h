// A small project for the wording tests: named variables, palette entries
// and database entries that the wordings look up, put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "data/cmd_params.h"
#include "data/database.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/stage.h"
#include "data/valinfo.h"

namespace wordingtest {

// Makes sure `list` has a slot at `index` and names it: with 2 entries and index 5 the list grows
// to 6 and only entry 5 gets the name; a list already long enough keeps its size.
template <class R>
void Name(cVector<R>& list, int index, const char* name) {
  if (list.GetSize() <= index) list.resize(static_cast<size_t>(index + 1));
  // Chosen at compile time: element types with an `m_sName` member take the name there, all others
  // in `m_strName`.
  if constexpr (requires { list[0].m_sName; }) {
    list[static_cast<size_t>(index)].m_sName = name;
  } else {
    list[static_cast<size_t>(index)].m_strName = name;
  }
}

// Display times of an animation's frame steps or an effect's frames.
template <class Steps>
void Times(Steps& steps, std::initializer_list<int> times) {
  // Any earlier steps are dropped, so the list ends with one step per given time: {5, 10} gives
  // two steps, shown 5 and 10.
  steps.clear();
  for (int t : times) {
    steps.emplace_back();
    steps.back().m_nTime = t;
  }
}

class WordingFixture : public ::testing::Test {
 protected:
  // The globals are saved before any of them is changed, so TearDown can put back the state from
  // before this test.
  void SetUp() override {
    // Cleared first so TearDown's check sees only what this test's wordings set.
    g_bErrorStop = false;
    InitCmdParamTable();
    InitScrollFlagDescs();
    savedDatabase_ = g_Database;
    savedCommon_ = g_CommonPalette;
    savedStageBlocks_ = g_Stage.m_vBlock;
    savedStageCharas_ = g_Stage.m_vChara;
    savedStageItems_ = g_Stage.m_vItem;
    savedStageVars_ = g_Stage.m_vValInfo;
    savedCommonVars_ = g_vGValInfo;

    // Ten slots, of which only slot 5 has a name; the others stay unnamed.
    g_vGValInfo.Recreate(10);
    Name(g_vGValInfo, 5, "体力");
    g_Stage.m_vValInfo.Recreate(10);
    Name(g_Stage.m_vValInfo, 7, "扉");

    g_CommonPalette.m_vBlock.Recreate(3);
    Name(g_CommonPalette.m_vBlock, 2, "石");
    g_CommonPalette.m_vChara.Recreate(2);
    Name(g_CommonPalette.m_vChara, 1, "スライム");
    g_CommonPalette.m_vItem.Recreate(2);
    Name(g_CommonPalette.m_vItem, 1, "薬草");
    g_Stage.m_vBlock.Recreate(2);
    Name(g_Stage.m_vBlock, 1, "氷");
    g_Stage.m_vChara.Recreate(2);
    Name(g_Stage.m_vChara, 1, "コウモリ");
    g_Stage.m_vItem.Recreate(2);
    Name(g_Stage.m_vItem, 1, "鍵");

    // A reference, so every change below lands in the global database that TearDown restores.
    cEdDatabase& db = g_Database;
    db.m_vecSwordType.Recreate(2);
    Name(db.m_vecSwordType, 1, "剣");
    db.m_vecAnimeSet.Recreate(2);
    Name(db.m_vecAnimeSet, 1, "歩行");
    db.m_vecAnime.Recreate(3);
    Name(db.m_vecAnime, 1, "走り");
    Times(db.m_vecAnime[1].m_vecPattern, {5, 10});
    Name(db.m_vecAnime, 2, "長い");
    Times(db.m_vecAnime[2].m_vecPattern, {6000, 6000, 1});
    db.m_vecEffect.Recreate(4);
    Name(db.m_vecEffect, 1, "爆発");
    Times(db.m_vecEffect[1].m_vecFrame, {3, 4});
    Name(db.m_vecEffect, 2, "花火");
    Times(db.m_vecEffect[2].m_vecFrame, {20000, 20000});
    Name(db.m_vecEffect, 3, "長い爆発");
    Times(db.m_vecEffect[3].m_vecFrame, {999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999, 999});
    db.m_vecCharaEffect.Recreate(3);
    // Entry 0 stays unnamed, with a parameter of 0, next to the named entries 1 and 2.
    db.m_vecCharaEffect[0].m_nParam[0] = 0;
    Name(db.m_vecCharaEffect, 1, "点滅");
    db.m_vecCharaEffect[1].m_nParam[0] = 15;
    Name(db.m_vecCharaEffect, 2, "長点滅");
    db.m_vecCharaEffect[2].m_nParam[0] = 6000;
    db.m_vecScrEffect.Recreate(2);
    db.m_vecScrEffect[0].m_nParam[0] = 0;
    Name(db.m_vecScrEffect, 1, "揺れ");
    db.m_vecScrEffect[1].m_nParam[0] = 20;
    db.m_vecPicture.Recreate(2);
    Name(db.m_vecPicture, 1, "背景画");
    db.m_vecSound.Recreate(2);
    Name(db.m_vecSound, 1, "ジャンプ音");
    db.m_vecBgm.Recreate(2);
    Name(db.m_vecBgm, 1, "テーマ");
  }

  // Restores the same globals SetUp saved; any global that SetUp changes must also be saved and
  // put back here.
  void TearDown() override {
    g_Database = savedDatabase_;
    g_CommonPalette = savedCommon_;
    g_Stage.m_vBlock = savedStageBlocks_;
    g_Stage.m_vChara = savedStageCharas_;
    g_Stage.m_vItem = savedStageItems_;
    g_Stage.m_vValInfo = savedStageVars_;
    g_vGValInfo = savedCommonVars_;
    // No wording may touch a list outside its range: that would set the
    // error stop.
    EXPECT_FALSE(g_bErrorStop);
    // Reset after the check so the next test does not start with the flag already set.
    g_bErrorStop = false;
  }

 private:
  // Hold what SetUp read from the globals; they are used only by TearDown.
  cEdDatabase savedDatabase_;
  cEdCommonPalette savedCommon_;
  cVector<cEdBlock> savedStageBlocks_;
  cVector<cEdChara> savedStageCharas_;
  cVector<cEdItem> savedStageItems_;
  cVector<cEdValInfo> savedStageVars_;
  cVector<cEdValInfo> savedCommonVars_;
};

}  // namespace wordingtest
