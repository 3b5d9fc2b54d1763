#include "data/project_template.h"

#include <cstdio>
#include <string>

#include "data/cmd_kinds.h"
#include "data/record.h"
#include "data/move.h"
#include "data/shot.h"
#include "data/stage.h"

namespace {

// DirectionNames positions of the hero's walks.
constexpr int kDirLeft = 2, kDirRight = 3;
// The jump command's parameter 0: a jump of fixed height; 2: its height;
// 4: the height of the lowest jump, which only the other jump types make.
constexpr int kJumpKind = 10, kJumpTypeParam = 0, kJumpHeightParam = 2, kJumpLowestParam = 4;

}  // namespace

cEdCmd MakeCommand(int family, int kind) {
  cEdCmd c;
  c.m_nFamily = static_cast<std::uint8_t>(family);
  c.m_nKind = static_cast<std::uint8_t>(kind);
  const int params = family == kCmdFamilyChara ? CmdKindTable[kind].m_nParamNum : ItemCmdKindTable[kind].m_nParamNum;
  c.m_vParam.assign(static_cast<size_t>(params), 0);
  c.m_bQuietOffscreen = 1;
  return c;
}

cEdCmd MakeMoveCommand(int kind, int direction, int speed, int time) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kind);
  cEdMove m;
  m.m_nDirection = static_cast<std::uint8_t>(direction);
  m.m_nTimeType = 0;
  m.m_nSpeed = static_cast<std::int16_t>(speed);
  // Time and speed give the movement; the distance, unused then, holds the
  // shortest the movement dialogs keep, so that OK there leaves it as it is.
  m.m_nDistance = 1;
  c.m_Move.Create();
  *c.m_Move.Get() = m;
  c.m_nTime = static_cast<std::int16_t>(time);
  return c;
}

cEdCmd MakeJumpCommand(int halfBlocks, int sound) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kJumpKind);
  c.m_vParam.At(kJumpTypeParam) = 0;
  c.m_vParam.At(kJumpHeightParam) = halfBlocks;
  // As the jump dialog gives a new jump: a jump is at least a half block
  // high, and the dialog keeps no lower value.
  c.m_vParam.At(kJumpLowestParam) = 4;
  c.m_nSound = static_cast<std::int16_t>(sound);
  return c;
}

cEdCmd MakeShotCommand(int graphic, int count, int spread, int speed, int power, int faction, int sound) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kCmdShot);
  cEdShot s;
  s.m_nCount = static_cast<std::uint8_t>(count);
  s.m_nFormation = 0;
  s.m_nDirection = 0;  // "前"
  s.m_nSpread = static_cast<std::int16_t>(spread);
  s.m_nGraphic = static_cast<std::int16_t>(graphic);
  s.m_nZ = 5;
  s.m_nGiant = 1;
  s.m_nFaction = static_cast<std::uint8_t>(faction);
  s.m_nSpeed = static_cast<std::int16_t>(speed);
  s.m_nRange = 24;
  s.m_bRange = 1;
  s.m_nPower = power;
  // Off while their flags are off, held at the least the shot dialog keeps.
  s.m_nLifetime = 1;
  s.m_nVanishValue = 1;
  c.m_Shot.Create();
  *c.m_Shot.Get() = s;
  // A shot command runs for at least a tenth of a second.
  c.m_nTime = 1;
  c.m_nSound = static_cast<std::int16_t>(sound);
  return c;
}

cKeyCond MakePressedKeys(std::initializer_list<int> pressed) {
  cKeyCond k;
  k.m_vKey.assign(kKeyCount, kKeyStateIgnore);
  for (int key : pressed) k.m_vKey.At(key) = kKeyStatePressed;
  k.m_nPressMin = 1;
  // Without an upper bound the longest press is not read; it is never below
  // the shortest in the key-condition dialog.
  k.m_nPressMax = 1;
  k.m_bPressEndless = 1;
  return k;
}

cEdFlow MakeFlow(int trigger, std::initializer_list<cEdCmd> cmds) {
  cEdFlow f;
  f.m_nTiming = static_cast<std::uint8_t>(trigger);
  for (const cEdCmd& c : cmds) f.m_vCmd.push_back(c);
  return f;
}

cEdFlow MakeKeyFlow(std::initializer_list<int> keys, bool repeat, std::initializer_list<cEdCmd> cmds) {
  cEdFlow f = MakeFlow(kTriggerAlways, cmds);
  f.m_vKeyCond.push_back(MakePressedKeys(keys));
  f.m_bKeyRepeat = repeat ? 1 : 0;
  return f;
}

cEdChara MakePlayerHero(const char* name, int animeSet, int jumpSound, int shotSound) {
  cEdChara c;
  c.m_strName = name;
  c.m_nGraphicNo = 1;
  c.m_nGraphicKind = 1;
  c.m_nAnimeSet = static_cast<std::int16_t>(animeSet);
  c.m_nControl = 0;
  c.m_nFaction = 0;
  c.m_bFaceRight = 1;
  c.m_bFixedDir = 0;
  c.m_nHP = 3;
  c.m_nHeldItem = -1;
  c.m_nZ = 4;
  // Walking moves for a tenth of a second at a time while the key is held.
  c.m_vFlow.push_back(MakeKeyFlow({kKeyRight}, true, {MakeMoveCommand(kCmdMoveFirst, kDirRight, 30, 1)}));
  c.m_vFlow.push_back(MakeKeyFlow({kKeyLeft}, true, {MakeMoveCommand(kCmdMoveFirst, kDirLeft, 30, 1)}));
  c.m_vFlow.push_back(MakeKeyFlow({kKeyZ}, false, {MakeJumpCommand(7, jumpSound)}));
  c.m_vFlow.push_back(MakeKeyFlow({kKeyX}, false, {MakeShotCommand(1, 1, 0, 80, 1, 0, shotSound)}));
  return c;
}

cEdPrjOption TemplateProjectOptions() {
  cEdPrjOption options;
  options.m_DefChara = MakePlayerHero("主人公", 0, 0, 0);
  return options;
}

cEdDatabase TemplateDatabase() {
  cEdDatabase db;
  for (cEdAnimeSet& set : db.m_vecAnimeSet)
    for (cEdAnime& state : set.m_vecAnime) state.m_nSampleNo = 1;
  // Entry 0 of the animations, the character effects and the screen effects
  // is the none entry, which the window never shows.
  for (int i = 1; i < db.m_vecAnime.GetSize(); ++i) db.m_vecAnime.At(i).m_nSampleNo = 1;
  for (int i = 1; i < db.m_vecCharaEffect.GetSize(); ++i) db.m_vecCharaEffect.At(i).m_nParam[0] = 1;
  for (int i = 1; i < db.m_vecScrEffect.GetSize(); ++i) db.m_vecScrEffect.At(i).m_nParam[0] = 1;
  return db;
}

cEdWorldMap TemplateWorldMap() {
  cEdWorldMap map;
  map.m_vChips.assign(1, cEdWorldChip());
  return map;
}

BOOL WriteTemplateStage(const char* pattern) {
  std::string path = pattern;
  const size_t stars = path.rfind("***");
  if (stars == std::string::npos) return 0;
  char version[8];
  std::snprintf(version, sizeof version, "%03u", static_cast<unsigned>(kDataVersion % 1000));
  path.replace(stars, 3, version);
  cEdStage stage;
  stage.SetDefault();
  stage.Normalize();
  return stage.Save(path.c_str());
}
