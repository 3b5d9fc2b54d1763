// Movement records: defaults, file layout, members per version, conversions
// of older files, clamps of stored options and equality.
#include <gtest/gtest.h>

#include "data/move.h"
#include "tests/data/flow_records_util.h"
#include "tests/support/temp_dir.h"

using flowtest::BasePartBytes;
using flowtest::ByteVec;
using flowtest::ReadRecordBytes;
using flowtest::RecordBytes;
using testsupport::Bytes;

namespace {

// SetUp and TearDown both restore the record version to kDataVersion, so a version set by one test
// never leaks into another. SetUp also clears g_bErrorStop, since other code stops writing records
// while it is set.
class MoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRecordVersion(kDataVersion, false);
    g_bErrorStop = false;
  }
  void TearDown() override { SetRecordVersion(kDataVersion, false); }
};

// Every member given its own value, in an order unlike the file's, so a
// member stored out of place shows in the bytes.
cEdMove Distinct() {
  // The clone members hold negative values and the targets hold ±16383, so the expected bytes
  // check that signed values survive the 16-bit store.
  cEdMove m;
  m.m_nTarget = 3;
  m.m_nAnimeType = 2;
  m.m_dTurnRate = 0.7;
  m.m_nMaxSpeed = 150;
  m.m_bInertia = 1;
  m.m_nRadiusClone = -9;
  m.m_nRadius = 8;
  m.m_nDistanceUnit = 1;
  m.m_nDistanceClone = -40;
  m.m_nDistance = 64;
  m.m_nSpeedClone = -7;
  m.m_nSpeed = 200;
  m.m_nTimeType = 2;
  m.m_bKeepFacing = 1;
  m.m_bNoJitter = 1;
  m.m_bReverseOnTurn = 0;
  m.m_bMirrorY = 1;
  m.m_bMirrorX = 0;
  m.m_bNoMoveY = 1;
  m.m_bNoMoveX = 1;
  m.m_bUntilArrive = 0;
  m.m_nAnchor = 2;
  m.m_nTargetUnit = 1;
  m.m_nCoordType = 3;
  m.m_nTargetDotY = -640;
  m.m_nTargetDotX = 640;
  m.m_nTargetY = -16383;
  m.m_nTargetX = 16383;
  m.m_bTargetY = 0;
  m.m_bTargetX = 0;
  m.m_bMirrorRotate = 0;
  m.m_nAngleClone = -7200;
  m.m_nAngle = 7200;
  m.m_nDirection = 12;
  m.m_nDestType = 1;
  return m;
}

