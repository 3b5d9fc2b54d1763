#include "tools/sample_game.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <vector>

#include "data/cmd_kinds.h"
#include "data/cmd_params.h"
#include "data/database.h"
#include "data/effect.h"
#include "data/flow.h"
#include "data/option_tables.h"
#include "data/palette.h"
#include "data/paths.h"
#include "data/prjoption.h"
#include "data/program.h"
#include "data/project.h"
#include "data/project_template.h"
#include "data/record.h"
#include "data/stage.h"
#include "data/system.h"
#include "data/valinfo.h"
#include "data/worldmap.h"

namespace sample {

const char* const kSampleStages[] = {
    "data\\stg4\\W1-1.stg4", "data\\stg4\\W1-2.stg4", "data\\stg4\\W2-1.stg4",
    "data\\stg4\\W3-1.stg4", "data\\stg4\\W4-1.stg4",
};
const int kSampleStageCount = static_cast<int>(sizeof(kSampleStages) / sizeof(kSampleStages[0]));

namespace {

// ---- database numbers ------------------------------------------------------------------

// Sounds (data\database\Sound.dat).
enum : int { kSndJump = 1, kSndShot, kSndCoin, kSndHit, kSndEnemyDeath, kSndExplosion, kSndOneUp };
// Music (data\database\Bgm.dat).
enum : int { kBgmTitle = 1, kBgmWorldMap, kBgmStage, kBgmBoss, kBgmClear, kBgmGameOver, kBgmTitleOgg };
// Animation sets.
enum : int { kSetHero = 1, kSetFourFrames = 2 };
// Character graphics: rows of bmp\Character1.bmp.
enum : int { kGfxHero = 1, kGfxSlime, kGfxPurpleSlime, kGfxBird, kGfxKnight, kGfxGhost, kGfxPuff, kGfxBoss };
// Item graphics.
enum : int { kGfxCoin = 1, kGfxGem, kGfxHeart, kGfxKey, kGfxStar, kGfxPotion, kGfxFruit, kGfxChest };
// Block graphics: design (n - 1) % 16 of the four colour ramps.
enum : int {
  kBlkBrick = 1, kBlkStone = 2, kBlkGrass = 3, kBlkEarth = 4, kBlkQuestion = 5, kBlkMetal = 6, kBlkCrate = 7,
  kBlkSpikes = 8, kBlkWater = 9, kBlkLava = 10, kBlkPlatform = 12, kBlkDoor = 14, kBlkFlag = 15,
  kBlkCaveStone = 18, kBlkCaveEarth = 20,
};
// Shot graphics.
enum : int { kShotFire = 24 };
// Screen effects.
enum : int { kScrQuake = 1 };
// The screen effect kind "振動（横）" (ScrEffectKindNames position + 1).
constexpr int kScrShakeAcross = 2;

// ---- records ----------------------------------------------------------------------------

void SetParam(cEdCmd& c, int index, int value) { c.m_vParam.At(index) = value; }

cEdCmd Wait(int tenths) {
  cEdCmd c = MakeCommand(kCmdFamilyChara, kCmdWait);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  return c;
}

// The item command running a line of the code language for its taker.
cEdCmd ItemCode(const char* code) {
  cEdCmd c = MakeCommand(kCmdFamilyItem, kCmdCode - kItemToCharaKind);
  c.m_strText = code;
  return c;
}

// A stage clear: mode 0 the next stage of the world, 3 the world is cleared.
// The replay saved automatically for the play is marked as cleared.  The
// stage number, which only the mode "by number" reads, is 1 as in a new
// stage clear (its dialog keeps no stage 0).
cEdCmd StageClear(int family, int mode) {
  cEdCmd c = MakeCommand(family, family == kCmdFamilyChara ? kCmdStageClear : kCmdStageClear - kItemToCharaKind);
  SetParam(c, 0, mode);
  SetParam(c, 1, 1);
  SetParam(c, 10, 1);
  return c;
}

constexpr int kTriggerDied = 5;
constexpr int kTriggerTouched = 6;
constexpr int kDirLeft = 2, kDirRight = 3, kDirUp = 6, kDirDown = 7;

cEdChara Hero() { return MakePlayerHero("ヒーロー", kSetHero, kSndJump, kSndShot); }

cEdChara Enemy(int graphic, int hp, int score) {
  cEdChara c;
  c.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  c.m_nGraphicKind = 1;
  c.m_nAnimeSet = kSetFourFrames;
  c.m_nControl = 1;
  c.m_nFaction = 1;
  c.m_bFixedDir = 0;
  c.m_nHP = hp;
  c.m_nBodyPower = 1;
  c.m_nScore = score;
  c.m_nHeldItem = -1;
  return c;
}

cEdChara Slime() {
  cEdChara c = Enemy(kGfxSlime, 1, 100);
  c.m_strName = "スライム";
  c.m_vFlow.push_back(MakeFlow(kTriggerAlways, {MakeMoveCommand(3, 0, 8, 10)}));
  return c;
}

cEdChara Bird() {
  cEdChara c = Enemy(kGfxBird, 1, 200);
  c.m_strName = "バード";
  c.m_nFlying = 1;
  c.m_vFlow.push_back(MakeFlow(kTriggerAlways, {MakeMoveCommand(kCmdMoveFirst, kDirUp, 10, 10), MakeMoveCommand(kCmdMoveFirst, kDirDown, 10, 10)}));
  return c;
}

cEdChara Ghost() {
  cEdChara c = Enemy(kGfxGhost, 2, 300);
  c.m_strName = "ゴースト";
  c.m_nFlying = 1;
  c.m_vFlow.push_back(MakeFlow(kTriggerAlways, {MakeMoveCommand(kCmdMoveFirst, kDirLeft, 10, 20), MakeMoveCommand(kCmdMoveFirst, kDirRight, 10, 20)}));
  return c;
}

// The boss: a crowned slime at twice the size that walks, turns to the hero
// and fires a fan of fire balls; its defeat clears the world.
cEdChara Boss() {
  cEdChara c = Enemy(kGfxBoss, 12, 5000);
  c.m_strName = "キングスライム";
  c.m_nGiant = 2;
  c.m_nDefence = 0;
  cEdCmd turn = MakeCommand(kCmdFamilyChara, kCmdFacing);
  SetParam(turn, 0, 2);  // face target 1 (the hero)
  turn.m_nTime = 1;      // the shortest turn its dialog keeps
  cEdCmd target = MakeCommand(kCmdFamilyChara, kCmdTarget);
  c.m_vFlow.push_back(MakeFlow(kTriggerAlways, {target, turn, MakeMoveCommand(3, 0, 12, 20),
                                            MakeShotCommand(kShotFire, 3, 20, 40, 1, 1, kSndShot),
                                            Wait(10)}));
  cEdCmd quake = MakeCommand(kCmdFamilyChara, kCmdScrEffect);
  SetParam(quake, 0, kScrQuake);
  c.m_vFlow.push_back(MakeFlow(kTriggerDied, {quake, StageClear(kCmdFamilyChara, 3)}));
  return c;
}

// A guide standing at the start of the cave: touching it asks a question.
// It stands in a faction of its own (2): characters of one faction never
// touch, so in the hero's it would never ask.  Its body does no harm, and
// shots pass through it.  Its animation set has no frame shift for that
// invincibility (the database's entry 0 shifts by four frames, where the
// knight's row has no picture).  After the answer it keeps quiet for three
// seconds, time for the hero to walk on.
cEdChara Guide() {
  cEdChara c;
  c.m_strName = "案内人";
  c.m_nGraphicNo = kGfxKnight;
  c.m_nGraphicKind = 1;
  c.m_nAnimeSet = kSetFourFrames;
  c.m_nControl = 1;
  c.m_nFaction = 2;
  c.m_nHP = 1;
  c.m_nInvincible = 2;
  c.m_nHeldItem = -1;
  cEdCmd say = MakeCommand(kCmdFamilyChara, kCmdMessage);
  // Lines end in CR LF, as the editor's message box stores what a maker
  // types (the game reads the text without the CRs).
  say.m_strText = "洞窟は暗いぞ。進むか？\r\n#R1.はい\r\n#R2.いいえ";
  SetParam(say, 0, 1);   // above the speaker
  SetParam(say, 7, 30);  // 3 seconds, read only by a message shown for a time
  SetParam(say, 8, 1);   // the game waits
  SetParam(say, 16, 1);  // shown variables refreshed each frame, if they were
  SetParam(say, 19, 1);  // with choices
  SetParam(say, 20, 1);  // the answer goes to rA
  c.m_vFlow.push_back(MakeFlow(kTriggerTouched, {say, Wait(30)}));
  return c;
}

cEdItem Item(int graphic, const char* name, int sound, std::initializer_list<cEdCmd> cmds) {
  cEdItem i;
  i.m_strName = name;
  i.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  i.m_nGraphicKind = 2;
  i.m_nSound = static_cast<std::int16_t>(sound);
  i.m_nPickup = 0;
  for (const cEdCmd& c : cmds) i.m_vCmd.push_back(c);
  return i;
}

cEdItem Coin() { return Item(kGfxCoin, "コイン", kSndCoin, {ItemCode("sys.score = sys.score + 100")}); }
cEdItem Gem() { return Item(kGfxGem, "宝石", kSndCoin, {ItemCode("sys.score = sys.score + 1000")}); }
cEdItem Heart() { return Item(kGfxHeart, "1UP", kSndOneUp, {ItemCode("sys.life = sys.life + 1")}); }
cEdItem Key() { return Item(kGfxKey, "カギ", kSndCoin, {ItemCode("C1 = 1"), ItemCode("sys.score = sys.score + 500")}); }
cEdItem Goal(const char* name, int mode) { return Item(kGfxStar, name, 0, {StageClear(kCmdFamilyItem, mode)}); }

// ---- the common palette ------------------------------------------------------------------
// Every block, character and item the stages hold is an entry of the common
// palette, so that a maker can draw and place more of them; the stages'
// cells are placed from these entries as the editor's pen places an entry
// picked in the common palette.

// Blocks, by their number in the palette.
enum : int {
  kGrass = 1, kEarth, kBrick, kStone, kQuestion, kMetal, kCrate, kSpikes, kLava, kPlatform, kFlag, kDoor,
  kCaveStone, kCaveEarth, kBlockEntries
};
// Characters.
enum : int { kHero = 1, kSlime, kPurpleSlime, kBird, kGhost, kGuide, kBoss, kCharaEntries };
// Items.
enum : int { kCoin = 1, kGem, kHeart, kKey, kGoal, kWorldGoal, kItemEntries };

cEdBlock Block(const char* name, int graphic, int hit) {
  cEdBlock b;
  b.m_strName = name;
  b.m_nGraphicNo = static_cast<std::int16_t>(graphic);
  b.m_nHitType = static_cast<std::uint8_t>(hit);
  return b;
}

// A purple slime: a slime of another colour that takes two hits.
cEdChara PurpleSlime() {
  cEdChara c = Slime();
  c.m_strName = "ムラサキスライム";
  c.m_nGraphicNo = kGfxPurpleSlime;
  c.m_nHP = 2;
  return c;
}

void FillCommonPalette() {
  // In the order of the numbers above; hit type 1 stops characters, 0 lets
  // them through and 2 kills the hero.
  const cEdBlock blocks[] = {
      Block("草地", kBlkGrass, 1),        Block("土", kBlkEarth, 1),          Block("レンガ", kBlkBrick, 1),
      Block("石", kBlkStone, 1),          Block("？ブロック", kBlkQuestion, 1), Block("金属", kBlkMetal, 1),
      Block("木箱", kBlkCrate, 1),        Block("トゲ", kBlkSpikes, 2),       Block("溶岩", kBlkLava, 2),
      Block("足場", kBlkPlatform, 1),     Block("ゴールの旗", kBlkFlag, 0),   Block("扉", kBlkDoor, 0),
      Block("洞窟の岩", kBlkCaveStone, 1), Block("洞窟の土", kBlkCaveEarth, 1),
  };
  const cEdChara charas[] = {Hero(), Slime(), PurpleSlime(), Bird(), Ghost(), Guide(), Boss()};
  const cEdItem items[] = {Coin(), Gem(), Heart(), Key(), Goal("ゴール", 0), Goal("ワールドのゴール", 3)};
  static_assert(std::size(blocks) == kBlockEntries - 1 && std::size(charas) == kCharaEntries - 1 &&
                std::size(items) == kItemEntries - 1);
  cEdCommonPalette& p = g_CommonPalette;
  p.m_vBlock.assign(1, cEdBlock());
  for (const cEdBlock& b : blocks) p.m_vBlock.push_back(b);
  p.m_vChara.assign(1, cEdChara());
  for (const cEdChara& c : charas) p.m_vChara.push_back(c);
  p.m_vItem.assign(1, cEdItem());
  for (const cEdItem& i : items) p.m_vItem.push_back(i);
}

// A cell placed from common-palette entry `index` of `kind`: a copy of the
// entry inheriting from it by the project's defaults for that case.
template <class T>
T PlacedFromCommon(const cVector<T>& list, int kind, int index) {
  T cell = list.At(index);
  SetDefaultInheritance(cell, kind, static_cast<int>(g_PrjOption.m_nDefInheritSource[kDefInheritFromCommon][kind]),
                        index, g_PrjOption.m_vDefInheritCheck[kDefInheritFromCommon][kind]);
  return cell;
}

// ---- stages -----------------------------------------------------------------------------

// Seconds every stage of the sample may take.
constexpr int kStageSeconds = 300;

class StageBuilder {
 public:
  StageBuilder(const char* name, int width, int bgm) {
    m_Stage.SetDefault();
    m_Stage.SetSize(width, 15, 0, 0);
    m_Stage.m_strName = name;
    m_Stage.m_nBgm = bgm;
    m_Stage.m_bBgmLoop = 1;
    m_Stage.m_bStatusWindow = 1;
    m_Stage.m_bShowStageNo = 1;
    m_Stage.m_bReplaySave = 1;  // every play of the stage can be kept as a replay
    // A time limit, so that the status bar counts down and the result shows
    // the clear time and the time left (a stage without one shows no times).
    m_Stage.m_bTimeLimit = 1;
    m_Stage.m_nTimeLimit = kStageSeconds;
  }
  // The cells, each placed from the common palette's entry `entry`.
  void Block(int x, int y, int entry) {
    m_Stage.m_vBlockMap.At(m_Stage.CellIndex(x, y)) = PlacedFromCommon(g_CommonPalette.m_vBlock, kPaletteBlock, entry);
  }
  void Row(int x0, int x1, int y, int entry) {
    for (int x = x0; x <= x1; ++x) Block(x, y, entry);
  }
  // Ground of a top and an earth row from x0 to x1.
  void Ground(int x0, int x1, int top, int earth) {
    Row(x0, x1, 13, top);
    Row(x0, x1, 14, earth);
  }
  void Chara(int x, int y, int entry) {
    m_Stage.m_vCharaMap.At(m_Stage.CellIndex(x, y)) = PlacedFromCommon(g_CommonPalette.m_vChara, kPaletteChara, entry);
  }
  void Item(int x, int y, int entry) {
    m_Stage.m_vItemMap.At(m_Stage.CellIndex(x, y)) = PlacedFromCommon(g_CommonPalette.m_vItem, kPaletteItem, entry);
  }
  void Back(const char* image, double speed) {
    cEdStageBack b;
    b.SetDefault();
    b.m_bShowAtStart = 1;
    b.m_strImage = image;
    b.m_dScrollX = speed;
    b.m_dScrollY = speed;
    m_Stage.m_vBack.push_back(b);
  }
  // Stage files carry the data version that wrote them after the extension
  // ("W1-1.stg4_981"); the game plays the newest such file of a name.
  bool Save(const char* path, std::string& error) {
    m_Stage.m_vRanking.assign(kRankingCount, 1);
    char versioned[64];
    std::snprintf(versioned, sizeof(versioned), "%s_%03u", path, static_cast<unsigned>(kDataVersion));
    if (m_Stage.Save(versioned)) return true;
    error = std::string("cannot write ") + path;
    return false;
  }
  cEdStage m_Stage;
};

// World 1, stage 1: grass land, coins, slimes, a pit.
bool StagePlains(const char* path, std::string& error) {
  StageBuilder s("はじまりの草原", 60, kBgmStage);
  s.Back("bmp\\back\\Sky.bmp", 0.25);
  s.Ground(0, 22, kGrass, kEarth);
  s.Ground(25, 59, kGrass, kEarth);
  s.Row(10, 13, 9, kBrick);
  s.Block(12, 9, kQuestion);
  s.Row(30, 33, 10, kBrick);
  s.Row(40, 42, 11, kStone);
  s.Row(41, 42, 10, kStone);
  s.Block(42, 9, kStone);
  s.Block(57, 12, kFlag);
  s.Chara(2, 12, kHero);
  s.Chara(16, 12, kSlime);
  s.Chara(35, 12, kSlime);
  s.Chara(47, 12, kSlime);
  for (int x : {6, 7, 8}) s.Item(x, 11, kCoin);
  for (int x : {10, 11, 13}) s.Item(x, 8, kCoin);
  for (int x : {30, 31, 32, 33}) s.Item(x, 9, kCoin);
  s.Item(12, 8, kGem);
  s.Item(58, 12, kGoal);
  return s.Save(path, error);
}

// World 1, stage 2: birds over platforms, a heart and a key.
bool StageSkyway(const char* path, std::string& error) {
  StageBuilder s("空の小道", 60, kBgmStage);
  s.Back("bmp\\back\\Sky.bmp", 0.25);
  s.Ground(0, 12, kGrass, kEarth);
  s.Row(15, 18, 11, kPlatform);
  s.Row(21, 24, 9, kPlatform);
  s.Row(27, 30, 11, kPlatform);
  s.Ground(33, 59, kGrass, kEarth);
  s.Row(13, 32, 14, kSpikes);  // deadly to the hero
  s.Block(57, 12, kFlag);
  s.Chara(2, 12, kHero);
  s.Chara(19, 6, kBird);
  s.Chara(28, 7, kBird);
  s.Chara(44, 12, kSlime);
  s.Item(22, 8, kHeart);
  s.Item(38, 12, kKey);
  for (int x : {16, 17, 28, 29}) s.Item(x, 10, kCoin);
  s.Item(58, 12, kWorldGoal);
  return s.Save(path, error);
}

// World 2: a cave with a guide who asks a question, ghosts and gems.
bool StageCave(const char* path, std::string& error) {
  StageBuilder s("ひみつの洞窟", 50, kBgmStage);
  s.Back("bmp\\back\\Cave.bmp", 0.5);
  s.Ground(0, 49, kCaveStone, kCaveEarth);
  s.Row(0, 49, 0, kCaveStone);
  s.Row(14, 18, 10, kCrate);
  s.Row(26, 29, 9, kMetal);
  s.Block(47, 12, kDoor);
  s.Chara(2, 12, kHero);
  s.Chara(5, 12, kGuide);
  s.Chara(20, 8, kGhost);
  s.Chara(33, 9, kGhost);
  s.Chara(38, 12, kSlime);
  for (int x : {15, 16, 17}) s.Item(x, 9, kGem);
  for (int x : {26, 27, 28, 29}) s.Item(x, 8, kCoin);
  s.Item(48, 12, kWorldGoal);
  return s.Save(path, error);
}

// World 3: lava and crates, purple slimes and a chest of coins.
bool StageCastle(const char* path, std::string& error) {
  StageBuilder s("溶岩の城", 60, kBgmStage);
  s.Back("bmp\\back\\Cave.bmp", 0.5);
  s.Ground(0, 15, kBrick, kBrick);
  s.Row(16, 22, 14, kLava);
  s.Row(18, 20, 10, kMetal);
  s.Ground(23, 59, kBrick, kBrick);
  s.Row(35, 38, 10, kCrate);
  s.Block(57, 12, kFlag);
  s.Chara(2, 12, kHero);
  s.Chara(10, 12, kPurpleSlime);
  s.Chara(30, 12, kPurpleSlime);
  s.Chara(45, 12, kPurpleSlime);
  s.Item(19, 9, kHeart);
  for (int x : {35, 36, 37, 38}) s.Item(x, 9, kCoin);
  s.Item(58, 12, kWorldGoal);
  return s.Save(path, error);
}

// World 4: the boss in a closed arena.
bool StageBoss(const char* path, std::string& error) {
  StageBuilder s("キングスライムの間", 20, kBgmBoss);
  s.Back("bmp\\back\\Cave.bmp", 0.0);
  s.Ground(0, 19, kMetal, kMetal);
  for (int y = 0; y <= 12; ++y) {
    s.Block(0, y, kMetal);
    s.Block(19, y, kMetal);
  }
  s.Row(3, 6, 9, kPlatform);
  s.Row(13, 16, 9, kPlatform);
  s.Chara(3, 12, kHero);
  s.Chara(14, 11, kBoss);
  s.Item(4, 8, kHeart);
  return s.Save(path, error);
}

// ---- project records ---------------------------------------------------------------------

template <class T>
T Named(const char* name, const char* path) {
  T e;
  e.m_sName = name;
  e.m_sPath = path;
  return e;
}

// An animation of a set whose sample in the database window is character
// graphic `sample` (every state animation of a set carries the set's sample,
// as the window gives it to them).
cEdAnime Anime(const char* name, int sample, std::initializer_list<int> frames, int tenths) {
  cEdAnime a;
  a.m_sName = name;
  a.m_nSampleKind = 1;
  a.m_nSampleNo = static_cast<std::uint16_t>(sample);
  a.m_vecPattern.clear();
  for (int f : frames) {
    cEdAnimePattern p;
    p.m_nFrame = f;
    p.m_nTime = tenths;
    a.m_vecPattern.push_back(p);
  }
  return a;
}

void FillDatabase() {
  cEdDatabase& db = g_Database;
  cEdAnimeSet hero;
  hero.m_sName = "主人公";
  hero.m_vecAnime.clear();
  hero.m_vecAnime.push_back(Anime("静止", kGfxHero, {0}, 1));
  hero.m_vecAnime.push_back(Anime("移動", kGfxHero, {1, 2, 3, 2}, 1));
  hero.m_vecAnime.push_back(Anime("飛行静止", kGfxHero, {4}, 1));
  hero.m_vecAnime.push_back(Anime("飛行移動", kGfxHero, {4}, 1));
  hero.m_nInvincibleShift = 0;
  hero.m_nBlockShift = 0;
  cEdAnimeSet four;
  four.m_sName = "4コマ";
  four.m_vecAnime.clear();
  four.m_vecAnime.push_back(Anime("静止", kGfxSlime, {0, 1}, 3));
  four.m_vecAnime.push_back(Anime("移動", kGfxSlime, {0, 1, 2, 3}, 2));
  four.m_vecAnime.push_back(Anime("飛行静止", kGfxSlime, {0, 1, 2, 3}, 2));
  four.m_vecAnime.push_back(Anime("飛行移動", kGfxSlime, {0, 1, 2, 3}, 2));
  four.m_nInvincibleShift = 0;
  four.m_nBlockShift = 0;
  db.m_vecAnimeSet.resize(1);
  db.m_vecAnimeSet.push_back(hero);
  db.m_vecAnimeSet.push_back(four);

  db.m_vecSound.resize(1);
  for (const char* name : {"Jump", "Shot", "Coin", "Hit", "EnemyDeath", "Explosion", "OneUp"})
    db.m_vecSound.push_back(Named<cEdSound>(name, (std::string("wave\\") + name + ".wav").c_str()));
  db.m_vecBgm.resize(1);
  for (const char* name : {"Title.mid", "WorldMap.mid", "Stage.mid", "Boss.mid", "Clear.mid", "GameOver.mid", "Title.ogg"}) {
    cEdBgm b = Named<cEdBgm>(name, (std::string("bgm\\") + name).c_str());
    b.m_nVolume = 100;
    db.m_vecBgm.push_back(b);
  }
  // The boss's fall shakes the screen from side to side, with the times and
  // sizes the database window gives the kind when it is chosen.
  cEdScrEffect quake;
  quake.m_sName = "地震";
  quake.m_nKind = kScrShakeAcross;
  for (int p = 0; p < kEffectParamCount; ++p) quake.m_nParam[p] = ScrEffectParams[kScrShakeAcross][p].m_nDefault;
  db.m_vecScrEffect.resize(1);
  db.m_vecScrEffect.push_back(quake);
}

void FillSystem() {
  cEdSystem& s = g_System;
  s.m_strTitle = "Mirelune Sample Game";  // the game window's title
  s.m_bSpacePause = 1;                     // Space opens the pause menu in play
  static const char* const kSystemSounds[kSystemSoundCount] = {
      "Cursor", "Decide", "Cancel", "Error", "Menu", "Save", "Page", "Damage", "HeroDeath",
      "EnemyDeath", "BlockJump", "MessageNotice", "MessageNext", "Warning", "StageClear", "OneUp", "Ranking"};
  s.m_vSoundFiles.Recreate(kSystemSoundCount);
  for (int i = 0; i < kSystemSoundCount; ++i)
    s.m_vSoundFiles.At(i) = (std::string("wave\\") + kSystemSounds[i] + ".wav").c_str();
  const std::uint32_t music[kBgmCount] = {kBgmTitleOgg, kBgmWorldMap, kBgmWorldMap, kBgmWorldMap, kBgmWorldMap, kBgmTitle};
  s.m_vBgm.assign(kBgmCount, 0);
  for (int i = 0; i < kBgmCount; ++i) s.m_vBgm.At(i) = music[i];
  s.m_nChallengeWorlds = 2;
  s.m_bAllowReplaySave = 1;
  s.m_bAllowManualReplaySave = 1;  // F1/F2 keep the last play as a replay
}

// The world map: grass with a sand road from the start to four worlds, water
// along the bottom, trees and mountains around.
void FillWorldMap() {
  cEdWorldMap& w = g_WorldMap;
  w.SetSize(20, 15);
  struct ChipDef { const char* name; int graphic; int impassable; };
  const ChipDef chips[] = {{"草原", 0, 0}, {"水", 1, 1}, {"道", 2, 0}, {"森", 3, 1}, {"山", 4, 1}, {"橋", 5, 0}};
  w.m_vChips.clear();
  int n = 0;
  for (const ChipDef& d : chips) {
    cEdWorldChip c;
    c.m_nNumber = static_cast<std::uint32_t>(n++);
    c.m_sName = d.name;
    c.m_nGraphic = static_cast<std::uint32_t>(d.graphic);
    c.m_bImpassable = static_cast<std::uint32_t>(d.impassable);
    w.m_vChips.push_back(c);
  }
  auto set = [&](int x, int y, int chip) { w.m_vCells.At((y << w.m_nPitchShift) + x) = static_cast<std::uint32_t>(chip); };
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) set(x, y, (x == 0 || y == 0 || x == 19) ? 3 : 0);
  for (int x = 0; x < 20; ++x) set(x, 13, 1), set(x, 14, 1);
  for (int y = 1; y <= 3; ++y) set(15 + y % 2, y, 4), set(16, y, 4);
  // The road: start (3, 10) east to world 1 (6, 10), north to world 2 (6, 5),
  // east to world 3 (12, 5), south to world 4 (12, 10).
  for (int x = 3; x <= 6; ++x) set(x, 10, 2);
  for (int y = 5; y <= 10; ++y) set(6, y, 2);
  for (int x = 6; x <= 12; ++x) set(x, 5, 2);
  for (int y = 5; y <= 10; ++y) set(12, y, 2);
  set(9, 5, 5);
  w.m_ptStart.x = 3;
  w.m_ptStart.y = 10;
  w.m_vEvents.clear();
  struct WorldDef { int x, y, number, graphic, after; const char* name; const char* stage; };
  const WorldDef worlds[] = {
      {6, 10, 1, 0, 0, "はじまりの草原", "data\\stg4\\W1-1.stg4"},
      {6, 5, 2, 1, 1, "ひみつの洞窟", "data\\stg4\\W2-1.stg4"},
      {12, 5, 3, 2, 2, "溶岩の城", "data\\stg4\\W3-1.stg4"},
      {12, 10, 4, 3, 3, "キングスライムの間", "data\\stg4\\W4-1.stg4"},
  };
  for (const WorldDef& d : worlds) {
    cEdWorldEvent e;
    e.m_strName = d.name;
    cEdWorldEventPage& p = e.m_vPages.At(0);
    p.m_nEventType = 0;
    p.m_nGraphic = static_cast<std::uint32_t>(d.graphic);
    p.m_nWorldNumber = static_cast<std::uint32_t>(d.number);
    p.m_bPlayableAfterClear = 1;
    p.m_nGameClear = d.number == 4 ? 1 : 0;
    p.m_nAppearWorld = static_cast<std::uint32_t>(d.after);
    p.m_strWorldName = d.name;
    p.m_strStartStage = d.stage;
    w.PutEvent(e, d.x, d.y);
  }
}

bool CopyContent(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::error_code ec;
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the default content from " + from.string() + ": " + ec.message();
    return false;
  }
  return true;
}

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& to) : m_Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(to, m_Error);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_Saved, ignored);
  }
  bool Ok() const { return !m_Error; }
  std::string Message() const { return m_Error.message(); }

 private:
  std::filesystem::path m_Saved;
  std::error_code m_Error;
};

}  // namespace

