// A fixture for the tests of palette entries and palettes: each test gets
// its own common palette, stage palette, database and project options.
#pragma once

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/palette.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/record.h"
#include "tests/data/stored_layout_util.h"

namespace paltest {

// Every test starts from a current data version, the editor, default
// project options, a common palette of default lists, an empty bound stage
// palette and a database whose lists have `kDbSize` entries; all of it is
// put back afterwards.
class PaletteFixture : public ::testing::Test {
 protected:
  static constexpr int kDbSize = 4;

  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    SetProgramKind(ProgramKind::Editor);
    savedCommon_ = g_CommonPalette;
    savedOptions_ = g_PrjOption;
    savedAnimeSets_ = g_Database.m_vecAnimeSet.GetSize();
    savedExcBmps_ = g_Database.m_vecCharaExcBmp.GetSize();
    savedEffects_ = g_Database.m_vecEffect.GetSize();
    savedCharaEffects_ = g_Database.m_vecCharaEffect.GetSize();
    savedSounds_ = g_Database.m_vecSound.GetSize();
    g_CommonPalette.SetDefault();
    g_PrjOption.SetDefault();
    g_Database.m_vecAnimeSet.resize(kDbSize);
    g_Database.m_vecCharaExcBmp.resize(kDbSize);
    g_Database.m_vecEffect.resize(kDbSize);
    g_Database.m_vecCharaEffect.resize(kDbSize);
    g_Database.m_vecSound.resize(kDbSize);
    stageBlocks_.Recreate(1);
    stageCharas_.Recreate(1);
    stageItems_.Recreate(1);
    BindStagePalette(&stageBlocks_, &stageCharas_, &stageItems_);
  }

  void TearDown() override {
    BindStagePalette(nullptr, nullptr, nullptr);
    g_CommonPalette = savedCommon_;
    g_PrjOption = savedOptions_;
    g_Database.m_vecAnimeSet.resize(static_cast<size_t>(savedAnimeSets_));
    g_Database.m_vecCharaExcBmp.resize(static_cast<size_t>(savedExcBmps_));
    g_Database.m_vecEffect.resize(static_cast<size_t>(savedEffects_));
    g_Database.m_vecCharaEffect.resize(static_cast<size_t>(savedCharaEffects_));
    g_Database.m_vecSound.resize(static_cast<size_t>(savedSounds_));
    SetProgramKind(ProgramKind::Editor);
    g_bErrorStop = false;
    SetRecordVersion(kDataVersion, false);
  }

  cVector<cEdBlock> stageBlocks_;
  cVector<cEdChara> stageCharas_;
  cVector<cEdItem> stageItems_;

 private:
  cEdCommonPalette savedCommon_;
  cEdPrjOption savedOptions_;
  int savedAnimeSets_ = 0, savedExcBmps_ = 0, savedEffects_ = 0, savedCharaEffects_ = 0, savedSounds_ = 0;
};

}  // namespace paltest
