// Shot records: defaults, file layout with the reserved members, members per
// version, conversions of older files, the fix-up against the database,
// clamps of stored options, the formation and trajectory tables, equality.
#include <gtest/gtest.h>

#include <cstring>

#include "data/database.h"
#include "data/shot.h"
#include "tests/data/flow_records_util.h"
#include "tests/support/temp_dir.h"

using flowtest::BasePartBytes;
using flowtest::ByteVec;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

// Three effects in the database while a test runs.
class ShotTest : public ::testing::Test {
 protected:
  // Before each test the record version is set to the current editor layout and the error stop is
  // cleared; the database's effect list is saved, so TearDown can put it back whatever the test
  // did to it.
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
    savedEffects_ = g_Database.m_vecEffect;
    // The fix-up keeps an effect index only inside this list, so with three effects index 2 stays
    // while 3 and -1 fall back to 0.
    g_Database.m_vecEffect.resize(3);
  }
  void TearDown() override {
    // Restores the saved effects so later tests see the database as it was; the record version is
    // reset in case a test switched to game mode.
    g_Database.m_vecEffect = savedEffects_;
    SetRecordVersion(kDataVersion, false);
  }
  cVector<cEdEffect> savedEffects_;
};

// Gives the two's complement form a negative value has in a 16-bit field of the file, e.g. -7200
// becomes 65536 - 7200 = 58336.
std::uint16_t U16(int v) { return static_cast<std::uint16_t>(v); }

// Every member given its own value, so a member stored out of place shows.
cEdShot Distinct() {
  // All values lie inside the ranges the read fix-up keeps (formation 3, giant 10, effect 2 of the
  // three effects, flow ID 26), so reading the bytes back can give a record equal to this one.
  cEdShot s;
  s.m_nCount = 5;
  s.m_nFormation = 3;
  s.m_nFormParam[0] = 11;
  s.m_nFormParam[1] = 12;
  s.m_nFormParam[2] = 13;
  s.m_nBaseChara = 2;
  s.m_nDirection = 9;
  s.m_bAimAtTarget = 1;
  s.m_nBaseTarget = 3;
  s.m_nAngle = -7200;
  s.m_nAngleClone = 45;
  s.m_bMirrorRotate = 0;
  s.m_nSpread = 180;
  s.m_bShiftByAngle = 1;
  s.m_nCloneCount = 20;
  s.m_nOffsetX = -640;
  s.m_nOffsetXClone = 7;
  s.m_nOffsetY = 640;
  s.m_nOffsetYClone = -7;
  s.m_bMirrorX = 0;
  s.m_bMirrorY = 1;
  s.m_nGraphic = 120;
  s.m_nZ = 7;
  s.m_bTransparent = 1;
  s.m_bSameFaction = 0;
  s.m_nFaction = 6;
  s.m_nReserved1 = 0xA1;
  s.m_nGiant = 10;
  s.m_nReserved2 = 0xA2;
  s.m_nTrajectory = 8;
  s.m_nTrajParam[0] = 21;
  s.m_nTrajParam[1] = 22;
  s.m_nTrajParam[2] = 359;
  s.m_nTrajTarget = 2;
  s.m_bSyncScroll = 1;
  s.m_nSpeed = -200;
  s.m_nSpeedClone = 3;
  s.m_bAccel = 1;
  s.m_nAccel = 150;
  s.m_nAccelClone = -4;
  s.m_nRange = 64;
  s.m_bRange = 1;
  s.m_nRangeClone = -40;
  s.m_bNoVanishAtEnd = 1;
  s.m_bLifetime = 1;
  s.m_nLifetime = 999;
  s.m_nLifetimeClone = -99;
  s.m_bPierceBlock = 1;
  s.m_bPierceChara = 0;
  s.m_bPierceBlockChara = 1;
  s.m_bVanishByShot = 1;
  s.m_nVanishValue = 9;
  s.m_nPower = -999999;
  s.m_nReserved3 = 0x1234;
  s.m_nImpact = -20;
  s.m_nEffect = 2;
  s.m_nItemSource = 2;
  s.m_nItemIndex = 300;
  s.m_nBlockSummonMode = 2;
  s.m_bFailIfHero = 1;
  s.m_bFailIfEnemy = 0;
  s.m_nSummonSource = 1;
  s.m_nSummonIndex = 250;
  s.m_nSummonFactionMode = 2;
  s.m_bZeroScore = 1;
  s.m_bReverseFacing = 1;
  s.m_bAttack = 1;
  s.m_nFlowId = 26;
  return s;
}

}  // namespace