bool WriteSampleGame(const std::string& contentDir, const std::string& folder, std::string& error) {
  std::error_code ec;
  const std::filesystem::path content = std::filesystem::absolute(contentDir, ec);
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  if (!CopyContent(content, folder, error)) return false;
  CurrentFolder here(folder);
  if (!here.Ok()) {
    error = "cannot enter " + folder + ": " + here.Message();
    return false;
  }
  SetProgramKind(ProgramKind::Editor);
  SetRecordVersion(kDataVersion, false);
  InitCmdParamTable();
  InitScrollFlagDescs();
  if (!WriteDefaultTemplate()) {
    error = "cannot write the project template default\\";
    return false;
  }
  // The database starts as a new project's.
  g_Database = TemplateDatabase();
  g_System = cEdSystem();
  g_WorldMap = cEdWorldMap();
  g_CommonPalette = cEdCommonPalette();
  g_PrjOption = cEdPrjOption();
  // As in a new project, the default character entry is the hero (here with
  // the sample's animation set and sounds): a new stage's palette starts
  // with it.
  g_PrjOption.m_DefChara = Hero();
  // The common variables' names as every project has them (1000, unnamed),
  // whatever a caller left in the list: the editor keeps the file that long.
  g_vGValInfo.clear();
  g_vGValInfo.resize(kVariableCount);
  FillDatabase();
  FillSystem();
  FillWorldMap();
  FillCommonPalette();
  std::filesystem::create_directories("data/database", ec);
  std::filesystem::create_directories("data/stg4", ec);
  if (!SaveProject()) {
    error = "cannot write the project files in data\\";
    return false;
  }
  // Stages are written in the editor's form with every reference checked
  // against the database just written.
  using Writer = bool (*)(const char*, std::string&);
  const Writer writers[] = {StagePlains, StageSkyway, StageCave, StageCastle, StageBoss};
  for (int i = 0; i < kSampleStageCount; ++i)
    if (!writers[i](kSampleStages[i], error)) return false;
  // The challenge list: the two stages of world 1 as challenges 1 and 2.
  if (!StagePlains("data\\stg4\\c01-1.stg4", error) || !StageCave("data\\stg4\\c02-1.stg4", error)) return false;
  // The new-stage dialog's template, its palette starting with the hero.
  if (!WriteTemplateStage(ProjectPaths[kPathDefaultStage].c_str())) {
    error = "cannot write the new-stage template";
    return false;
  }
  return true;
}

}  // namespace sample
