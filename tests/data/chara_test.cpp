// Character definitions: the stored layout of every version, the migrations
// of older files, the clamps, the dropping of empty flows, the game's removal
// of test-play-only flows and the equality of the stage editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/chara.h"
#include "data/option_tables.h"
#include "data/system.h"
#include "tests/data/palette_test_util.h"

using paltest::AddBasePart;
using paltest::ByteVec;
using paltest::Member;
using paltest::ReadRecordBytes;
using paltest::RecordBytes;
using testsupport::Bytes;

namespace {

// The 53 raw members of a character in file order with the first version
// that stores each, holding the values of SampleChara.
std::vector<Member> SampleMembers() {
  // A non-zero middle number (168, 196, 201, 210, 285) marks members that older files lack.
  // MembersOfOlderVersions relies on these thresholds. Index 41 is body hit range, and indices 12
  // and 13 are graphic number and kind.
  return {
      {1, 0, 0},        // 1 inheritance source
      {2, 0, 0},        // 2 parent index
      {1, 0, 1},        // 3 condition type
      {1, 0, 0},        // 4 condition latch
      {1, 0, 0},        // 5 facing right
      {1, 0, 3},        // 6 clones
      {2, 0, -640},     // 7 offset X
      {2, 0, 5},        // 8 clone step X
      {2, 0, 640},      // 9 offset Y
      {2, 0, -5},       // 10 clone step Y
      {1, 0, 1},        // 11 flip X
      {1, 0, 0},        // 12 flip Y
      {2, 0, 25},       // 13 graphic number
      {1, 0, 1},        // 14 graphic kind
      {2, 0, -999},     // 15 graphic shift
      {2, 0, 3},        // 16 animation set
      {1, 0, 7},        // 17 Z
      {1, 0, 1},        // 18 transparent
      {2, 0, 2},        // 19 start effect
      {1, 196, 2},      // 20 its run mode
      {1, 0, 0},        // 21 its loop
      {2, 0, 3},        // 22 death effect
      {1, 196, 1},      // 23 its run mode
      {1, 0, 1},        // 24 mark shown
      {2, 0, 100},      // 25 mark number
      {1, 0, 1},        // 26 control
      {1, 0, 0},        // 27 player number
      {1, 0, 7},        // 28 faction
      {1, 0, 99},       // 29 character ID
      {1, 0, 3},        // 30 flying
      {1, 0, 0},        // 31 fixed direction
      {1, 0, 2},        // 32 invincible
      {1, 285, 5},      // 33 invincibility effect
      {1, 0, 1},        // 34 block
      {1, 0, 10},       // 35 giant
      {1, 210, 1},      // 36 scroll sync
      {1, 0, 4},        // 37 sight shape
      {1, 0, 40},       // 38 sight range
      {4, 0, 999999},   // 39 HP
      {4, 0, 12345},    // 40 SP
      {2, 0, 200},      // 41 stop ease
      {1, 201, 3},      // 42 body hit range
      {4, 0, -999999},  // 43 body power
      {1, 0, -20},      // 44 body impact
      {2, 0, 3},        // 45 body effect
      {4, 168, 777},    // 46 defence
      {1, 0, 20},       // 47 impact resistance
      {4, 0, -5},       // 48 score
      {1, 0, 0},        // 49 holds item
      {1, 0, 1},        // 50 group
      {2, 0, 59},       // 51 group number
      {1, 0, 3},        // 52 action range
      {1, 0, 2},        // 53 action condition mode
  };
}

// Holds the values listed in SampleMembers. Fields not set here keep their defaults, and these
// must still write as the listed values for WritesTheStatedLayout to pass.
cEdChara SampleChara() {
  cEdChara c;
  c.m_nCondType = 1;
  c.m_bFaceRight = 0;
  c.m_nCloneCount = 3;
  c.m_nOffsetX = -640;
  c.m_nCloneStepX = 5;
  c.m_nOffsetY = 640;
  c.m_nCloneStepY = -5;
  c.m_bFlipOffsetX = 1;
  c.m_nGraphicNo = 25;
  c.m_nGraphicShift = -999;
  c.m_nAnimeSet = 3;
  c.m_nZ = 7;
  c.m_bTransparent = 1;
  c.m_nStartEffect = 2;
  c.m_nStartEffectRun = 2;
  c.m_bStartEffectLoop = 0;
  c.m_nDeathEffect = 3;
  c.m_nDeathEffectRun = 1;
  c.m_nMarkShow = 1;
  c.m_nMarkNo = 100;
  c.m_nFaction = 7;
  c.m_nCharaId = 99;
  c.m_nFlying = 3;
  c.m_bFixedDir = 0;
  c.m_nInvincible = 2;
  c.m_nInvincibleEffect = 5;
  c.m_bBlock = 1;
  c.m_nGiant = 10;
  c.m_bScrollSync = 1;
  c.m_nSightShape = 4;
  c.m_nSightRange = 40;
  c.m_nHP = 999999;
  c.m_nSP = 12345;
  c.m_nStopEase = 200;
  c.m_nBodyHitRange = 3;
  c.m_nBodyPower = -999999;
  c.m_nBodyImpact = -20;
  c.m_nBodyEffect = 3;
  c.m_nDefence = 777;
  c.m_nImpactResist = 20;
  c.m_nScore = -5;
  c.m_bHoldItem = 0;
  c.m_bGroup = 1;
  c.m_nGroupNo = 59;
  c.m_nActRange = 3;
  c.m_nActCondMode = 2;
  c.m_strName = "スライム";
  // 7 and 9 are the position CharaBytes always writes.
  c.m_nPosX = 7;
  c.m_nPosY = 9;
  // -1 is CharaBytes' default held item, so the written record matches; a default character holds
  // 0.
  c.m_nHeldItem = -1;
  c.m_vFlow.Recreate(1);
  c.m_vFlow[0].m_nTiming = 5;
  return c;
}

// Flows are embedded in the character record without their own version, so the first 4 bytes of
// the standalone record are dropped.
ByteVec FlowBytes(const cEdFlow& f) {
  cEdFlow copy = f;
  ByteVec with = RecordBytes(copy);
  return ByteVec(with.begin() + 4, with.end());
}

// A stored character: base part of `version`, position, held item, flags,
// no conditions, the flows.
ByteVec CharaBytes(const std::vector<Member>& members, DWORD version, const std::string& name,
                   const std::vector<uint8_t>& flags, const std::vector<cEdFlow>& flows,
                   int32_t held = -1) {
  // Order: version, base part, 16-bit X 7 and Y 9, 32-bit held item, flag count and flags, a
  // condition count, the flow count, then each flow.
  Bytes b;
  b.u32(version);
  AddBasePart(b, members, version, {name});
  b.u16(7).u16(9).i32(held);
  b.u32(static_cast<uint32_t>(flags.size()));
  for (uint8_t f : flags) b.u8(f);
  // The condition count is always 0; every test here stores characters with no conditions.
  b.u32(0);
  b.u32(static_cast<uint32_t>(flows.size()));
  ByteVec out = b.data();
  for (const auto& f : flows) {
    ByteVec fb = FlowBytes(f);
    out.insert(out.end(), fb.begin(), fb.end());
  }
  return out;
}

// Only the trigger is set; trigger 5 matches the single flow of SampleChara.
cEdFlow FlowWithTrigger(uint8_t trigger) {
  cEdFlow f;
  f.m_nTiming = trigger;
  return f;
}

class CharaTest : public paltest::PaletteFixture {};

// Defaults include control 1, faction 1, Z 3, HP 10, giant 1 and stop ease 10, with 37 inheritance
// flags and no flows.
TEST_F(CharaTest, Defaults) {
  cEdChara c;
  EXPECT_EQ(c.RawMemberCount(), 53u);
  EXPECT_EQ(c.StringMemberCount(), 1u);
  EXPECT_EQ(c.m_nHeldItem, 0);
  EXPECT_EQ(c.m_bbInherit.size(), 37u);
  EXPECT_EQ(c.m_nControl, 1);
  EXPECT_EQ(c.m_nFaction, 1);
  EXPECT_EQ(c.m_nZ, 3);
  EXPECT_EQ(c.m_bStartEffectLoop, 1);
  EXPECT_EQ(c.m_nHP, 10);
  EXPECT_EQ(c.m_nGraphicKind, kGraphicChara);
  EXPECT_EQ(c.m_nGraphicNo, 0);
  EXPECT_EQ(c.m_nGiant, 1);
  EXPECT_EQ(c.m_nStopEase, 10);
  EXPECT_EQ(c.m_bFixedDir, 1);
  EXPECT_EQ(c.m_bHoldItem, 1);
  EXPECT_EQ(c.m_bFaceRight, 0);  // SetDefault leaves the facing as the clear left it
  EXPECT_TRUE(c.m_vFlow.empty());

  // SetDefault leaves the flows; SetEmpty is the empty cell.
  c.m_vFlow.Recreate(2);
  c.m_nHP = 3;
  c.m_nGraphicNo = 4;
  c.SetEmpty();
  EXPECT_EQ(c.m_vFlow.size(), 2u);
  EXPECT_EQ(c.m_nHP, 10);
  EXPECT_EQ(c.m_nGraphicNo, 0);
}

// The sample with 37 clear flags and one flow of trigger 5 must write exactly these bytes at 981.
// Reading them back must write them again unchanged.
TEST_F(CharaTest, WritesTheStatedLayout) {
  cEdChara c = SampleChara();
  const ByteVec expected =
      CharaBytes(SampleMembers(), 981, "スライム", std::vector<uint8_t>(37, 0), {FlowWithTrigger(5)});
  EXPECT_EQ(RecordBytes(c), expected);

  cEdChara back;
  ASSERT_TRUE(ReadRecordBytes(back, expected));
  // Held item -1 must survive the read, since a default character holds 0.
  EXPECT_EQ(back.m_nHeldItem, -1);
  EXPECT_EQ(back.m_nPosY, 9);
  EXPECT_TRUE(IsSameChara(back, c));
  EXPECT_EQ(RecordBytes(back), expected);
}

// A member whose first version is above the file's version is not read and takes the table value.
// Run modes are 0 before 196, invincibility effect 1 before 285, scroll sync 0 before 210, body
// hit range 0 before 201 and defence 0 before 168. Score and action condition mode keep -5 and 2
// at every version.
TEST_F(CharaTest, MembersOfOlderVersions) {
  struct Case {
    DWORD version;
    int startRun, deathRun, invEffect, scrollSync, bodyHitRange, defence;
  } cases[] = {
      // Members a version did not store get the values of the conversions;
      // 201 to 205 also move body hit range 2 and up one place.
      {167, 0, 0, 1, 0, 0, 0},  {168, 0, 0, 1, 0, 0, 777}, {195, 0, 0, 1, 0, 0, 777},
      {196, 2, 1, 1, 0, 0, 777}, {200, 2, 1, 1, 0, 0, 777}, {201, 2, 1, 1, 0, 4, 777},
      {209, 2, 1, 1, 0, 3, 777}, {210, 2, 1, 1, 1, 3, 777}, {284, 2, 1, 1, 1, 3, 777},
      {285, 2, 1, 5, 1, 3, 777}, {981, 2, 1, 5, 1, 3, 777},
  };
  for (const auto& c : cases) {
    // The record read into held other values, so each reset shows.
    cEdChara chara = SampleChara();
    chara.m_nStartEffectRun = 2;
    chara.m_nDeathEffectRun = 2;
    chara.m_bScrollSync = 1;
    chara.m_nBodyHitRange = 1;
    chara.m_nDefence = 5;
    chara.m_nInvincibleEffect = 6;
    const ByteVec bytes = CharaBytes(SampleMembers(), c.version, "", std::vector<uint8_t>(37, 0), {});
    ASSERT_TRUE(ReadRecordBytes(chara, bytes)) << c.version;
    EXPECT_EQ(chara.m_nStartEffectRun, c.startRun) << c.version;
    EXPECT_EQ(chara.m_nDeathEffectRun, c.deathRun) << c.version;
    EXPECT_EQ(chara.m_nInvincibleEffect, c.invEffect) << c.version;
    EXPECT_EQ(chara.m_bScrollSync, c.scrollSync) << c.version;
    EXPECT_EQ(chara.m_nBodyHitRange, c.bodyHitRange) << c.version;
    EXPECT_EQ(chara.m_nDefence, c.defence) << c.version;
    EXPECT_EQ(chara.m_nScore, -5) << c.version;
    EXPECT_EQ(chara.m_nActCondMode, 2) << c.version;
  }
}

// Files from 201 to 205 predate the option at index 2, so stored values 2 and up move one place.
// Stored 2 reads as 3 while 0 and 1 stay; from 206 the stored value is kept.
TEST_F(CharaTest, BodyHitRangeOptionInsertedAt206) {
  struct Case {
    DWORD version;
    int stored, read;
  } cases[] = {{205, 2, 3}, {205, 1, 1}, {205, 0, 0}, {201, 2, 3}, {206, 2, 2}, {981, 3, 3}};
  for (const auto& c : cases) {
    std::vector<Member> members = SampleMembers();
    // Index 41 is member 42, body hit range.
    members[41].value = c.stored;
    cEdChara chara;
    ASSERT_TRUE(ReadRecordBytes(chara, CharaBytes(members, c.version, "", std::vector<uint8_t>(37, 0), {})));
    EXPECT_EQ(chara.m_nBodyHitRange, c.read) << c.version << " " << c.stored;
  }
}

// A version-167 file stores 34 flags, and the reader spreads them over 37. New groups at 21, 25
// and 29 are set to 1, and the old flags shift past them.
TEST_F(CharaTest, FlagGroupsAddedByLaterVersionsStartInherited) {
  // Old flags 0..33 hold 2 + i so that each one can be traced.
  std::vector<uint8_t> old(34);
  // Values 2 + i are distinct from 0 and 1, so each old flag's new place shows.
  for (int i = 0; i < 34; ++i) old[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i);
  std::vector<uint8_t> expected(37);
  for (int i = 0; i <= 20; ++i) expected[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i);
  expected[21] = 1;
  // Past the first insertion flags sit one place later: old flag 21, value 23, lands at 22. Past
  // the second they sit two places later, and past the third three.
  for (int i = 22; i <= 24; ++i) expected[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i - 1);
  expected[25] = 1;
  for (int i = 26; i <= 28; ++i) expected[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i - 2);
  expected[29] = 1;
  for (int i = 30; i <= 36; ++i) expected[static_cast<size_t>(i)] = static_cast<uint8_t>(2 + i - 3);

  struct Case {
    DWORD version;
    std::vector<uint8_t> stored, read;
  } cases[] = {
      {167, old, expected},
      // From 168 only the later two groups are inserted (at 24, then 21).
      {200, std::vector<uint8_t>(36, 0), [] {
         std::vector<uint8_t> v(37, 0);
         v[21] = v[25] = 1;
         return v;
       }()},
      {209, std::vector<uint8_t>(36, 0), [] {
         std::vector<uint8_t> v(37, 0);
         v[21] = 1;
         return v;
       }()},
      {210, std::vector<uint8_t>(37, 0), std::vector<uint8_t>(37, 0)},
  };
  // At 209 only position 21 comes out inherited, and from 210 the 37 stored flags are kept as they
  // are.
  for (const auto& c : cases) {
    cEdChara chara;
    ASSERT_TRUE(ReadRecordBytes(chara, CharaBytes(SampleMembers(), c.version, "", c.stored, {})));
    EXPECT_EQ(std::vector<uint8_t>(chara.m_bbInherit.begin(), chara.m_bbInherit.end()), c.read) << c.version;
  }
}

// As for blocks, a version-218 shot graphic reads one higher but held at 119 (7 becomes 8).
// Character graphics and version 219 keep the stored number.
TEST_F(CharaTest, ShotGraphicsOfOldFilesCountFromOne) {
  struct Case {
    DWORD version;
    int kind, stored, read;
  } cases[] = {{218, kGraphicShot, 119, 119}, {218, kGraphicShot, 7, 8}, {218, kGraphicChara, 7, 7},
               {219, kGraphicShot, 7, 7}};
  for (const auto& c : cases) {
    std::vector<Member> members = SampleMembers();
    // Indices 12 and 13 are the graphic number and the graphic kind.
    members[12].value = c.stored;
    members[13].value = c.kind;
    cEdChara chara;
    ASSERT_TRUE(ReadRecordBytes(chara, CharaBytes(members, c.version, "", std::vector<uint8_t>(37, 0), {})));
    EXPECT_EQ(chara.m_nGraphicNo, c.read) << c.version;
  }
}

// Each case is checked twice, after ClampRefs and after writing, because the writer must clamp the
// same fields. The cases show the list limits: bitmap 4 resets to 1 while 3 stays, animation set 4
// or -1 resets to 0, effects 4 and -2 reset to 0 while 3 and 1 stay, and a stage parent at index 1
// loses source and index.
TEST_F(CharaTest, ClampRefs) {
  struct Case {
    const char* what;
    void (*set)(cEdChara&);
    bool (*check)(const cEdChara&);
  } cases[] = {
      {"giant 0 becomes 1", [](cEdChara& c) { c.m_nGiant = 0; }, [](const cEdChara& c) { return c.m_nGiant == 1; }},
      {"a player is neither block nor cloned",
       [](cEdChara& c) {
         // Control 0 is a player, whose block flag and clone count are cleared. The sample keeps
         // control 1, so the next case keeps both.
         c.m_nControl = 0;
         c.m_bBlock = 1;
         c.m_nCloneCount = 5;
       },
       [](const cEdChara& c) { return c.m_bBlock == 0 && c.m_nCloneCount == 0; }},
      {"a computer character keeps both",
       [](cEdChara& c) {
         c.m_bBlock = 1;
         c.m_nCloneCount = 5;
       },
       [](const cEdChara& c) { return c.m_bBlock == 1 && c.m_nCloneCount == 5; }},
      {"exclusive bitmap past the list",
       [](cEdChara& c) {
         c.m_nGraphicKind = kGraphicExcBmp;
         c.m_nGraphicNo = 4;
       },
       [](const cEdChara& c) { return c.m_nGraphicNo == 1; }},
      {"exclusive bitmap in the list",
       [](cEdChara& c) {
         c.m_nGraphicKind = kGraphicExcBmp;
         c.m_nGraphicNo = 3;
       },
       [](const cEdChara& c) { return c.m_nGraphicNo == 3; }},
      {"graphic of another sheet is no bitmap index",
       [](cEdChara& c) { c.m_nGraphicNo = 500; }, [](const cEdChara& c) { return c.m_nGraphicNo == 500; }},
      {"animation set past the list", [](cEdChara& c) { c.m_nAnimeSet = 4; },
       [](const cEdChara& c) { return c.m_nAnimeSet == 0; }},
      {"negative animation set", [](cEdChara& c) { c.m_nAnimeSet = -1; },
       [](const cEdChara& c) { return c.m_nAnimeSet == 0; }},
      {"effects past their lists",
       [](cEdChara& c) {
         c.m_nStartEffect = 4;
         c.m_nDeathEffect = -2;
         c.m_nBodyEffect = 4;
       },
       [](const cEdChara& c) { return c.m_nStartEffect == 0 && c.m_nDeathEffect == 0 && c.m_nBodyEffect == 0; }},
      {"effects in their lists",
       [](cEdChara& c) {
         c.m_nStartEffect = 3;
         c.m_nDeathEffect = 1;
         c.m_nBodyEffect = 3;
       },
       [](const cEdChara& c) { return c.m_nStartEffect == 3 && c.m_nDeathEffect == 1 && c.m_nBodyEffect == 3; }},
      {"parent past the stage palette",
       [](cEdChara& c) {
         c.m_nInheritSource = kInheritStage;
         c.m_nInheritIndex = 1;
       },
       [](const cEdChara& c) { return c.m_nInheritSource == 0 && c.m_nInheritIndex == 0; }},
  };
  for (const auto& c : cases) {
    cEdChara chara = SampleChara();
    c.set(chara);
    chara.ClampRefs();
    EXPECT_TRUE(c.check(chara)) << c.what;
    // Writing clamps as well.
    chara = SampleChara();
    c.set(chara);
    // The returned bytes are discarded; only the clamping done while writing is checked.
    RecordBytes(chara);
    EXPECT_TRUE(c.check(chara)) << c.what << " (write)";
  }
}

// The editor drops a flow only when it holds nothing at all. The game also drops a flow that holds
// only a memo. Trigger kTriggerNone, an ID, a group, a condition, a key condition or a command
// keep a flow in both.
TEST_F(CharaTest, EmptyFlowsAreDropped) {
  struct Case {
    const char* what;
    void (*make)(cEdFlow&);
    bool keptInEditor, keptInGame;
  } cases[] = {
      {"nothing", [](cEdFlow&) {}, false, false},
      {"memo only", [](cEdFlow& f) { f.m_sMemo = "メモ"; }, true, false},
      {"trigger 26 only", [](cEdFlow& f) { f.m_nTiming = kTriggerNone; }, true, true},
      {"ID letter", [](cEdFlow& f) { f.m_nId = 1; }, true, true},
      {"group letter", [](cEdFlow& f) { f.m_nGroup = 2; }, true, true},
      {"a condition", [](cEdFlow& f) { f.m_vCond.Recreate(1); }, true, true},
      {"a key condition", [](cEdFlow& f) { f.m_vKeyCond.Recreate(1); }, true, true},
      {"a command", [](cEdFlow& f) { f.m_vCmd.Recreate(1); }, true, true},
  };
  for (bool game : {false, true}) {
    // The program kind is global and decides which rule ClampRefs applies, so it is set before
    // each pass.
    SetProgramKind(game ? ProgramKind::Game : ProgramKind::Editor);
    for (const auto& c : cases) {
      cEdChara chara;
      chara.m_vFlow.Recreate(3);
      // Non-empty flows on both sides show that removal keeps the order of the rest.
      chara.m_vFlow[0].m_nId = 5;
      c.make(chara.m_vFlow[1]);
      chara.m_vFlow[2].m_nId = 6;
      chara.ClampRefs();
      const bool kept = game ? c.keptInGame : c.keptInEditor;
      ASSERT_EQ(chara.m_vFlow.size(), kept ? 3u : 2u) << c.what << (game ? " (game)" : " (editor)");
      EXPECT_EQ(chara.m_vFlow[0].m_nId, 5);
      EXPECT_EQ(chara.m_vFlow.back().m_nId, 6);
    }
  }
  // Neighbouring empty flows all go.
  cEdChara chara;
  // Three empty flows in a row before one with an ID all go, leaving that one. Removing one empty
  // flow must not skip the empty flow after it.
  chara.m_vFlow.Recreate(4);
  chara.m_vFlow[3].m_nId = 1;
  chara.ClampRefs();
  ASSERT_EQ(chara.m_vFlow.size(), 1u);
  EXPECT_EQ(chara.m_vFlow[0].m_nId, 1);
}

// In the game, the flows flagged test-play-only (IDs 2 and 4) are dropped while reading. They stay
// only if test play runs or m_bTestFlowsAlways is set, and the editor keeps all four.
TEST_F(CharaTest, TheGameDropsTestPlayOnlyFlowsOutsideTestPlay) {
  std::vector<cEdFlow> flows(4);
  for (int i = 0; i < 4; ++i) flows[static_cast<size_t>(i)].m_nId = static_cast<uint8_t>(i + 1);
  flows[1].m_bTestPlayOnly = 1;
  flows[3].m_bTestPlayOnly = 1;
  const ByteVec bytes = CharaBytes(SampleMembers(), 981, "", std::vector<uint8_t>(37, 0), flows);
  // The global setting is restored after the loop, and g_bTestPlay is reset, so later tests see
  // the usual state.
  const uint32_t savedAlways = g_System.m_bTestFlowsAlways;
  struct Case {
    bool game, testPlay, always;
    std::vector<int> ids;
  } cases[] = {{false, false, false, {1, 2, 3, 4}},
               {true, false, false, {1, 3}},
               {true, true, false, {1, 2, 3, 4}},
               {true, false, true, {1, 2, 3, 4}}};
  for (const auto& c : cases) {
    SetProgramKind(c.game ? ProgramKind::Game : ProgramKind::Editor);
    g_bTestPlay = c.testPlay;
    g_System.m_bTestFlowsAlways = c.always ? 1 : 0;
    cEdChara chara;
    ASSERT_TRUE(ReadRecordBytes(chara, bytes));
    std::vector<int> ids;
    for (const auto& f : chara.m_vFlow) ids.push_back(f.m_nId);
    EXPECT_EQ(ids, c.ids) << c.game << c.testPlay << c.always;
  }
  g_bTestPlay = false;
  g_System.m_bTestFlowsAlways = savedAlways;
}

// Two empty characters compare equal despite name and HP. Between samples the position and held
// item are ignored, while flow order, score and the last of the 37 flags each make them differ.
TEST_F(CharaTest, SameChara) {
  cEdChara a, b;
  a.m_strName = "a";
  b.m_nHP = 3;
  EXPECT_TRUE(IsSameChara(a, b));  // both empty
  a = SampleChara();
  b = SampleChara();
  b.m_nPosX = 1;
  b.m_nHeldItem = 4;
  EXPECT_TRUE(IsSameChara(a, b));
  a.m_vFlow.Recreate(2);
  a.m_vFlow[0].m_nId = 1;
  a.m_vFlow[1].m_nId = 2;
  b.m_vFlow = a.m_vFlow;
  EXPECT_TRUE(IsSameChara(a, b));
  std::swap(b.m_vFlow[0], b.m_vFlow[1]);
  EXPECT_TRUE(IsDifferentChara(a, b));  // flows in another order
  b = a;
  b.m_nScore = 1;
  EXPECT_TRUE(IsDifferentChara(a, b));
  b = a;
  b.m_bbInherit[36] = 1;
  EXPECT_TRUE(IsDifferentChara(a, b));
}

// The copy must own its own move sub-record, a different pointer, yet compare equal. Commands
// inside flows are duplicated, not shared.
TEST_F(CharaTest, CopiesAreDeep) {
  cEdChara a = SampleChara();
  a.m_vFlow[0].m_vCmd.Recreate(1);
  a.m_vFlow[0].m_vCmd[0].m_Move.Create();
  cEdChara b(a);
  EXPECT_NE(b.m_vFlow[0].m_vCmd[0].m_Move.Get(), a.m_vFlow[0].m_vCmd[0].m_Move.Get());
  EXPECT_EQ(b.m_nHeldItem, -1);
  EXPECT_EQ(b.m_nPosX, 7);
  EXPECT_TRUE(IsSameChara(a, b));
}

// Entry 8 is the last of the nine giant sizes. Entry 2 of body hit range is the option whose
// insertion at 206 shifts older stored values.
TEST_F(CharaTest, OptionTables) {
  EXPECT_EQ(OptionCount(ControlNames), 2);
  EXPECT_EQ(OptionCount(PlayerNoNames), 1);
  EXPECT_EQ(OptionCount(GiantSizeNames), 9);
  EXPECT_STREQ(GiantSizeNames[8], "×100");
  EXPECT_EQ(OptionCount(SightShapeNames), 5);
  EXPECT_EQ(OptionCount(BodyHitRangeNames), 4);
  EXPECT_STREQ(BodyHitRangeNames[2], "ショット対キャラの当たり判定範囲");
  EXPECT_EQ(OptionCount(ActRangeNames), 4);
  EXPECT_EQ(OptionCount(ActCondModeNames), 3);
}

}  // namespace