// A default shot is 64 one-, two- and four-byte members after the version and the member count,
// all 0 except mirror rotate, mirror X, same faction and giant, which default to 1; one closing
// u32 of 0 ends the record.
TEST_F(ShotTest, DefaultLayout) {
  cEdShot s;
  Bytes b;
  b.u32(981).u32(64);
  b.u8(0).u8(0).u16(0).u16(0).u16(0).u8(0).u8(0).u8(0).u8(0).u16(0).u16(0).u8(1);  // .. mirror rotate
  b.u16(0).u8(0).u8(0).u16(0).u16(0).u16(0).u16(0).u8(1).u8(0);                      // .. mirror Y
  b.u16(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(1).u8(0);                                // .. reserved 2
  b.u8(0).u16(0).u16(0).u16(0).u8(0).u8(0).u16(0).u16(0).u8(0).u16(0).u16(0);       // .. accel clone
  b.u16(0).u8(0).u16(0).u8(0).u8(0).u16(0).u16(0).u8(0).u8(0).u8(0).u8(0).u8(0);    // .. vanish value
  b.i32(0).u16(0).u8(0).u16(0).u8(0).u16(0).u8(0).u8(0).u8(0).u8(0).u16(0).u8(0);   // .. faction mode
  b.u8(0).u8(0).u8(0).u8(0);
  b.u32(0);
  EXPECT_EQ(RecordBytes(s), b.data());
}

// The expected bytes follow the order of the default layout with each member's own value, so a
// swapped or misplaced member changes the bytes; negative 16-bit members go through U16.
TEST_F(ShotTest, StoredLayoutOfEveryMember) {
  cEdShot s = Distinct();
  Bytes b;
  b.u32(981).u32(64);
  b.u8(5).u8(3).u16(11).u16(12).u16(13).u8(2).u8(9).u8(1).u8(3).u16(U16(-7200)).u16(45).u8(0);
  b.u16(180).u8(1).u8(20).u16(U16(-640)).u16(7).u16(640).u16(U16(-7)).u8(0).u8(1);
  b.u16(120).u8(7).u8(1).u8(0).u8(6).u8(0xA1).u8(10).u8(0xA2);
  b.u8(8).u16(21).u16(22).u16(359).u8(2).u8(1).u16(U16(-200)).u16(3).u8(1).u16(150).u16(U16(-4));
  b.u16(64).u8(1).u16(U16(-40)).u8(1).u8(1).u16(999).u16(U16(-99)).u8(1).u8(0).u8(1).u8(1).u8(9);
  // Impact is stored in one byte, so -20 is written as 236.
  b.i32(-999999).u16(0x1234).u8(static_cast<std::uint8_t>(-20)).u16(2).u8(2).u16(300).u8(2).u8(1).u8(0);
  b.u8(1).u16(250).u8(2).u8(1).u8(1).u8(1).u8(26);
  b.u32(0);
  EXPECT_EQ(RecordBytes(s), b.data());

  // Reading the same bytes back must give a record equal to the one written, reserved members
  // included.
  cEdShot back;
  EXPECT_TRUE(ReadRecordBytes(back, b).Clean());
  EXPECT_TRUE(back == s);
}

// Each pair of versions brackets a step in the member count, e.g. 52 at 157 and 53 at 158, so a
// member added one version too early or too late shows.
TEST_F(ShotTest, StoredMembersPerVersion) {
  const struct {
    DWORD version;
    size_t raw;
  } cases[] = {{100, 52}, {157, 52}, {158, 53}, {196, 53}, {197, 54}, {210, 54},
               {211, 55}, {212, 55}, {213, 58}, {635, 58}, {636, 59}, {670, 59},
               {671, 60}, {761, 60}, {762, 62}, {766, 62}, {767, 64}, {981, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cEdShot s;
    s.RegisterFor(c.version);
    EXPECT_EQ(s.RawMemberCount(), c.raw);
    s.RegisterFor(kDataVersion);
  }
}

// Each case writes a shot's base part in an older layout and reads it back; members that layout
// lacks keep what the target record held unless the conversion for that version sets them.
TEST_F(ShotTest, ConvertsOlderVersions) {
  struct Fields {
    // These defaults match a default shot, with mirror rotate 1, so a case lists only what it
    // changes.
    int mirrorRotate = 1, failIfHero = 0, failIfEnemy = 0, trajectory = 0, syncScroll = 0, accel = 0,
        pierceChara = 0, pierceBlockChara = 0, baseChara = 0;
  };
  struct Case {
    const char* what;
    DWORD version;
    Fields stored;
    Fields expected;
  };
  const Case cases[] = {
      {"157 turns rotation mirroring off", 157, {}, {.mirrorRotate = 0}},
      {"158 keeps it", 158, {}, {}},
      {"196 copies the hero failure", 196, {.failIfHero = 1}, {.failIfHero = 1, .failIfEnemy = 1}},
      {"197 keeps both", 197, {.failIfHero = 1}, {.failIfHero = 1}},
      {"211 homing trajectory 6", 211, {.trajectory = 6}, {.trajectory = 6, .syncScroll = 1}},
      {"211 homing trajectory 4", 211, {.trajectory = 4}, {.trajectory = 4, .syncScroll = 1}},
      {"211 homing trajectory 7", 211, {.trajectory = 7}, {.trajectory = 7, .syncScroll = 1}},
      {"211 aiming trajectory 3", 211, {.trajectory = 3, .syncScroll = 1}, {.trajectory = 3}},
      {"211 wave", 211, {.trajectory = 8, .syncScroll = 1}, {.trajectory = 8}},
      {"212 keeps the stored switch", 212, {.trajectory = 3, .syncScroll = 1},
       {.trajectory = 3, .syncScroll = 1}},
      {"212 drops acceleration", 212, {.syncScroll = 1}, {.syncScroll = 1}},
      {"213 keeps acceleration", 213, {.accel = 1}, {.accel = 1}},
      {"635 copies character piercing", 635, {.pierceChara = 1}, {.pierceChara = 1, .pierceBlockChara = 1}},
      {"636 keeps it", 636, {.pierceChara = 1}, {.pierceChara = 1}},
      {"670 places at a target", 670, {.baseChara = 2}, {}},
      {"671 keeps the placement", 671, {.baseChara = 2}, {.baseChara = 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdShot stored;
    stored.m_bMirrorRotate = static_cast<std::uint8_t>(c.stored.mirrorRotate);
    stored.m_bFailIfHero = static_cast<std::uint8_t>(c.stored.failIfHero);
    stored.m_bFailIfEnemy = static_cast<std::uint8_t>(c.stored.failIfEnemy);
    stored.m_nTrajectory = static_cast<std::uint8_t>(c.stored.trajectory);
    stored.m_bSyncScroll = static_cast<std::uint8_t>(c.stored.syncScroll);
    stored.m_bAccel = static_cast<std::uint8_t>(c.stored.accel);
    // Acceleration and its clone value are stored as 50 and 5 times the switch, so one field
    // checks all three members at once.
    stored.m_nAccel = static_cast<std::int16_t>(c.stored.accel * 50);
    stored.m_nAccelClone = static_cast<std::int16_t>(c.stored.accel * 5);
    stored.m_bPierceChara = static_cast<std::uint8_t>(c.stored.pierceChara);
    stored.m_bPierceBlockChara = static_cast<std::uint8_t>(c.stored.pierceBlockChara);
    stored.m_nBaseChara = static_cast<std::uint8_t>(c.stored.baseChara);
    // The record read into holds values in the members the file may lack.
    cEdShot s;
    // Non-default values in the target show a conversion overwriting them: at 212 the acceleration
    // expected is 0 although the record held 1, 9 and 9; at 670 the placement becomes 0 although 2
    // was stored and 1 was held.
    s.m_bAccel = 1;
    s.m_nAccel = 9;
    s.m_nAccelClone = 9;
    s.m_nBaseChara = 1;
    ASSERT_TRUE(ReadRecordBytes(s, BasePartBytes(stored, c.version)).Clean());
    EXPECT_EQ(s.m_bMirrorRotate, c.expected.mirrorRotate);
    EXPECT_EQ(s.m_bFailIfHero, c.expected.failIfHero);
    EXPECT_EQ(s.m_bFailIfEnemy, c.expected.failIfEnemy);
    EXPECT_EQ(s.m_nTrajectory, c.expected.trajectory);
    EXPECT_EQ(s.m_bSyncScroll, c.expected.syncScroll);
    EXPECT_EQ(s.m_bAccel, c.expected.accel);
    EXPECT_EQ(s.m_nAccel, c.expected.accel * 50);
    EXPECT_EQ(s.m_nAccelClone, c.expected.accel * 5);
    EXPECT_EQ(s.m_bPierceChara, c.expected.pierceChara);
    EXPECT_EQ(s.m_bPierceBlockChara, c.expected.pierceBlockChara);
    EXPECT_EQ(s.m_nBaseChara, c.expected.baseChara);
  }
}

// Effect indexes outside the three effects of the fixture become 0, and giant values outside 1 to
// 10 become 1: 0, 11 and 255 all read back as 1.
TEST_F(ShotTest, FixUpOnReadAndWrite) {
  struct Case {
    const char* what;
    int effect, giant;
    int expectedEffect, expectedGiant;
  };
  const Case cases[] = {
      {"last effect stays", 2, 1, 2, 1},
      {"effect past the list", 3, 1, 0, 1},
      {"negative effect", -1, 1, 0, 1},
      {"giant 0", 0, 0, 0, 1},
      {"giant 10 stays", 0, 10, 0, 10},
      {"giant 11", 0, 11, 0, 1},
      {"giant 255", 0, 255, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdShot stored;
    stored.m_nEffect = static_cast<std::int16_t>(c.effect);
    stored.m_nGiant = static_cast<std::uint8_t>(c.giant);
    cEdShot s;
    ASSERT_TRUE(ReadRecordBytes(s, BasePartBytes(stored, kDataVersion)).Clean());
    EXPECT_EQ(s.m_nEffect, c.expectedEffect);
    EXPECT_EQ(s.m_nGiant, c.expectedGiant);
    // Writing fixes the record up first.
    cEdShot written = stored;
    // The returned bytes are not needed; only the fix-up applied to `written` is checked.
    RecordBytes(written);
    EXPECT_EQ(written.m_nEffect, c.expectedEffect);
    EXPECT_EQ(written.m_nGiant, c.expectedGiant);
  }
}

// Each case sets a single member through a member pointer and reads it back in the current layout:
// one past the last allowed option becomes 0 while the last stays, e.g. formation 5 stays and 6
// resets, flow ID 26 stays and 27 resets.
TEST_F(ShotTest, StoredOptionsOutsideTheirTablesAreReset) {
  struct Case {
    const char* what;
    std::uint8_t cEdShot::*member;
    int stored, expected;
  };
  const Case cases[] = {
      {"formation", &cEdShot::m_nFormation, 6, 0},
      {"last formation stays", &cEdShot::m_nFormation, 5, 5},
      {"placement", &cEdShot::m_nBaseChara, 3, 0},
      {"direction", &cEdShot::m_nDirection, 13, 0},
      {"base target", &cEdShot::m_nBaseTarget, 4, 0},
      {"trajectory target", &cEdShot::m_nTrajTarget, 4, 0},
      {"block summon mode", &cEdShot::m_nBlockSummonMode, 3, 0},
      {"summon palette 2 stays", &cEdShot::m_nSummonSource, 2, 2},
      {"summon faction mode", &cEdShot::m_nSummonFactionMode, 3, 0},
      {"flow ID", &cEdShot::m_nFlowId, 27, 0},
      {"last flow ID stays", &cEdShot::m_nFlowId, 26, 26},
      {"trajectory is left to the kind", &cEdShot::m_nTrajectory, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdShot stored;
    stored.*c.member = static_cast<std::uint8_t>(c.stored);
    cEdShot s;
    ASSERT_TRUE(ReadRecordBytes(s, BasePartBytes(stored, kDataVersion)).Clean());
    EXPECT_EQ(s.*c.member, c.expected);
  }

  // An unknown item source takes no item at all.
  cEdShot stored;
  stored.m_nItemSource = 3;
  stored.m_nItemIndex = 12;
  cEdShot s;
  ASSERT_TRUE(ReadRecordBytes(s, BasePartBytes(stored, kDataVersion)).Clean());
  EXPECT_EQ(s.m_nItemSource, 0);
  EXPECT_EQ(s.m_nItemIndex, 0);
}

// For kind 12 trajectory 10 is kept, for kind 11 it is reset to 0, and 9 survives kind 11, so the
// allowed set depends on the kind passed.
TEST_F(ShotTest, TrajectoryNarrowedForShots) {
  cEdShot s;
  s.m_nTrajectory = 10;
  s.ClampForKind(12);  // a sword type: the command keeps it in the sword list
  EXPECT_EQ(s.m_nTrajectory, 10);
  s.ClampForKind(11);
  EXPECT_EQ(s.m_nTrajectory, 0);
  s.m_nTrajectory = 9;
  s.ClampForKind(11);
  EXPECT_EQ(s.m_nTrajectory, 9);
}

TEST_F(ShotTest, DamagedRecordFailsTheRead) {
  cEdShot fresh;
  const ByteVec good = RecordBytes(fresh);
  // The cuts fall inside the header, inside the members and within the last bytes; each must mark
  // the read as damaged.
  for (size_t cut : {size_t{7}, size_t{20}, good.size() - 5, good.size() - 1}) {
    SCOPED_TRACE(cut);
    cEdShot s;
    EXPECT_TRUE(ReadRecordBytes(s, ByteVec(good.begin(), good.begin() + static_cast<long>(cut))).damaged);
  }
}

// Both == and != take the reserved members and the flow ID into account, and a copy of a fully
// distinct record still compares equal.
TEST_F(ShotTest, EqualityIncludesReservedMembers) {
  cEdShot a;
  cEdShot b;
  EXPECT_TRUE(a == b);
  b.m_nReserved3 = 1;
  EXPECT_TRUE(a != b);
  b = a;
  b.m_nReserved1 = 1;
  EXPECT_FALSE(a == b);
  b = a;
  b.m_nFlowId = 1;
  EXPECT_FALSE(a == b);
  b = Distinct();
  cEdShot c = b;
  EXPECT_TRUE(b == c);
}

// Each row checks one parameter descriptor's label, range and default; an empty label with 0, 0, 0
// marks a parameter slot that the formation or trajectory does not use.
TEST(ShotTablesTest, FormationAndTrajectoryParameters) {
  const struct {
    const cEffectParamDesc& desc;
    const char* label;
    int min, max, def;
  } cases[] = {
      {FormationParams[0][0], "間隔(hbl)", 0, 40, 0},
      {FormationParams[0][1], "", 0, 0, 0},
      {FormationParams[2][0], "角度", 0, 180, 30},
      {FormationParams[3][1], "列の数", 1, 50, 1},
      {FormationParams[3][2], "列の間隔(hbl)", 0, 40, 0},
      {FormationParams[4][0], "", 0, 0, 0},
      {FormationParams[5][0], "距離(hbl)", 0, 40, 6},
      {TrajectoryParams[0][0], "", 0, 0, 0},
      {TrajectoryParams[2][1], "対象勢力", 0, 7, 0},
      {TrajectoryParams[5][1], "誘導終了(hbl)", 0, 999, 999},
      {TrajectoryParams[6][2], "", 0, 0, 0},
      {TrajectoryParams[8][0], "波の最大(hbl)", 0, 100, 4},
      {TrajectoryParams[8][2], "開始角度", 0, 359, 0},
      {TrajectoryParams[9][0], "軌道変更(hbl)", 0, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.desc.m_sLabel.c_str(), c.label);
    EXPECT_EQ(c.desc.m_nMin, c.min);
    EXPECT_EQ(c.desc.m_nMax, c.max);
    EXPECT_EQ(c.desc.m_nDefault, c.def);
  }
}