// Gives the 16-bit two's complement pattern of v. For example, -7200 becomes 65536 - 7200 = 58336,
// which is what a u16 write of the signed member must produce.
std::uint16_t U16(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// A record is laid out as u32 version 981, u32 member count 35, the 35 members in file order, then
// a trailing u32 0. The defaults that are not zero are the three u8 1s after the angles, the u8 1s
// in the first, fourth and sixth switch slots, the u16 10 for speed and the f64 1.0 for turn rate.
TEST_F(MoveTest, DefaultLayout) {
  cEdMove m;
  Bytes b;
  b.u32(981).u32(35);
  b.u8(0).u8(0).u16(0).u16(0).u8(1).u8(1).u8(1).u16(0).u16(0).u16(0).u16(0).u8(0).u8(0).u8(0);
  b.u8(1).u8(0).u8(0).u8(1).u8(0).u8(1).u8(0).u8(0).u8(0).u16(10).u16(0).u16(0).u16(0).u8(0);
  b.u16(0).u16(0).u8(0).u16(0).f64(1.0).u8(0).u8(0);
  b.u32(0);
  EXPECT_EQ(RecordBytes(m), b.data());
}

TEST_F(MoveTest, StoredLayoutOfEveryMember) {
  cEdMove m = Distinct();
  Bytes b;
  b.u32(981).u32(35);
  // File order begins with the destination type (1) and the direction (12). Distinct sets these
  // two last, so a member written out of place shows up here.
  b.u8(1).u8(12).u16(7200).u16(U16(-7200)).u8(0).u8(0).u8(0).u16(16383).u16(U16(-16383));
  b.u16(640).u16(U16(-640)).u8(3).u8(1).u8(2);
  b.u8(0).u8(1).u8(1).u8(0).u8(1).u8(0).u8(1).u8(1).u8(2).u16(200).u16(U16(-7)).u16(64).u16(U16(-40)).u8(1);
  b.u16(8).u16(U16(-9)).u8(1).u16(150).f64(0.7).u8(2).u8(3);
  b.u32(0);
  EXPECT_EQ(RecordBytes(m), b.data());

  cEdMove back;
  // Round trip: the expected bytes must read back without damage into a record equal to the one
  // written.
  EXPECT_TRUE(ReadRecordBytes(back, b).Clean());
  EXPECT_TRUE(back == m);
}

// Member counts rise in steps with the version: 157→28, 158→29, 159→30, 161 stays at 30, 162→32,
// 767→33, 891→34 and 892→35. RawMemberCount reports how many members RegisterFor set up for that
// version.
TEST_F(MoveTest, StoredMembersPerVersion) {
  const struct {
    DWORD version;
    size_t raw;
  } cases[] = {{100, 28}, {157, 28}, {158, 29}, {159, 30}, {161, 30}, {162, 32},
               {766, 32}, {767, 33}, {890, 33}, {891, 34}, {892, 35}, {981, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    cEdMove m;
    m.RegisterFor(c.version);
    EXPECT_EQ(m.RawMemberCount(), c.raw);
    m.RegisterFor(kDataVersion);
  }
}

TEST_F(MoveTest, ConvertsOlderVersions) {
  struct Case {
    const char* what;
    DWORD version;
    int storedAnime;
    // expected
    int mirrorRotate, distanceUnit, keepFacing, anime;
  };
  // The record read into starts with the newer members set, so a member the
  // file lacks shows whether it was reset or kept.
  const Case cases[] = {
      {"150: the newer switches off", 150, 0, 0, 0, 0, 0},
      {"158 keeps its rotation switch", 158, 0, 1, 0, 0, 0},
      {"159 keeps its distance unit", 159, 0, 1, 1, 0, 0},
      {"162 keeps facing and animation", 162, 0, 1, 1, 1, 0},
      {"829: animation 1 becomes 2", 829, 1, 1, 1, 1, 2},
      {"829: animation 0 stays", 829, 0, 1, 1, 1, 0},
      {"829: animation 2 stays", 829, 2, 1, 1, 1, 2},
      {"830 keeps animation 1", 830, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdMove stored;
    // The stored record has the newer switches on. So a 0 in the result can only come from the
    // reader, not from the file.
    stored.m_bMirrorRotate = 1;
    stored.m_nDistanceUnit = 1;
    stored.m_bKeepFacing = 1;
    stored.m_nAnimeType = static_cast<std::uint8_t>(c.storedAnime);
    // m starts with the newer members set, and the mirror rotate switch is 1 by default. For a 150
    // file, the expected 0s show that absent members are reset rather than kept.
    cEdMove m;
    m.m_nDistanceUnit = 1;
    m.m_bKeepFacing = 1;
    m.m_nAnimeType = 1;
    // BasePartBytes writes `stored` as a file of the given version would hold it.
    ASSERT_TRUE(ReadRecordBytes(m, BasePartBytes(stored, c.version)).Clean());
    EXPECT_EQ(m.m_bMirrorRotate, c.mirrorRotate);
    EXPECT_EQ(m.m_nDistanceUnit, c.distanceUnit);
    EXPECT_EQ(m.m_bKeepFacing, c.keepFacing);
    EXPECT_EQ(m.m_nAnimeType, c.anime);
  }
}

// A 150 file lacks the target unit, anchor and target, so they stay at 0. The direction and turn
// rate are in every version, so they take the file's 12 and 0.7.
TEST_F(MoveTest, MembersNewerThanTheFileKeepTheDefaults) {
  cEdMove stored = Distinct();
  cEdMove m;
  ASSERT_TRUE(ReadRecordBytes(m, BasePartBytes(stored, 150)).Clean());
  EXPECT_EQ(m.m_nTargetUnit, 0);
  EXPECT_EQ(m.m_nAnchor, 0);
  EXPECT_EQ(m.m_nTarget, 0);
  EXPECT_EQ(m.m_nDirection, 12);  // stored in every version
  EXPECT_EQ(m.m_dTurnRate, 0.7);
}

// A stored byte past its option table reads back as 0. For example, direction 13 falls outside 13
// directions (0–12), and coordinate type 4 falls outside 4 types (0–3).
TEST_F(MoveTest, StoredOptionsOutsideTheirTablesAreReset) {
  struct Case {
    const char* what;
    // A pointer to member lets one case table drive every u8 option.
    std::uint8_t cEdMove::*member;
    int stored, expected;
  };
  const Case cases[] = {
      {"destination type past the warp table", &cEdMove::m_nDestType, 6, 0},
      {"warp destination type stays", &cEdMove::m_nDestType, 5, 5},
      {"direction", &cEdMove::m_nDirection, 13, 0},
      {"coordinate type", &cEdMove::m_nCoordType, 4, 0},
      {"coordinate type 3 stays", &cEdMove::m_nCoordType, 3, 3},
      {"target unit", &cEdMove::m_nTargetUnit, 2, 0},
      {"anchor", &cEdMove::m_nAnchor, 3, 0},
      {"time type", &cEdMove::m_nTimeType, 3, 0},
      {"distance unit", &cEdMove::m_nDistanceUnit, 2, 0},
      {"animation type 3 stays", &cEdMove::m_nAnimeType, 3, 3},
      {"target", &cEdMove::m_nTarget, 4, 0},
      {"target 4 stays", &cEdMove::m_nTarget, 3, 3},
      {"byte 255", &cEdMove::m_nDirection, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cEdMove stored;
    stored.*c.member = static_cast<std::uint8_t>(c.stored);
    cEdMove m;
    ASSERT_TRUE(ReadRecordBytes(m, BasePartBytes(stored, kDataVersion)).Clean());
    EXPECT_EQ(m.*c.member, c.expected);
    // RecordBytes clamps `stored` in place, so writing a record also resets the out-of-range
    // option in memory.
    RecordBytes(stored);  // writing clamps too
    EXPECT_EQ(stored.*c.member, c.expected);
  }
}

// ClampForKind narrows options by command kind. Here, kind 2 keeps destination types 0–1 and
// coordinate type 3, and kind 20 keeps destination type 5 but clears coordinate type 3. Kind 4
// clears direction 4 and time type 2.
TEST_F(MoveTest, OptionsNarrowedByCommandKind) {
  struct Case {
    int kind;
    std::uint8_t cEdMove::*member;
    int value, expected;
  };
  const Case cases[] = {
      {2, &cEdMove::m_nDestType, 2, 0},   {2, &cEdMove::m_nDestType, 1, 1},
      {20, &cEdMove::m_nDestType, 5, 5},  {2, &cEdMove::m_nCoordType, 3, 3},
      {20, &cEdMove::m_nCoordType, 3, 0}, {20, &cEdMove::m_nCoordType, 2, 2},
      {4, &cEdMove::m_nDirection, 4, 0},  {4, &cEdMove::m_nDirection, 3, 3},
      {7, &cEdMove::m_nDirection, 12, 12}, {4, &cEdMove::m_nTimeType, 2, 0},
      {3, &cEdMove::m_nTimeType, 2, 2},   {8, &cEdMove::m_nDestType, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
    cEdMove m;
    m.*c.member = static_cast<std::uint8_t>(c.value);
    m.ClampForKind(c.kind);
    EXPECT_EQ(m.*c.member, c.expected);
  }
}

TEST_F(MoveTest, DamagedRecordFailsTheRead) {
  cEdMove fresh;
  const ByteVec good = RecordBytes(fresh);
  // Cut points: inside the header (3), inside the first members (10), size−9 (which drops the
  // trailing u32, both final u8s and 3 bytes of the turn rate's f64), and size−1. Each cut must
  // mark the read damaged.
  for (size_t cut : {size_t{3}, size_t{10}, good.size() - 9, good.size() - 1}) {
    SCOPED_TRACE(cut);
    cEdMove m;
    EXPECT_TRUE(ReadRecordBytes(m, ByteVec(good.begin(), good.begin() + static_cast<long>(cut))).damaged);
  }
  Bytes tooMany;
  // A header announcing 36 members, one more than version 981 has, is damage even though no member
  // bytes follow.
  tooMany.u32(981).u32(36);
  cEdMove m;
  EXPECT_TRUE(ReadRecordBytes(m, tooMany).damaged);
}

// Equality covers the double turn rate and the last member in file order, the target.
TEST_F(MoveTest, Equality) {
  cEdMove a;
  cEdMove b;
  EXPECT_TRUE(a == b);
  b.m_dTurnRate = 1.1;
  EXPECT_TRUE(a != b);
  b = a;
  EXPECT_TRUE(a == b);
  b.m_nTarget = 1;
  EXPECT_FALSE(a == b);
}
